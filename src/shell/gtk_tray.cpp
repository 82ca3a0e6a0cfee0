#include "gtk_tray.hpp"

#include "display_backend.hpp"

// GtkStatusIcon is the one GTK 3 tray icon that needs no extra library; it is deprecated but
// still served by the desktops' tray hosts.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace mossfern::shell {

namespace {
const char* kItemIdKey = "mossfern-item-id";
}

GtkTrayPlatform::~GtkTrayPlatform() {
  remove_icon();
  if (pixbuf_) g_object_unref(pixbuf_);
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
        // The initial mark is set before "activate" is connected further down, so building the
        // menu does not report a choice.
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
        break;
      case MenuEntryKind::item:
        item = gtk_menu_item_new_with_label(entry.text.c_str());
        break;
    }
    if (!item) return Status::fail("cannot create tray menu entry " + entry.id);
    if (entry.kind != MenuEntryKind::separator) {
      // The widget carries its own copy of the id, which g_free releases along with it;
      // on_item_activate reads it from there without searching items_.
      g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(entry.id.c_str()), g_free);
      // The handler's id is kept so that set_checked can silence just this connection.
      handlers_[item] = g_signal_connect(item, "activate", G_CALLBACK(on_item_activate), this);
      // With a duplicate id the later entry takes the place in the map, and set_checked then
      // reaches only that one. Separators are not entered at all.
      items_[entry.id] = item;
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
    gtk_widget_show(item);
  }
  return Status::ok();
}

Status GtkTrayPlatform::set_checked(const std::string& item_id, bool checked) {
  const auto found = items_.find(item_id);
  // An id that is unknown and one that belongs to a plain item fail alike, before the cast to a
  // check item is made.
  if (found == items_.end() || !GTK_IS_CHECK_MENU_ITEM(found->second)) {
    return Status::fail("no check item " + item_id);
  }
  GtkWidget* item = found->second;
  // Setting the mark must not count as choosing the item.
  g_signal_handler_block(item, handlers_[item]);
  // GTK emits "activate" from this call when the mark changes, the same signal a user's choice
  // gives, hence the block around it.
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), checked);
  g_signal_handler_unblock(item, handlers_[item]);
  return Status::ok();
}

Status GtkTrayPlatform::create_tray_icon(const TrayIconSpec& spec) {
  if (Status prepared = prepare_icon(spec); !prepared) return prepared;
  return show_icon();
}

Status GtkTrayPlatform::prepare_icon(const TrayIconSpec& spec) {
  if (pixbuf_) return Status::fail("the tray icon exists already");
  if (!spec.icon || spec.icon->width <= 0 || spec.icon->height <= 0 ||
      spec.icon->rgba.size() < static_cast<std::size_t>(spec.icon->width) * spec.icon->height * 4) {
    return Status::fail("tray icon image is empty");
  }
  GBytes* bytes = g_bytes_new(spec.icon->rgba.data(), spec.icon->rgba.size());
  pixbuf_ = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, spec.icon->width, spec.icon->height,
                                      spec.icon->width * 4);
  g_bytes_unref(bytes);
  if (!pixbuf_) return Status::fail("cannot make the tray icon image");
  spec_ = spec;
  spec_.icon = nullptr;  // the pixbuf holds the image from here on
  return Status::ok();
}

Status GtkTrayPlatform::show_icon() {
  if (icon_) return Status::ok();
  // An XEmbed tray exists only on an X display; on Wayland there is nothing to embed into.
  if (!is_x11_display()) return Status::ok();
  if (!pixbuf_) return Status::fail("no tray icon image");
  icon_ = gtk_status_icon_new_from_pixbuf(pixbuf_);
  if (!icon_) return Status::fail("cannot create the tray icon");
  // No gtk_status_icon_set_name: on an icon that exists already it unrealizes and re-creates the
  // icon's window while the tray host may be embedding the first one, and the host's late map of
  // it trips GDK's "thaw_toplevel_updates" assertion. The window's class stays the program's own.
  gtk_status_icon_set_tooltip_text(icon_, spec_.tooltip.c_str());
  gtk_status_icon_set_title(icon_, spec_.tooltip.c_str());
  // Keyboard activation and the menu key still come as these two signals; presses do not.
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
  pressed_button_ = 0;
}

void GtkTrayPlatform::forward(const TrayEvent& event) {
  if (spec_.on_event) spec_.on_event(event);
}

void GtkTrayPlatform::on_item_activate(GtkMenuItem* item, gpointer data) {
  auto* self = static_cast<GtkTrayPlatform*>(data);
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
  if (id && self->spec_.on_menu_item) self->spec_.on_menu_item(id);
}

void GtkTrayPlatform::left_click() {
  if (spec_.menu_on_left_click) open_menu(1, gtk_get_current_event_time());
  forward({TrayEventKind::click, TrayButton::left, ButtonPhase::released});
}

void GtkTrayPlatform::open_menu(guint button, guint32 time) {
  if (menu_ && icon_) {
    gtk_menu_popup(GTK_MENU(menu_), nullptr, nullptr, gtk_status_icon_position_menu, icon_, button, time);
  }
}

bool GtkTrayPlatform::over_icon(const GdkEventButton* event) const {
  GdkRectangle area{};
  if (!icon_ || !gtk_status_icon_get_geometry(icon_, nullptr, &area, nullptr)) return false;
  return event->x_root >= area.x && event->x_root < area.x + area.width && event->y_root >= area.y &&
         event->y_root < area.y + area.height;
}

void GtkTrayPlatform::on_activate(GtkStatusIcon*, gpointer data) { static_cast<GtkTrayPlatform*>(data)->left_click(); }

void GtkTrayPlatform::on_popup_menu(GtkStatusIcon*, guint button, guint time, gpointer data) {
  auto* self = static_cast<GtkTrayPlatform*>(data);
  self->open_menu(button, time);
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

// Handled here, so GTK does not toggle or open the menu on the press as it would by itself.
gboolean GtkTrayPlatform::on_button_press(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkTrayPlatform*>(data);
  if (event->type == GDK_2BUTTON_PRESS) {
    self->forward({TrayEventKind::double_click, button_of(event->button), ButtonPhase::none});
  } else if (event->type == GDK_BUTTON_PRESS) {
    self->pressed_button_ = event->button;
    self->forward({TrayEventKind::click, button_of(event->button), ButtonPhase::pressed});
  }
  return TRUE;
}

// A release away from the icon takes the click back, as with any button.
gboolean GtkTrayPlatform::on_button_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkTrayPlatform*>(data);
  const bool click = self->pressed_button_ == event->button && self->over_icon(event);
  self->pressed_button_ = 0;
  if (!click) return TRUE;
  if (event->button == 1) {
    self->left_click();
  } else if (event->button == 3) {
    self->open_menu(event->button, event->time);
    self->forward({TrayEventKind::click, TrayButton::right, ButtonPhase::released});
  } else {
    self->forward({TrayEventKind::click, button_of(event->button), ButtonPhase::released});
  }
  return TRUE;
}

}  // namespace mossfern::shell
