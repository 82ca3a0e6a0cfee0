#pragma once
// The tray: its menu, its icon and their handlers.
//
// Shell, on the event loop's first ready event, right after creating window "main" (hidden):
//   DesktopTray tray{app, &session_tray, &page_flusher};   // lives until exit
//   Status s = setup_desktop(tray, app_context_default_icon /* nullptr when none */);
//   if (!s) -> fatal stop with s.error() ("app icon" when the icon is missing)
// `setup_desktop` hands `on_tray_menu_event` / `on_tray_click` to the platform through the
// TrayIconSpec callbacks, so the shell only forwards the toolkit's signals to them.
#include <iostream>
#include <string>
#include <vector>

#include "mossfern/app_handle.hpp"
#include "page_flusher.hpp"
#include "tray_platform.hpp"

namespace mossfern {

inline constexpr const char* kTrayIconId = "main";
inline constexpr const char* kTrayTooltip = "Mossfern";
inline constexpr const char* kMissingIconError = "app icon";

// Everything the tray handlers use; must outlive the tray icon.
struct DesktopTray {
  AppHandle app;
  TrayPlatform* platform = nullptr;
  PageFlusher* flusher = nullptr;      // nullptr: quit exits at once
  std::ostream* errors = &std::cerr;   // where a failed start-at-login switch is reported
};

// The five entries, in menu order; "autostart" ticked as given.
std::vector<MenuEntry> tray_menu_entries(bool autostart_on);

// First run of start at login, then the menu and the tray icon. Fails with "app icon" when
// `icon` is nullptr, or with the platform's error when the menu or the icon cannot be made.
Status setup_desktop(DesktopTray& tray, const IconImage* icon);

// A chosen menu item, by exact id; unknown ids do nothing.
void on_tray_menu_event(DesktopTray& tray, const std::string& item_id);

// Any event of the tray icon; only the left button's release toggles the window.
void on_tray_click(DesktopTray& tray, const TrayEvent& event);

}  // namespace mossfern
