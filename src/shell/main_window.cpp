/*
 * Wraps a GTK toplevel around the web view and keeps the state that GTK cannot be asked for: the
 * wanted keep-above setting, the last mouse press and whether a hidden window should stay hidden.
 * The constructor applies the definition and realises the window without mapping it. Signal
 * handlers then feed last_position_ and last_press_, which the move callback and start_dragging
 * rely on. show and set_focus act at once and end a hold, while the variants for the page do
 * nothing during one.
 */
#include "main_window.hpp"

namespace mossfern::shell {

GdkPixbuf* pixbuf_from_rgba(const RgbaImage& image) {
  // Needs four bytes per pixel, 4096 for a 32 by 32 image. The product is formed in size_t so that
  // large dimensions do not wrap in a narrower type.
  if (image.width == 0 || image.height == 0 || image.rgba.size() < std::size_t{image.width} * image.height * 4) {
    return nullptr;
  }
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                static_cast<int>(image.height), static_cast<int>(image.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

MainWindow::MainWindow(const WindowDefinition& definition, WebKitWebView* view, const std::optional<RgbaImage>& icon)
    : window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))), view_(WEBKIT_WEB_VIEW(g_object_ref_sink(view))) {
  // GTK owns a toplevel itself and lets go of it on destroy; this extra reference keeps window_
  // valid until the destructor releases it.
  g_object_ref_sink(window_);
  gtk_window_set_title(window_, definition.title.c_str());
  gtk_window_set_decorated(window_, definition.decorations);
  gtk_window_set_skip_taskbar_hint(window_, definition.skip_taskbar);
  gtk_window_set_skip_pager_hint(window_, definition.skip_taskbar);
  gtk_window_set_accept_focus(window_, definition.focusable);
  gtk_window_set_focus_on_map(window_, definition.focus);
  gtk_window_set_deletable(window_, definition.closable);
  keep_above_ = definition.always_on_top;
  gtk_window_set_keep_above(window_, keep_above_);
  gtk_window_set_keep_below(window_, definition.always_on_bottom);

  const int width = static_cast<int>(definition.width);
  const int height = static_cast<int>(definition.height);
  gtk_window_set_default_size(window_, width, height);
  // A window that is not resizable takes its content's requested size and ignores the default
  // size, so the view must ask for the size too. For a resizable window the request acts as a
  // minimum.
  gtk_widget_set_size_request(GTK_WIDGET(view_), width, height);
  gtk_window_set_resizable(window_, definition.resizable);

  if (definition.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window_));
    // The visual has to be chosen before the window is realised at the end of the constructor.
    // Without an RGBA visual the default one stays.
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(window_), visual);
    // Stops GTK from painting the theme's background behind the page; the view's own background is
    // cleared separately below.
    gtk_widget_set_app_paintable(GTK_WIDGET(window_), TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  }
  if (icon) {
    if (GdkPixbuf* pixbuf = pixbuf_from_rgba(*icon)) {
      gtk_window_set_icon(window_, pixbuf);
      // The window holds its own reference to the icon by now.
      g_object_unref(pixbuf);
    }
  }

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button_release), this);
  // Realised but unmapped: monitors and positions can be asked before the page shows it.
  gtk_widget_realize(GTK_WIDGET(window_));
}

MainWindow::~MainWindow() {
  // The handlers go first, so that destroying the widgets cannot call into an object that is being
  // torn down. Destroy then breaks up the widget tree, and the two references taken in the
  // constructor are dropped last.
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_widget_destroy(GTK_WIDGET(window_));
  g_object_unref(window_);
  g_object_unref(view_);
}

// A close request from the system must not leave a tray program without its window: the
// window only hides, as the page's own hide button does.
gboolean MainWindow::on_delete(GtkWidget* widget, GdkEvent*, gpointer) {
  gtk_widget_hide(widget);
  // TRUE ends the handling here; GTK's default would destroy the window.
  return TRUE;
}

