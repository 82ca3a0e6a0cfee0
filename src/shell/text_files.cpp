#include "text_files.hpp"

#include "mossfern/posix_io.hpp"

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

bool is_valid_utf8(const std::string& text) {
  std::size_t i = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  while (i < text.size()) {
    const unsigned char lead = bytes[i];
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) { ++i; continue; }
    if ((lead & 0xE0) == 0xC0) { extra = 1; code = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; code = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; code = lead & 0x07; }
    else return false;
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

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
