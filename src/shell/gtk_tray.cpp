#include "gtk_tray.hpp"

// GtkStatusIcon is the one GTK 3 tray icon that needs no extra library; it is deprecated but
// still served by the desktops' tray hosts.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace mossfern::shell {

namespace {
const char* kItemIdKey = "mossfern-item-id";
}

GtkTrayPlatform::~GtkTrayPlatform() {
  remove_icon();
  if (menu_) gtk_widget_destroy(menu_);
}

Status GtkTrayPlatform::create_menu(const std::vector<MenuEntry>& entries) {
  if (menu_) return Status::fail("the tray menu exists already");
  menu_ = gtk_menu_new();
  for (const auto& entry : entries) {
    GtkWidget* item = nullptr;
    switch (entry.kind) {
      case MenuEntryKind::separator:
        item = gtk_separator_menu_item_new();
        break;
      case MenuEntryKind::check_item:
        item = gtk_check_menu_item_new_with_label(entry.text.c_str());
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
        break;
      case MenuEntryKind::item:
        item = gtk_menu_item_new_with_label(entry.text.c_str());
        break;
    }
    if (!item) return Status::fail("cannot create tray menu entry " + entry.id);
    if (entry.kind != MenuEntryKind::separator) {
      g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(entry.id.c_str()), g_free);
      handlers_[item] = g_signal_connect(item, "activate", G_CALLBACK(on_item_activate), this);
      items_[entry.id] = item;
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
    gtk_widget_show(item);
  }
  return Status::ok();
}

Status GtkTrayPlatform::set_checked(const std::string& item_id, bool checked) {
  const auto found = items_.find(item_id);
  if (found == items_.end() || !GTK_IS_CHECK_MENU_ITEM(found->second)) {
    return Status::fail("no check item " + item_id);
  }
  GtkWidget* item = found->second;
  // Setting the mark must not count as choosing the item.
  g_signal_handler_block(item, handlers_[item]);
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), checked);
  g_signal_handler_unblock(item, handlers_[item]);
  return Status::ok();
}

Status GtkTrayPlatform::create_tray_icon(const TrayIconSpec& spec) {
  if (icon_) return Status::fail("the tray icon exists already");
  if (!spec.icon || spec.icon->width <= 0 || spec.icon->height <= 0 ||
      spec.icon->rgba.size() < static_cast<std::size_t>(spec.icon->width) * spec.icon->height * 4) {
    return Status::fail("tray icon image is empty");
  }
  spec_ = spec;
  GBytes* bytes = g_bytes_new(spec.icon->rgba.data(), spec.icon->rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, spec.icon->width,
                                                spec.icon->height, spec.icon->width * 4);
  g_bytes_unref(bytes);
  if (!pixbuf) return Status::fail("cannot make the tray icon image");
  icon_ = gtk_status_icon_new_from_pixbuf(pixbuf);
  g_object_unref(pixbuf);
  if (!icon_) return Status::fail("cannot create the tray icon");
  // No gtk_status_icon_set_name: on an icon that exists already it unrealizes and re-creates the
  // icon's window while the tray host may be embedding the first one, and the host's late map of
  // it trips GDK's "thaw_toplevel_updates" assertion. The window's class stays the program's own.
  gtk_status_icon_set_tooltip_text(icon_, spec.tooltip.c_str());
  gtk_status_icon_set_title(icon_, spec.tooltip.c_str());
  g_signal_connect(icon_, "activate", G_CALLBACK(on_activate), this);
  g_signal_connect(icon_, "popup-menu", G_CALLBACK(on_popup_menu), this);
  g_signal_connect(icon_, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(icon_, "button-release-event", G_CALLBACK(on_button_release), this);
  gtk_status_icon_set_visible(icon_, TRUE);
  return Status::ok();
}

void GtkTrayPlatform::remove_icon() {
  if (!icon_) return;
  gtk_status_icon_set_visible(icon_, FALSE);
  g_signal_handlers_disconnect_by_data(icon_, this);
  g_object_unref(icon_);
  icon_ = nullptr;
}

void GtkTrayPlatform::forward(const TrayEvent& event) {
  if (spec_.on_event) spec_.on_event(event);
}

void GtkTrayPlatform::on_item_activate(GtkMenuItem* item, gpointer data) {
  auto* self = static_cast<GtkTrayPlatform*>(data);
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
  if (id && self->spec_.on_menu_item) self->spec_.on_menu_item(id);
}

// GTK reports a left click as "activate" once the button is released.
void GtkTrayPlatform::on_activate(GtkStatusIcon*, gpointer data) {
  auto* self = static_cast<GtkTrayPlatform*>(data);
  if (self->spec_.menu_on_left_click && self->menu_) {
    gtk_menu_popup_at_pointer(GTK_MENU(self->menu_), nullptr);
  }
  self->forward({TrayEventKind::click, TrayButton::left, ButtonPhase::released});
}

void GtkTrayPlatform::on_popup_menu(GtkStatusIcon* icon, guint button, guint time, gpointer data) {
  auto* self = static_cast<GtkTrayPlatform*>(data);
  if (self->menu_) {
    gtk_menu_popup(GTK_MENU(self->menu_), nullptr, nullptr, gtk_status_icon_position_menu, icon, button, time);
  }
  self->forward({TrayEventKind::click, TrayButton::right, ButtonPhase::released});
}

namespace {
TrayButton button_of(guint button) {
  switch (button) {
    case 1: return TrayButton::left;
    case 2: return TrayButton::middle;
    case 3: return TrayButton::right;
    default: return TrayButton::none;
  }
}
}  // namespace

gboolean GtkTrayPlatform::on_button_press(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkTrayPlatform*>(data);
  if (event->type == GDK_2BUTTON_PRESS) {
    self->forward({TrayEventKind::double_click, button_of(event->button), ButtonPhase::none});
  } else if (event->type == GDK_BUTTON_PRESS) {
    self->forward({TrayEventKind::click, button_of(event->button), ButtonPhase::pressed});
  }
  return FALSE;
}

// Left and right releases arrive as "activate" and "popup-menu"; only the others come here.
gboolean GtkTrayPlatform::on_button_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkTrayPlatform*>(data);
  if (event->button != 1 && event->button != 3) {
    self->forward({TrayEventKind::click, button_of(event->button), ButtonPhase::released});
  }
  return FALSE;
}

}  // namespace mossfern::shell
