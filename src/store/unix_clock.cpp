/*
 * Reads the system's wall clock as unsigned seconds; a failed read and a time before 1970 both
 * become 0.
 */
#include "unix_clock.hpp"

#include <time.h>

namespace mossfern {

std::uint64_t unix_secs_from(std::int64_t seconds_since_epoch) {
  return seconds_since_epoch < 0 ? 0 : static_cast<std::uint64_t>(seconds_since_epoch);
}

std::uint64_t unix_now_secs() {
  struct timespec now {};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
  return unix_secs_from(now.tv_sec);
}

}  // namespace mossfern