gboolean MainWindow::on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  int x = 0, y = 0;
  // Asks the window instead of using the event's coordinates, so the callback gets the same kind
  // of position as frame() reports.
  gtk_window_get_position(self->window_, &x, &y);
  const std::pair<int, int> now{x, y};
  // Configure events also come for size changes, which are filtered out here. The first event is
  // reported, since last_position_ is still empty.
  if (self->last_position_ != now) {
    self->last_position_ = now;
    if (self->moved_) self->moved_(x, y);
  }
  return FALSE;
}

gboolean MainWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // The additional events GDK sends for double and triple clicks are skipped. Root coordinates are
  // kept because that is what a move-drag takes.
  if (event->type == GDK_BUTTON_PRESS) {
    self->last_press_ = Press{event->button, static_cast<int>(event->x_root), static_cast<int>(event->y_root),
                              event->time};
  }
  return FALSE;
}

gboolean MainWindow::on_button_release(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Only the remembered button ends the press: with button 1 held, a release of button 3 leaves
  // the drag possible.
  if (self->last_press_ && self->last_press_->button == event->button) self->last_press_.reset();
  return FALSE;
}

Outcome<bool> MainWindow::is_visible() { return Outcome<bool>::ok(gtk_widget_get_visible(GTK_WIDGET(window_))); }

Status MainWindow::hide() {
  gtk_widget_hide(GTK_WIDGET(window_));
  return Status::ok();
}

Status MainWindow::show() {
  // A show from outside the page ends the hold, so later requests from the page work again.
  hold_hidden_ = false;
  shown_once_ = true;
  gtk_widget_show(GTK_WIDGET(window_));
  // The window manager may drop the hint while the window was unmapped.
  gtk_window_set_keep_above(window_, keep_above_);
  return Status::ok();
}

Status MainWindow::unminimize() {
  gtk_window_deiconify(window_);
  return Status::ok();
}

Status MainWindow::set_focus() {
  hold_hidden_ = false;
  shown_once_ = true;
  // Presenting also shows a hidden window, which is why the flags are set as in show().
  gtk_window_present(window_);
  return Status::ok();
}

// A held-back request still reports success, so the page cannot tell that the window stayed
// hidden.
Status MainWindow::show_for_page() { return hold_hidden_ ? Status::ok() : show(); }

Status MainWindow::focus_for_page() { return hold_hidden_ ? Status::ok() : set_focus(); }

// A window that was never shown is the first start's: its page must still be able to show it.
void MainWindow::keep_shown_state_through_reload() {
  // Shown earlier and hidden now gives true; a visible window or one never shown gives false.
  hold_hidden_ = shown_once_ && !gtk_widget_get_visible(GTK_WIDGET(window_));
}

Outcome<bool> MainWindow::is_always_on_top() { return Outcome<bool>::ok(keep_above_); }

Status MainWindow::set_always_on_top(bool on) {
  // Remembered for is_always_on_top and for show(), which applies it again.
  keep_above_ = on;
  gtk_window_set_keep_above(window_, on);
  return Status::ok();
}

int MainWindow::scale_factor() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }

Rect MainWindow::frame() const {
  Rect rect;
  gtk_window_get_position(window_, &rect.x, &rect.y);
  gtk_window_get_size(window_, &rect.width, &rect.height);
  return rect;
}

Status MainWindow::move_to(int logical_x, int logical_y) {
  gtk_window_move(window_, logical_x, logical_y);
  return Status::ok();
}

Status MainWindow::start_dragging() {
  if (!last_press_) return Status::fail("no mouse press to drag from");
  gtk_window_begin_move_drag(window_, static_cast<int>(last_press_->button), last_press_->root_x,
                             last_press_->root_y, last_press_->time);
  // One press serves one drag: a second call fails until the next button press.
  last_press_.reset();
  return Status::ok();
}

}  // namespace mossfern::shell
