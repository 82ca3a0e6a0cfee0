#pragma once
// Whole-buffer reads and writes on a file descriptor, shared by every native writer of files.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace mossfern {

// Writes every byte, retrying short writes and interruptions; false with errno set on failure.
inline bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Appends everything up to the end of the file, or up to `limit` bytes; false with errno set on
// failure.
inline bool read_to_end(int fd, std::string& out, std::size_t limit = static_cast<std::size_t>(-1)) {
  char buffer[64 * 1024];
  for (std::size_t taken = 0; taken < limit;) {
    const std::size_t want = limit - taken < sizeof buffer ? limit - taken : sizeof buffer;
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
    taken += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace mossfern
