#pragma once
// The XEmbed tray on GTK: a GtkStatusIcon with a GtkMenu, as the tray logic asks for them. A
// click counts on the button's release over the icon, after a press on it: a left release is
// the click the tray logic toggles on, a right release opens the menu.
#include <gtk/gtk.h>

#include <map>
#include <string>

#include "tray_platform.hpp"

namespace mossfern::shell {

class GtkTrayPlatform final : public TrayPlatform {
 public:
  GtkTrayPlatform() = default;
  ~GtkTrayPlatform() override;
  GtkTrayPlatform(const GtkTrayPlatform&) = delete;
  GtkTrayPlatform& operator=(const GtkTrayPlatform&) = delete;

  Status create_menu(const std::vector<MenuEntry>& entries) override;
  Status set_checked(const std::string& item_id, bool checked) override;
  // `prepare_icon`, then `show_icon`.
  Status create_tray_icon(const TrayIconSpec& spec) override;

  // Takes the icon's image, tooltip and handlers without putting anything in the tray.
  Status prepare_icon(const TrayIconSpec& spec);
  // Puts the prepared icon into the tray (again, after `remove_icon`).
  Status show_icon();
  // The icon leaves the tray (exit clean-up, or another tray took over); `show_icon` brings it back.
  void remove_icon();
  bool icon_shown() const { return icon_ != nullptr; }

 private:
  static void on_item_activate(GtkMenuItem* item, gpointer self);
  static void on_activate(GtkStatusIcon*, gpointer self);
  static void on_popup_menu(GtkStatusIcon*, guint button, guint time, gpointer self);
  static gboolean on_button_press(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  static gboolean on_button_release(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  void forward(const TrayEvent& event);
  void left_click();
  void open_menu(guint button, guint32 time);
  bool over_icon(const GdkEventButton* event) const;

  GtkWidget* menu_ = nullptr;
  std::map<std::string, GtkWidget*> items_;
  std::map<GtkWidget*, gulong> handlers_;
  GdkPixbuf* pixbuf_ = nullptr;
  GtkStatusIcon* icon_ = nullptr;
  guint pressed_button_ = 0;  // the button pressed on the icon and not yet released
  TrayIconSpec spec_;
};

}  // namespace mossfern::shell
