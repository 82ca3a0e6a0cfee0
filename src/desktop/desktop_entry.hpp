#pragma once
// Reading and writing the autostart desktop file.
#include <optional>
#include <string>

#include "mossfern/outcome.hpp"

namespace mossfern {

// The Exec value for an executable path: the path in double quotes, escaped as desktop files
// require. A path that is empty, not valid UTF-8, or holds a double quote, a NUL, a line break or
// a percent sign is refused; a path that already comes in double quotes is taken without them.
Outcome<std::string> autostart_exec_value(const std::string& executable_path);

// The whole file for `name` starting `exec_value`, switched on.
std::string autostart_entry_text(const std::string& name, const std::string& exec_value);

struct AutostartEntryState {
  bool has_command = false;  // an Exec key in the [Desktop Entry] group
  bool hidden = false;       // Hidden=true: switched off
};

// Fails when the text holds no [Desktop Entry] group.
Outcome<AutostartEntryState> parse_autostart_entry(const std::string& text);

}  // namespace mossfern
