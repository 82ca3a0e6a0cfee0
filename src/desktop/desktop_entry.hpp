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

// An existing file rewritten for `name` starting `exec_value`, switched on. Only the program's own
// keys of the [Desktop Entry] group change: Type, Name, Exec, Terminal, Hidden, and GNOME's switch
// X-GNOME-Autostart-enabled where the file has it. Every other line (other keys, translations,
// comments, other groups) stays as it was found; a missing key of the program's joins the group.
// A text without a [Desktop Entry] group is not an entry: the whole new file takes its place.
std::string autostart_entry_refreshed(const std::string& existing, const std::string& name,
                                      const std::string& exec_value);

struct AutostartEntryState {
  bool has_command = false;   // an Exec key in the [Desktop Entry] group
  // Hidden=true, or GNOME's own switch-off X-GNOME-Autostart-enabled=false.
  bool switched_off = false;
};

// Fails when the text holds no [Desktop Entry] group.
Outcome<AutostartEntryState> parse_autostart_entry(const std::string& text);

}  // namespace mossfern
