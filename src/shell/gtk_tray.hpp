#pragma once
// The tray on GTK: a GtkStatusIcon with a GtkMenu, as the tray logic asks for them.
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
  Status create_tray_icon(const TrayIconSpec& spec) override;

  // Exit clean-up: the icon leaves the tray.
  void remove_icon();

 private:
  static void on_item_activate(GtkMenuItem* item, gpointer self);
  static void on_activate(GtkStatusIcon*, gpointer self);
  static void on_popup_menu(GtkStatusIcon*, guint button, guint time, gpointer self);
  static gboolean on_button_press(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  static gboolean on_button_release(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  void forward(const TrayEvent& event);

  GtkWidget* menu_ = nullptr;
  std::map<std::string, GtkWidget*> items_;
  std::map<GtkWidget*, gulong> handlers_;
  GtkStatusIcon* icon_ = nullptr;
  TrayIconSpec spec_;
};

}  // namespace mossfern::shell
