#pragma once
// The tray icon as a StatusNotifierItem (org.kde.StatusNotifierItem), the tray of KDE Plasma,
// GNOME's AppIndicator extension, XFCE, Cinnamon and LXQt: the item object at
// /StatusNotifierItem under a bus name of its own, with its image, title and tooltip and the
// path of its exported menu. It follows the session's org.kde.StatusNotifierWatcher as it comes
// and goes, and registers with it when asked.
#include <gio/gio.h>

#include <functional>
#include <string>

#include "tray_platform.hpp"

namespace mossfern::shell {

struct StatusNotifierLook {
  std::string id;         // stays the same between runs; hosts remember their choices by it
  std::string title;      // the item's title and its tooltip
  const IconImage* icon;  // read during `start` only
  std::string menu_path;  // where the com.canonical.dbusmenu menu is served
};

struct StatusNotifierHandlers {
  std::function<void()> activate;            // the host's primary click (left button)
  std::function<void()> secondary_activate;  // the host's middle click
  std::function<void()> watcher_appeared;
  std::function<void()> watcher_vanished;
};

class StatusNotifierItem {
 public:
  StatusNotifierItem() = default;
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Puts the item on `bus`; the watcher is followed once the item's bus name is settled, so the
  // first report comes from the event loop.
  Status start(GDBusConnection* bus, const StatusNotifierLook& look, StatusNotifierHandlers handlers);
  // `done("")` once the watcher has taken the item, `done(reason)` when it refused or did not
  // answer. Not called after `stop`.
  void register_with_watcher(std::function<void(const std::string& error)> done);
  // Leaves the bus; nothing is reported afterwards.
  void stop();

 private:
  static void on_method_call(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                             const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                             gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const gchar* sender, const gchar* path,
                                   const gchar* interface, const gchar* property, GError** error, gpointer self);
  static void on_name_settled(GDBusConnection*, const gchar* name, gpointer self);
  static void on_name_lost(GDBusConnection*, const gchar* name, gpointer self);
  static void on_watcher_appeared(GDBusConnection*, const gchar* name, const gchar* owner, gpointer self);
  static void on_watcher_vanished(GDBusConnection*, const gchar* name, gpointer self);
  void follow_watcher();

  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  GVariant* pixmaps_ = nullptr;
  std::string id_, title_, menu_path_;
  std::string service_;  // the bus name the watcher is given
  guint object_id_ = 0;
  guint name_id_ = 0;
  guint watch_id_ = 0;
  StatusNotifierHandlers handlers_;
};

}  // namespace mossfern::shell
