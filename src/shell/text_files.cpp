#include "text_files.hpp"

#include "mossfern/posix_io.hpp"
#include "mossfern/utf8.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mossfern::shell {

namespace {
std::string system_error(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}
}  // namespace

std::string forbidden_path_message(const std::string& path) { return "forbidden path: " + path; }

bool is_valid_utf8(const std::string& text) { return mossfern::is_valid_utf8(text); }

Outcome<std::string> read_allowed_text_file(const AllowedPaths& allowed, const std::string& path) {
  using Result = Outcome<std::string>;
  if (!allowed.permits(path)) return Result::fail(forbidden_path_message(path));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result::fail(system_error("cannot open", path));
  std::string content;
  std::string failure;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    failure = system_error("cannot read", path);
  } else if (S_ISDIR(info.st_mode)) {
    // A folder opens, but reading it is an error, not an empty text.
    errno = EISDIR;
    failure = system_error("cannot read", path);
  } else {
    if (!read_to_end(fd, content)) failure = system_error("cannot read", path);
  }
  ::close(fd);
  if (!failure.empty()) return Result::fail(failure);
  if (!is_valid_utf8(content)) return Result::fail("not a UTF-8 text file: " + path);
  return Result::ok(std::move(content));
}

namespace {

// The mode a newly created file gets from this process: 0666 less the umask (read without
// changing it, since other threads may create files meanwhile).
mode_t new_file_mode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
  }
  return 0644;
}

}  // namespace

Status write_allowed_text_file(const AllowedPaths& allowed, const std::string& path, const std::string& contents) {
  if (!allowed.permits(path)) return Status::fail(forbidden_path_message(path));
  // A temporary name of its own beside the target: no file of the user's is ever taken for it.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Status::fail(system_error("cannot write", path));
  struct stat existing {};
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : new_file_mode();
  std::string failure;
  if (::fchmod(fd, mode) != 0 || !write_all(fd, contents) || ::fsync(fd) != 0) {
    failure = system_error("cannot write", path);
  }
  if (::close(fd) != 0 && failure.empty()) failure = system_error("cannot write", path);
  if (failure.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
    failure = system_error("cannot write", path);
  }
  if (!failure.empty()) {
    ::unlink(temporary.c_str());
    return Status::fail(failure);
  }
  return Status::ok();
}

}  // namespace mossfern::shell
