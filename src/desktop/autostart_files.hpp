#pragma once
// The few file operations that start at login needs, behind a seam so that refusals (which a
// test running as root cannot provoke with file modes) can be simulated. Results are errno values.
#include <filesystem>
#include <string>

namespace mossfern {

class AutostartFiles {
 public:
  virtual ~AutostartFiles() = default;
  // 0 with `text` filled, ENOENT when the file does not exist, another errno otherwise.
  virtual int read(const std::filesystem::path& file, std::string& text) = 0;
  // Creates the parent folders, writes beside the target and renames over it; 0 or an errno.
  virtual int write_atomic(const std::filesystem::path& file, const std::string& text) = 0;
  // 0 when removed or already absent, else an errno.
  virtual int remove(const std::filesystem::path& file) = 0;
};

// The real file system.
class PosixAutostartFiles final : public AutostartFiles {
 public:
  int read(const std::filesystem::path& file, std::string& text) override;
  int write_atomic(const std::filesystem::path& file, const std::string& text) override;
  int remove(const std::filesystem::path& file) override;
};

// EACCES, EPERM, EROFS: the place may not be written by this user.
bool is_access_refused(int error);

}  // namespace mossfern
