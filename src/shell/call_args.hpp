#pragma once
// Reading the argument object of a shell service call, with the key named in every error.
#include <optional>
#include <string>
#include <string_view>

#include "mossfern/json.hpp"
#include "mossfern/outcome.hpp"

namespace mossfern::shell {

Outcome<std::string> required_text(const Json& args, std::string_view key);
// Absent or null gives none; any other non-text value is an error.
Outcome<std::optional<std::string>> optional_text(const Json& args, std::string_view key);
Outcome<bool> optional_flag(const Json& args, std::string_view key, bool fallback);
Outcome<double> required_number(const Json& args, std::string_view key);

}  // namespace mossfern::shell
