#include "desktop_entry.hpp"

#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "mossfern/utf8.hpp"

namespace mossfern {
namespace {

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

constexpr std::string_view kGnomeSwitchKey = "X-GNOME-Autostart-enabled";

bool is_group_header(std::string_view line) { return !line.empty() && line.front() == '['; }

// The key of a "key=value" line, or nothing for blank lines, comments and headers.
std::optional<std::string_view> key_of(std::string_view line) {
  if (line.empty() || line.front() == '#' || is_group_header(line)) return std::nullopt;
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return trim(line.substr(0, eq));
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

std::string autostart_entry_refreshed(const std::string& existing, const std::string& name,
                                      const std::string& exec_value) {
  struct Owned {
    std::string_view key;
    std::string value;
    bool added_when_missing;
    bool written = false;
  };
  std::vector<Owned> owned = {{"Type", "Application", true}, {"Name", name, true},
                              {"Exec", exec_value, true},    {"Terminal", "false", true},
                              {"Hidden", "false", true},     {kGnomeSwitchKey, "true", false}};
  const auto owned_key = [&owned](std::string_view key) -> Owned* {
    for (Owned& candidate : owned) {
      if (candidate.key == key) return &candidate;
    }
    return nullptr;
  };

  std::vector<std::string> out;
  std::optional<std::size_t> insert_at;  // in `out`: after the first entry group's last key line
  bool in_entry_group = false;
  bool in_first_entry_group = false;
  // Line by line with each line's own ending, so that untouched lines come back byte for byte.
  for (std::size_t start = 0; start < existing.size();) {
    const auto newline = existing.find('\n', start);
    const auto stop = newline == std::string::npos ? existing.size() : newline + 1;
    const std::string raw = existing.substr(start, stop - start);
    start = stop;

    const std::string_view line = trim(raw);
    if (is_group_header(line)) {
      in_entry_group = line == "[Desktop Entry]";
      in_first_entry_group = in_entry_group && !insert_at;
      out.push_back(raw);
      if (in_first_entry_group) insert_at = out.size();
      continue;
    }
    const auto key = key_of(line);
    Owned* mine = in_entry_group && key ? owned_key(*key) : nullptr;
    if (mine == nullptr) {
      out.push_back(raw);
    } else if (!mine->written) {
      mine->written = true;
      const std::string_view ending = raw.ends_with("\r\n") ? "\r\n" : raw.ends_with('\n') ? "\n" : "";
      out.push_back(std::string(mine->key) + "=" + mine->value + std::string(ending));
    } else {
      continue;  // a second copy of one of the program's keys
    }
    if (in_first_entry_group && key) insert_at = out.size();
  }
  if (!insert_at) return autostart_entry_text(name, exec_value);

  std::vector<std::string> missing;
  for (const Owned& key : owned) {
    if (key.added_when_missing && !key.written) missing.push_back(std::string(key.key) + "=" + key.value + "\n");
  }
  if (!missing.empty()) {
    std::string& before = out[*insert_at - 1];
    if (!before.ends_with('\n')) before += '\n';
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(*insert_at), missing.begin(), missing.end());
  }
  std::string text;
  for (const std::string& line : out) text += line;
  return text;
}

Outcome<AutostartEntryState> parse_autostart_entry(const std::string& text) {
  AutostartEntryState state;
  bool seen_group = false;
  bool in_entry_group = false;
  std::istringstream lines(text);
  std::string raw;
  while (std::getline(lines, raw)) {
    std::string_view line = trim(raw);
    if (is_group_header(line)) {
      in_entry_group = line == "[Desktop Entry]";
      seen_group = seen_group || in_entry_group;
      continue;
    }
    const auto key = key_of(line);
    if (!in_entry_group || !key) continue;
    const std::string_view value = trim(line.substr(line.find('=') + 1));
    if (*key == "Exec") state.has_command = true;
    if (*key == "Hidden" && value == "true") state.switched_off = true;
    if (*key == kGnomeSwitchKey && value == "false") state.switched_off = true;
  }
  if (!seen_group) return Outcome<AutostartEntryState>::fail("no [Desktop Entry] group");
  return Outcome<AutostartEntryState>::ok(state);
}

}  // namespace mossfern
