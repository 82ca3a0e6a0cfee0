#pragma once
// The lock on the data folder, held for as long as a copy of the program serves that folder.
// The instance folder's lock alone is not enough: a start with another XDG_RUNTIME_DIR (or none)
// finds another instance folder but the same data. The holder records where its hand-over socket
// lies, so that such a start can still hand over to it.
#include <filesystem>
#include <optional>

#include "mossfern/outcome.hpp"

namespace mossfern {

inline constexpr const char* kDataFolderLockName = "mossfern.lock";

class DataFolderLock {
 public:
  // Opens "<data folder>/mossfern.lock" (created when missing, never through a link) and tries
  // to take it without waiting. Fails only when the file cannot be opened or locked at all.
  static Outcome<DataFolderLock> try_take(const std::filesystem::path& data_folder);

  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

  // False when another process holds it.
  bool taken() const { return taken_; }

  // The holder names the folder of its hand-over socket.
  Status record_instance_folder(const std::filesystem::path& instance_folder);

  // What the holder recorded; none while nothing whole is recorded yet.
  static std::optional<std::filesystem::path> recorded_instance_folder(const std::filesystem::path& data_folder);

 private:
  DataFolderLock(int fd, bool taken) : fd_(fd), taken_(taken) {}
  int fd_ = -1;
  bool taken_ = false;
};

}  // namespace mossfern
