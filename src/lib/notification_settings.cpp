/*
 * Picks the programs that may show the notification settings and starts the first one that will.
 * On Windows there is a single fixed candidate; elsewhere a table of desktops supplies them, and
 * the order of its entries and of the programs inside an entry is the order of trying. Failures
 * are gathered into one error text.
 */
#include "notification_settings.hpp"

#include <algorithm>
#include <string_view>

namespace mossfern {
namespace {

struct DesktopSettings {
  std::vector<std::string_view> names;  // as XDG_CURRENT_DESKTOP spells them
  std::vector<ProgramLaunch> programs;
};

// Built on first use and never changed afterwards, so pointers to its entries stay valid and can
// stand for a desktop's identity.
const std::vector<DesktopSettings>& known_desktops() {
  static const std::vector<DesktopSettings> desktops = {
      {{"GNOME"}, {{"gnome-control-center", {"notifications"}}}},
      // Plasma 6 and 5 name their settings program alike; the module opens in a window of its own too.
      {{"KDE"},
       {{"systemsettings", {"kcm_notifications"}},
        {"kcmshell6", {"kcm_notifications"}},
        {"kcmshell5", {"kcm_notifications"}}}},
      {{"XFCE"}, {{"xfce4-notifyd-config", {}}}},
      {{"X-Cinnamon", "Cinnamon"}, {{"cinnamon-settings", {"notifications"}}}},
      {{"MATE"}, {{"mate-notification-properties", {}}}},
      {{"LXQt"}, {{"lxqt-config-notificationd", {}}}},
  };
  return desktops;
}

const DesktopSettings* desktop_named(std::string_view name) {
  for (const auto& desktop : known_desktops()) {
    for (std::string_view known : desktop.names) {
      if (known == name) return &desktop;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<ProgramLaunch> notification_settings_candidates(const std::optional<std::string>& current_desktop) {
#ifdef _WIN32
  (void)current_desktop;
  return {{"explorer.exe", {"ms-settings:notifications"}}};
#else
  std::vector<const DesktopSettings*> named;
  std::string_view rest = current_desktop.value_or("");
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const DesktopSettings* desktop = desktop_named(rest.substr(0, colon));
    // Entries are compared by address, not by name: "X-Cinnamon" and "Cinnamon" lead to the same
    // entry, whose program is then listed once.
    if (desktop != nullptr && std::find(named.begin(), named.end(), desktop) == named.end()) named.push_back(desktop);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  if (named.empty()) {
    // Table order decides here: eight candidates, from gnome-control-center to
    // lxqt-config-notificationd.
    for (const auto& desktop : known_desktops()) named.push_back(&desktop);
  }
  std::vector<ProgramLaunch> candidates;
  for (const DesktopSettings* desktop : named) {
    candidates.insert(candidates.end(), desktop->programs.begin(), desktop->programs.end());
  }
  return candidates;
#endif
}

Status open_notification_settings(ProcessStarter& processes, const std::optional<std::string>& current_desktop) {
  std::string reasons;
  for (const ProgramLaunch& launch : notification_settings_candidates(current_desktop)) {
    const Status started = processes.start_detached(launch.program, launch.args);
    if (started) return started;
    // Two failures read "first: reason; second: reason"; the separator is left out before the
    // first.
    reasons += (reasons.empty() ? "" : "; ") + launch.program + ": " + started.error();
  }
  return Status::fail("cannot open the notification settings: " + reasons);
}

}  // namespace mossfern
