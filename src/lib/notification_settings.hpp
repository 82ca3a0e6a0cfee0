#pragma once
// Which program shows the desktop's notification settings.
#include <optional>
#include <string>
#include <vector>

#include "mossfern/app_handle.hpp"

namespace mossfern {

struct ProgramLaunch {
  std::string program;
  std::vector<std::string> args;
  bool operator==(const ProgramLaunch&) const = default;
};

// The programs to try, in order, from the value of XDG_CURRENT_DESKTOP (a colon-separated list;
// absent = not set): those of the known desktops it names, in its order. A desktop's settings
// program does not speak for another desktop's notifications, so the others are tried only when
// it names none of the known desktops.
std::vector<ProgramLaunch> notification_settings_candidates(const std::optional<std::string>& current_desktop);

// Starts the first of the candidates that can be started (one that is not installed cannot);
// when none can, the error names each program with the reason it did not start.
Status open_notification_settings(ProcessStarter& processes, const std::optional<std::string>& current_desktop);

}  // namespace mossfern
