/*
 * Writes the message by its length, as a string_view need not end in a null.
 */
#include "fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace mossfern::shell {

void fatal_stop(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace mossfern::shell
