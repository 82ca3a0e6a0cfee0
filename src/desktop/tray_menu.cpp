#include "tray_menu.hpp"

#include <cstdlib>
#include <memory>

#include "autostart_first_run.hpp"
#include "window_showing.hpp"

namespace mossfern {
namespace {

constexpr const char* kToggleId = "toggle";
constexpr const char* kOnTopId = "on_top";
constexpr const char* kAutostartId = "autostart";
constexpr const char* kQuitId = "quit";

void switch_on_top(DesktopTray& tray) {
  Window* window = main_window(tray.app);
  if (window == nullptr) return;
  // The page can change always-on-top behind the tray's back, so the window's answer counts,
  // not the mark.
  Outcome<bool> on_top = window->is_always_on_top();
  const bool next = on_top ? !*on_top : false;
  (void)window->set_always_on_top(next);
  (void)tray.platform->set_checked(kOnTopId, next);
}

void report_toggle_failure(DesktopTray& tray, const std::string& reason) {
  if (tray.errors != nullptr) *tray.errors << "autostart toggle failed: " << reason << '\n' << std::flush;
}

void switch_autostart(DesktopTray& tray) {
  AutostartFacility* autostart = tray.app.autostart;
  if (autostart == nullptr) {
    report_toggle_failure(tray, "start at login is not available");
    (void)tray.platform->set_checked(kAutostartId, false);
    return;
  }
  Outcome<bool> before = autostart->is_enabled();
  const bool wanted = !(before && *before);
  Status switched = wanted ? autostart->enable() : autostart->disable();
  Outcome<bool> after = autostart->is_enabled();

  if (!switched) {
    report_toggle_failure(tray, switched.error());
  } else if (after && *after != wanted) {
    // The facility reported success, yet the entry stayed as it was (for example a machine-wide
    // entry that this user may not change, or a switch-off that overrides it).
    report_toggle_failure(tray, wanted ? "start at login is still off after enabling it"
                                       : "start at login is still on after disabling it");
  }
  // An unanswered second question says nothing about whether the switch took: no report, and the
  // mark is cleared.
  (void)tray.platform->set_checked(kAutostartId, after && *after);
}

void quit(DesktopTray& tray) {
  ExitRequester* exit = tray.app.exit;
  auto request_exit = [exit] {
    // The event loop cannot take the request: end here, as the loop would have.
    if (exit == nullptr || !exit->request_exit(0)) std::exit(0);
  };
  if (tray.flusher == nullptr) {
    request_exit();
    return;
  }
  // The last change in the page is saved 300 ms late; give it the chance to land first.
  auto finished = std::make_shared<bool>(false);
  tray.flusher->flush(kQuitFlushLimit, [finished, request_exit] {
    if (*finished) return;
    *finished = true;
    request_exit();
  });
}

}  // namespace

std::vector<MenuEntry> tray_menu_entries(bool autostart_on) {
  return {
      {MenuEntryKind::item, kToggleId, "Hiện / Ẩn", false},
      {MenuEntryKind::check_item, kOnTopId, "Luôn nằm trên", true},
      {MenuEntryKind::check_item, kAutostartId, "Khởi động cùng Windows", autostart_on},
      {MenuEntryKind::separator, "", "", false},
      {MenuEntryKind::item, kQuitId, "Thoát Mossfern", false},
  };
}

Status setup_desktop(DesktopTray& tray, const IconImage* icon) {
  autostart_first_run(tray.app);

  bool autostart_on = false;
  if (tray.app.autostart != nullptr) {
    Outcome<bool> enabled = tray.app.autostart->is_enabled();
    autostart_on = enabled && *enabled;
  }
  if (tray.platform == nullptr) return Status::fail("no tray available");
  if (Status menu = tray.platform->create_menu(tray_menu_entries(autostart_on)); !menu) return menu;

  if (icon == nullptr) return Status::fail(kMissingIconError);
  TrayIconSpec spec;
  spec.id = kTrayIconId;
  spec.icon = icon;
  spec.tooltip = kTrayTooltip;
  spec.menu_on_left_click = false;
  spec.on_menu_item = [&tray](const std::string& id) { on_tray_menu_event(tray, id); };
  spec.on_event = [&tray](const TrayEvent& event) { on_tray_click(tray, event); };
  return tray.platform->create_tray_icon(spec);
}

void on_tray_menu_event(DesktopTray& tray, const std::string& item_id) {
  if (item_id == kToggleId) {
    toggle_main_window(tray.app);
  } else if (item_id == kOnTopId) {
    switch_on_top(tray);
  } else if (item_id == kAutostartId) {
    switch_autostart(tray);
  } else if (item_id == kQuitId) {
    quit(tray);
  }
}

void on_tray_click(DesktopTray& tray, const TrayEvent& event) {
  if (event.kind == TrayEventKind::click && event.button == TrayButton::left &&
      event.phase == ButtonPhase::released) {
    toggle_main_window(tray.app);
  }
}

}  // namespace mossfern
