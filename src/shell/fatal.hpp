#pragma once
// A fatal stop: the message goes to standard error and the process aborts at once, with no
// exit clean-up.
#include <string_view>

namespace mossfern::shell {

[[noreturn]] void fatal_stop(std::string_view message);

}  // namespace mossfern::shell
