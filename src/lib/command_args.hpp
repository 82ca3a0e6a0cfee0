#pragma once
// Reading a command's text arguments from the page's argument object.
#include <string>
#include <string_view>

#include "mossfern/json.hpp"
#include "mossfern/outcome.hpp"

namespace mossfern {

// The text under `key`, or the rejection text naming the key and the command.
Outcome<std::string> read_text_arg(const Json& args, std::string_view command, std::string_view key);

// How a value that should have been a text is described when it is something else.
std::string describe_type_mismatch(const Json& value);

}  // namespace mossfern
