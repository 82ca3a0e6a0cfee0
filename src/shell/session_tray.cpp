/*
 * Shows the tray icon through D-Bus or XEmbed and keeps the menu and its check marks on both.
 * create_tray_icon prepares the XEmbed icon, then starts the D-Bus item, whose watcher reports go
 * to follower_; a missing session bus or a failed start is reported there as a vanished watcher.
 * Clicks on the D-Bus item and its menu find their handlers in spec_.
 */
#include "session_tray.hpp"

#include "mossfern/identity.hpp"

namespace mossfern::shell {

namespace {
constexpr const char* kMenuPath = "/MenuBar";
}

// follower_ is destroyed before item_, whose handlers call it, so the item is stopped while both
// still exist.
SessionTray::~SessionTray() { remove_icon(); }

Status SessionTray::create_menu(const std::vector<MenuEntry>& entries) {
  if (Status made = xembed_.create_menu(entries); !made) return made;
  return dbus_menu_.build(entries, [this](const std::string& id) {
    if (spec_.on_menu_item) spec_.on_menu_item(id);
  });
}

Status SessionTray::set_checked(const std::string& item_id, bool checked) {
  // Both menus are set before either result is looked at, so a failure in one does not keep the
  // mark from the other.
  Status xembed = xembed_.set_checked(item_id, checked);
  Status dbus = dbus_menu_.set_checked(item_id, checked);
  return xembed ? dbus : xembed;
}

Status SessionTray::create_tray_icon(const TrayIconSpec& spec) {
  if (Status prepared = xembed_.prepare_icon(spec); !prepared) return prepared;
  // Kept only once the XEmbed icon is prepared, and before the item starts, since clicks look up
  // their handler here.
  spec_ = spec;

  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_error_free(error);
    follower_.watcher_vanished();
    return Status::ok();
  }
  dbus_menu_.serve(kMenuPath);
  StatusNotifierHandlers handlers{
      [this] { forward({TrayEventKind::click, TrayButton::left, ButtonPhase::released}); },
      [this] { forward({TrayEventKind::click, TrayButton::middle, ButtonPhase::released}); },
      [this] { follower_.watcher_appeared(); },
      [this] { follower_.watcher_vanished(); },
  };
  Status started = item_.start(bus, StatusNotifierLook{kAppIdentifier, spec.tooltip, spec.icon, kMenuPath},
                               std::move(handlers));
  g_object_unref(bus);
  if (!started) {
    *errors_ << "tray: " << started.error() << "; the icon goes to the XEmbed tray\n" << std::flush;
    follower_.watcher_vanished();
  }
  return Status::ok();
}

void SessionTray::remove_icon() {
  item_.stop();
  xembed_.remove_icon();
}

void SessionTray::register_item(std::function<void(bool taken)> done) {
  item_.register_with_watcher([this, done = std::move(done)](const std::string& error) {
    if (!error.empty()) {
      *errors_ << "tray: the StatusNotifierWatcher did not take the icon (" << error
               << "); it goes to the XEmbed tray\n"
               << std::flush;
    }
    done(error.empty());
  });
}

void SessionTray::show_fallback() {
  if (Status shown = xembed_.show_icon(); !shown) *errors_ << "tray: " << shown.error() << '\n' << std::flush;
}

void SessionTray::remove_fallback() { xembed_.remove_icon(); }

void SessionTray::forward(const TrayEvent& event) {
  if (spec_.on_event) spec_.on_event(event);
}

}  // namespace mossfern::shell
