#pragma once
// Which program shows the desktop's notification settings.
#include <optional>
#include <string>
#include <vector>

namespace mossfern {

struct ProgramLaunch {
  std::string program;
  std::vector<std::string> args;
  bool operator==(const ProgramLaunch&) const = default;
};

// From the value of XDG_CURRENT_DESKTOP (a colon-separated list; absent = not set).
ProgramLaunch notification_settings_launch(const std::optional<std::string>& current_desktop);

}  // namespace mossfern
