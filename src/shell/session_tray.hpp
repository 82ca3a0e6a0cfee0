#pragma once
// The tray the tray logic talks to: a StatusNotifierItem with its menu over D-Bus while the
// session's watcher holds it, the XEmbed icon (GtkStatusIcon) while there is none. Both menus are
// built from the same entries and carry the same check marks; clicks on either reach the same
// handlers.
#include <iostream>

#include "dbus_tray_menu.hpp"
#include "gtk_tray.hpp"
#include "status_notifier_item.hpp"
#include "tray_host_follower.hpp"

namespace mossfern::shell {

class SessionTray final : public TrayPlatform, private TrayIconSides {
 public:
  explicit SessionTray(std::ostream* errors = &std::cerr) : errors_(errors) {}
  ~SessionTray() override;
  SessionTray(const SessionTray&) = delete;
  SessionTray& operator=(const SessionTray&) = delete;

  Status create_menu(const std::vector<MenuEntry>& entries) override;
  Status set_checked(const std::string& item_id, bool checked) override;
  Status create_tray_icon(const TrayIconSpec& spec) override;

  // Exit clean-up: the icon leaves whichever tray holds it.
  void remove_icon();

 private:
  void register_item(std::function<void(bool taken)> done) override;
  void show_fallback() override;
  void remove_fallback() override;
  void forward(const TrayEvent& event);

  std::ostream* errors_;
  GtkTrayPlatform xembed_;
  DbusTrayMenu dbus_menu_;
  StatusNotifierItem item_;
  TrayHostFollower follower_{*this};
  TrayIconSpec spec_;
};

}  // namespace mossfern::shell
