#pragma once
// Start at login through XDG autostart desktop files.
//
// Two places, each a folder "autostart" holding "Mossfern.desktop": the machine place (first folder
// of $XDG_CONFIG_DIRS, default /etc/xdg) is tried first; a refused machine place falls back to the
// user place ($XDG_CONFIG_HOME, default ~/.config). "Hidden=true" or GNOME's
// "X-GNOME-Autostart-enabled=false" in either file is the switch-off. Enabling rewrites only the
// program's own keys of a file that is there already; what else it holds stays.
// An executable that someone besides root could change never goes into the machine place, which
// starts it for every user: that counts as a refusal of the machine place.
//
// Shell: `XdgAutostart autostart = XdgAutostart::from_environment();` and put `&autostart` into
// AppHandle::autostart before the set-up hook runs.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "autostart_files.hpp"
#include "mossfern/app_handle.hpp"
#include "root_held_path.hpp"

namespace mossfern {

inline constexpr const char* kAutostartEntryName = "Mossfern";

struct AutostartPlaces {
  std::filesystem::path machine;  // folder holding the machine's autostart files
  std::filesystem::path user;     // folder holding this user's autostart files
};

// Places from XDG_CONFIG_DIRS / XDG_CONFIG_HOME / HOME; fails when no user place can be named.
Outcome<AutostartPlaces> autostart_places_from_environment();

// The running executable (/proc/self/exe).
Outcome<std::string> running_executable_path();

// The program path behind a /proc/self/exe link target. When the file was replaced while the
// program ran (an update), the kernel names the old one "<path> (deleted)"; the file now at <path>
// is the one to start at login.
std::string executable_from_link_target(const std::string& target);

class XdgAutostart final : public AutostartFacility {
 public:
  using ExecutableLookup = std::function<Outcome<std::string>()>;
  // Whether the executable may be started at every user's login (the machine place).
  using MachineTrust = std::function<bool(const std::filesystem::path& executable)>;

  XdgAutostart(AutostartPlaces places, ExecutableLookup executable, AutostartFiles& files,
               MachineTrust trusted = held_by_root_alone);
  // Real places, /proc/self/exe and the real file system. Places that cannot be named make every
  // operation fail with that reason.
  static XdgAutostart from_environment();

  Status enable() override;
  Status disable() override;
  Outcome<bool> is_enabled() override;

  std::filesystem::path machine_file() const;
  std::filesystem::path user_file() const;

 private:
  XdgAutostart(Outcome<AutostartPlaces> places, ExecutableLookup executable, AutostartFiles* files,
               MachineTrust trusted);

  Outcome<AutostartPlaces> places_;
  ExecutableLookup executable_;
  AutostartFiles* files_;
  MachineTrust trusted_;
};

}  // namespace mossfern
