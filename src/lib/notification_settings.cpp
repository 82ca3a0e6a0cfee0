/*
 * Picks the program and arguments that open the notification settings: a fixed pair on Windows,
 * elsewhere KDE's if the desktop list names it, and GNOME's otherwise.
 */
#include "notification_settings.hpp"

#include <string_view>

namespace mossfern {

ProgramLaunch notification_settings_launch(const std::optional<std::string>& current_desktop) {
#ifdef _WIN32
  (void)current_desktop;
  return {"explorer.exe", {"ms-settings:notifications"}};
#else
  if (current_desktop) {
    std::string_view rest = *current_desktop;
    // "ubuntu:KDE" is tried as "ubuntu", then "KDE". Names must match exactly, so "kde" falls
    // through to GNOME.
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      const std::string_view name = rest.substr(0, colon);
      if (name == "KDE") return {"systemsettings", {"kcm_notifications"}};
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return {"gnome-control-center", {"notifications"}};
#endif
}

}  // namespace mossfern
