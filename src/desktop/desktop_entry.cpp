#include "desktop_entry.hpp"

#include <sstream>
#include <string_view>

#include "mossfern/utf8.hpp"

namespace mossfern {
namespace {

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

Outcome<std::string> autostart_exec_value(const std::string& executable_path) {
  std::string_view path = executable_path;
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  if (path.empty()) return Outcome<std::string>::fail("the executable path is empty");
  // Desktop files are UTF-8 throughout; other bytes would be read back as another path.
  if (!is_valid_utf8(path)) return Outcome<std::string>::fail("the executable path is not valid UTF-8");
  for (char c : path) {
    if (c == '"') return Outcome<std::string>::fail("the executable path holds a double quote");
    if (c == '\0') return Outcome<std::string>::fail("the executable path holds a NUL character");
    // A line break would end the Exec line and let the rest of the path pose as keys of its own.
    if (c == '\n' || c == '\r') return Outcome<std::string>::fail("the executable path holds a line break");
    // Field codes start with %, and inside a quoted argument their expansion is undefined: no
    // spelling of a literal % there is read the same way by every launcher.
    if (c == '%') return Outcome<std::string>::fail("the executable path holds a percent sign");
  }
  // Two layers: inside the quoted argument, ` $ \ need a backslash; then the value itself escapes
  // every backslash again.
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += "\\\\";
    else value += c;
  }
  return Outcome<std::string>::ok(std::move(value));
}

std::string autostart_entry_text(const std::string& name, const std::string& exec_value) {
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec_value +
         "\nTerminal=false\nHidden=false\n";
}

Outcome<AutostartEntryState> parse_autostart_entry(const std::string& text) {
  AutostartEntryState state;
  bool seen_group = false;
  bool in_entry_group = false;
  std::istringstream lines(text);
  std::string raw;
  while (std::getline(lines, raw)) {
    std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      in_entry_group = line == "[Desktop Entry]";
      seen_group = seen_group || in_entry_group;
      continue;
    }
    if (!in_entry_group) continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    if (key == "Exec") state.has_command = true;
    if (key == "Hidden") state.hidden = value == "true";
  }
  if (!seen_group) return Outcome<AutostartEntryState>::fail("no [Desktop Entry] group");
  return Outcome<AutostartEntryState>::ok(state);
}

}  // namespace mossfern
