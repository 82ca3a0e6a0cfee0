/*
 * Builds a dbusmenu tree from the menu entries, exports it on request and passes activations back
 * as entry ids. build must come first: serve does nothing without a root, and set_checked finds
 * its items in the map that build fills. The object owns the root and the server; the root in turn
 * keeps the items alive, so the map holds plain pointers.
 */
#include "dbus_tray_menu.hpp"

namespace mossfern::shell {

namespace {
const char* kItemIdKey = "mossfern-item-id";
}

DbusTrayMenu::~DbusTrayMenu() {
  if (server_) g_object_unref(server_);
  if (root_) {
    // Each handler carries a raw pointer to this object. An item that someone else still
    // references outlives the root, so its handler is cut before the root is released.
    for (GList* child = dbusmenu_menuitem_get_children(root_); child; child = child->next) {
      g_signal_handlers_disconnect_by_data(child->data, this);
    }
    g_object_unref(root_);
  }
}

Status DbusTrayMenu::build(const std::vector<MenuEntry>& entries,
                           std::function<void(const std::string& item_id)> chosen) {
  if (root_) return Status::fail("the tray menu exists already");
  chosen_ = std::move(chosen);
  root_ = dbusmenu_menuitem_new_with_id(0);
  // Ids are the entries' places, so a host sees the same ids at every start.
  int next_id = 1;
  // Separators use up an id too: item, separator, item become 1, 2 and 3, below the root's 0.
  for (const MenuEntry& entry : entries) {
    DbusmenuMenuitem* item = dbusmenu_menuitem_new_with_id(next_id++);
    if (!item) return Status::fail("cannot create tray menu entry " + entry.id);
    if (entry.kind == MenuEntryKind::separator) {
      dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE, "separator");
    } else {
      dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.text.c_str());
      // The item owns this copy of the id and frees it with g_free, so entries need not outlive
      // build. Separators get neither id nor handler.
      g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(entry.id.c_str()), g_free);
      g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_item_activated), this);
    }
    if (entry.kind == MenuEntryKind::check_item) {
      dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TOGGLE_TYPE, DBUSMENU_MENUITEM_TOGGLE_CHECK);
      dbusmenu_menuitem_property_set_int(item, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE,
                                         entry.checked ? DBUSMENU_MENUITEM_TOGGLE_STATE_CHECKED
                                                       : DBUSMENU_MENUITEM_TOGGLE_STATE_UNCHECKED);
      check_items_[entry.id] = item;
    }
    dbusmenu_menuitem_child_append(root_, item);
    g_object_unref(item);  // the root holds it
  }
  return Status::ok();
}

Status DbusTrayMenu::set_checked(const std::string& item_id, bool checked) {
  const auto found = check_items_.find(item_id);
  if (found == check_items_.end()) return Status::fail("no check item " + item_id);
  dbusmenu_menuitem_property_set_int(found->second, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE,
                                     checked ? DBUSMENU_MENUITEM_TOGGLE_STATE_CHECKED
                                             : DBUSMENU_MENUITEM_TOGGLE_STATE_UNCHECKED);
  return Status::ok();
}

void DbusTrayMenu::serve(const char* object_path) {
  // A second call changes nothing: the server stays at the first path.
  if (server_ || !root_) return;
  server_ = dbusmenu_server_new(object_path);
  dbusmenu_server_set_root(server_, root_);
}

void DbusTrayMenu::on_item_activated(DbusmenuMenuitem* item, guint, gpointer data) {
  auto* self = static_cast<DbusTrayMenu*>(data);
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
  // The check mark is not touched here; it changes when set_checked is called.
  if (id && self->chosen_) self->chosen_(id);
}

}  // namespace mossfern::shell
