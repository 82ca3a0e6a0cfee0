#include "file_ops.hpp"

#include "mossfern/posix_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <system_error>

namespace mossfern {
namespace {

FileOps& real_ops() {
  static FileOps ops;
  return ops;
}

FileOps* current_ops = nullptr;

Status fail_errno() { return Status::fail(system_message(errno)); }

int fsync_retrying(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

std::string system_message(int error_number) { return std::system_category().message(error_number); }

Status FileOps::write_durably(const std::filesystem::path& path, std::string_view bytes) {
  // Whatever sits at the name (a stale file, or a link planted there) is removed, not written
  // through: the file is always created afresh.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail_errno();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return fail_errno();
  if (!write_all(fd, bytes) || fsync_retrying(fd) != 0) {
    int saved = errno;
    ::close(fd);
    return Status::fail(system_message(saved));
  }
  if (::close(fd) != 0 && errno != EINTR) return fail_errno();
  return Status::ok();
}

Status FileOps::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return fail_errno();
  return Status::ok();
}

Status FileOps::sync_dir(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail_errno();
  int rc = fsync_retrying(fd);
  int saved = errno;
  ::close(fd);
  if (rc != 0) return Status::fail(system_message(saved));
  return Status::ok();
}

Status FileOps::copy_durably(const std::filesystem::path& from, const std::filesystem::path& to) {
  auto bytes = read_whole_file(from);
  if (!bytes) return fail_errno();
  return write_durably(to, *bytes);
}

Status FileOps::remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) return fail_errno();
  return Status::ok();
}

FileOps& file_ops() { return current_ops ? *current_ops : real_ops(); }

ScopedFileOps::ScopedFileOps(FileOps& replacement) : previous_(current_ops) { current_ops = &replacement; }
ScopedFileOps::~ScopedFileOps() { current_ops = previous_; }

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  // Not blocking on a named pipe; only regular files hold documents.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  auto failed = [fd](int error_number) -> std::optional<std::string> {
    ::close(fd);
    errno = error_number;
    return std::nullopt;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failed(errno);
  if (S_ISDIR(st.st_mode)) return failed(EISDIR);
  if (!S_ISREG(st.st_mode)) return failed(EINVAL);
  std::string bytes;
  std::size_t used = 0;
  try {
    bytes.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
    char probe[4096];
    for (;;) {
      // The size can change while reading: keep reading until the end of the file. A full
      // buffer is probed with a small one, so the usual end costs no reallocation.
      const bool full = used == bytes.size();
      ssize_t n = full ? ::read(fd, probe, sizeof probe) : ::read(fd, bytes.data() + used, bytes.size() - used);
      if (n < 0) {
        if (errno == EINTR) continue;
        return failed(errno);
      }
      if (n == 0) break;
      if (full) {
        bytes.append(probe, static_cast<std::size_t>(n));
        bytes.resize(bytes.capacity());  // read on into what the append reserved
      }
      used += static_cast<std::size_t>(n);
    }
  } catch (const std::bad_alloc&) {
    return failed(ENOMEM);  // too large to hold: as unreadable as a damaged disk
  } catch (const std::length_error&) {
    return failed(ENOMEM);
  }
  ::close(fd);
  bytes.resize(used);
  return bytes;
}

}  // namespace mossfern
