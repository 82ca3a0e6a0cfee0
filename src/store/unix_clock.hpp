#pragma once
#include <cstdint>

namespace mossfern {

// Whole seconds since 1970-01-01 00:00 UTC; 0 for any earlier clock.
std::uint64_t unix_now_secs();

// The same conversion for a seconds value taken from the system (negative means before 1970).
std::uint64_t unix_secs_from(std::int64_t seconds_since_epoch);

}  // namespace mossfern
