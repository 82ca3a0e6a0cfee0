/*
 * Guards a folder with an flock on a file inside it, and uses that file's text to say where the
 * holder can be reached. The lock lasts as long as the open descriptor, which the object owns,
 * hands on when moved and closes when destroyed. Readers of the record take no lock, so they judge
 * from the text alone whether it is whole.
 */
#include "data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "mossfern/posix_io.hpp"

namespace mossfern {
namespace {

std::filesystem::path lock_file(const std::filesystem::path& data_folder) { return data_folder / kDataFolderLockName; }

std::string failure(const std::filesystem::path& file, int error) { return file.string() + ": " + std::strerror(error); }

}  // namespace

Outcome<DataFolderLock> DataFolderLock::try_take(const std::filesystem::path& data_folder) {
  using Result = Outcome<DataFolderLock>;
  const auto file = lock_file(data_folder);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Result::fail(failure(file, errno));
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    ::close(fd);
    // Held elsewhere is an answer, not a failure: the caller gets an object without a descriptor
    // and must check taken().
    if (error == EWOULDBLOCK) return Result::ok(DataFolderLock(-1, false));
    return Result::fail(failure(file, error));
  }
  // What an earlier holder recorded no longer leads anywhere.
  (void)::ftruncate(fd, 0);
  return Result::ok(DataFolderLock(fd, true));
}

// The source is left with -1, so its destructor cannot close the descriptor and drop the lock.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), taken_(std::exchange(other.taken_, false)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    taken_ = std::exchange(other.taken_, false);
  }
  return *this;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

Status DataFolderLock::record_instance_folder(const std::filesystem::path& instance_folder) {
  if (!taken_) return Status::fail("the data folder's lock is not held");
  // A line end closes the record, so a reader never takes half of it for the whole.
  const std::string record = instance_folder.string() + "\n";
  // Truncating does not move the file offset; without the seek a second record would start after a
  // gap of NUL bytes.
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0 || !write_all(fd_, record)) {
    return Status::fail(std::strerror(errno));
  }
  return Status::ok();
}

std::optional<std::filesystem::path> DataFolderLock::recorded_instance_folder(const std::filesystem::path& data_folder) {
  // O_NONBLOCK keeps the open from hanging if the name is a FIFO.
  const int fd = ::open(lock_file(data_folder).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  const bool read = read_to_end(fd, text);
  ::close(fd);
  // The shortest record accepted is a slash and a line end; a freshly emptied file gives none.
  if (!read || text.size() < 2 || text.back() != '\n' || text.front() != '/') return std::nullopt;
  text.pop_back();
  return std::filesystem::path(text);
}

}  // namespace mossfern
