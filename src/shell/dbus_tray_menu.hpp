#pragma once
// The tray menu as StatusNotifierItem hosts read it: com.canonical.dbusmenu, served by
// libdbusmenu-glib on the session bus. Entries keep their order; check items carry a check mark
// that only `set_checked` changes, and a host's "clicked" event on an item reports its id.
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tray_platform.hpp"

namespace mossfern::shell {

class DbusTrayMenu {
 public:
  DbusTrayMenu() = default;
  ~DbusTrayMenu();
  DbusTrayMenu(const DbusTrayMenu&) = delete;
  DbusTrayMenu& operator=(const DbusTrayMenu&) = delete;

  Status build(const std::vector<MenuEntry>& entries, std::function<void(const std::string& item_id)> chosen);
  Status set_checked(const std::string& item_id, bool checked);
  // Serves the built menu at `object_path` on the session bus, which the caller has found to be
  // there.
  void serve(const char* object_path);
  DbusmenuMenuitem* root() const { return root_; }

 private:
  static void on_item_activated(DbusmenuMenuitem* item, guint timestamp, gpointer self);

  DbusmenuMenuitem* root_ = nullptr;
  std::map<std::string, DbusmenuMenuitem*> check_items_;
  std::function<void(const std::string&)> chosen_;
  DbusmenuServer* server_ = nullptr;
};

}  // namespace mossfern::shell
