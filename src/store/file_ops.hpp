#pragma once
// The file operations through which the store changes the disk. Tests may swap in a
// subclass to inject faults that file modes cannot produce (everything runs as root).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "mossfern/outcome.hpp"

namespace mossfern {

class FileOps {
 public:
  virtual ~FileOps() = default;
  // Removes whatever has the name (a link is removed, never followed), creates the file anew,
  // writes every byte, flushes it to stable storage and closes it.
  virtual Status write_durably(const std::filesystem::path& path, std::string_view bytes);
  // Replaces `to` atomically by `from` (same folder).
  virtual Status rename(const std::filesystem::path& from, const std::filesystem::path& to);
  // Makes a rename or creation inside the folder survive a power cut.
  virtual Status sync_dir(const std::filesystem::path& dir);
  // Copies a file's bytes over `to` (replacing it) and flushes the copy.
  virtual Status copy_durably(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual Status remove_file(const std::filesystem::path& path);
};

// The operations in use: the real ones unless a test has swapped others in.
FileOps& file_ops();

// Swaps in other operations for the lifetime of the object.
class ScopedFileOps {
 public:
  explicit ScopedFileOps(FileOps& replacement);
  ~ScopedFileOps();
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  FileOps* previous_;
};

// The whole file as bytes, following links; nothing when it cannot be opened or read, is no
// regular file, or is too large to hold in memory.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// The system's message for an error number.
std::string system_message(int error_number);

}  // namespace mossfern
