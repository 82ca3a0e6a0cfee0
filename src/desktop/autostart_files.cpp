/*
 * Reads, replaces and deletes small files with plain POSIX calls, giving back 0 or the error of
 * the step that failed. New text goes into a temporary file that is renamed into place only after
 * every earlier step succeeded, so a failed write leaves the old file as it was.
 */
#include "autostart_files.hpp"

#include "mossfern/posix_io.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace mossfern {
int PosixAutostartFiles::read(const std::filesystem::path& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  text.clear();
  if (!read_to_end(fd, text)) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return error;
  }
  ::close(fd);
  return 0;
}

int PosixAutostartFiles::write_atomic(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return ec.value();
  std::filesystem::path temp = file;
  temp += ".tmp";
  // Created afresh: a stale file or a link planted at the name (the machine place is written as
  // root) is removed, never written through.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return errno;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = write_all(fd, text) ? 0 : errno;
  // Synced before the rename, so that a crash does not leave the target name on unwritten data.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

int PosixAutostartFiles::remove(const std::filesystem::path& file) {
  // ENOTDIR means a parent in the path is not a folder, so the file cannot exist.
  if (::unlink(file.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return 0;
  return errno;
}

bool is_access_refused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace mossfern
