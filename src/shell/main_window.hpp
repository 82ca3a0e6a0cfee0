#pragma once
// Window "main": a GTK window holding the page's web view, made from the window definition.
// The toolkit cannot report "keep above" without a window manager, so the requested state is
// remembered here and answered from that.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>

#include "app_config.hpp"
#include "monitor_json.hpp"
#include "mossfern/app_handle.hpp"
#include "window_icon.hpp"

namespace mossfern::shell {

class MainWindow final : public Window {
 public:
  // Takes a reference on the web view; the window is created hidden.
  MainWindow(const WindowDefinition& definition, WebKitWebView* view, const std::optional<RgbaImage>& icon);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }

  Outcome<bool> is_visible() override;
  Status hide() override;
  Status show() override;
  Status unminimize() override;
  Status set_focus() override;
  Outcome<bool> is_always_on_top() override;
  Status set_always_on_top(bool on) override;

  // The page's own show and focus requests. After a restart of the page in a window that the user
  // had hidden, the new page's start-up show is held back: the window stays in the tray until the
  // tray or a second start shows it (show, set_focus).
  Status show_for_page();
  Status focus_for_page();
  // Called as the page is reloaded after its web process ended.
  void keep_shown_state_through_reload();

  int scale_factor() const;
  Rect frame() const;  // logical pixels: outer position and size
  Status move_to(int logical_x, int logical_y);
  // A move-drag from the button press on the page that is still held; once the button is up
  // there is none (a drag begun then would stick the window to the pointer).
  Status start_dragging();

  // Called with the new outer position (logical pixels) whenever the window moved.
  void on_moved(std::function<void(int x, int y)> callback) { moved_ = std::move(callback); }

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_button_press(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean on_button_release(GtkWidget*, GdkEventButton*, gpointer self);

  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool keep_above_ = false;
  bool shown_once_ = false;
  bool hold_hidden_ = false;
  std::optional<std::pair<int, int>> last_position_;
  struct Press {
    guint button;
    int root_x, root_y;
    guint32 time;
  };
  std::optional<Press> last_press_;
  std::function<void(int, int)> moved_;
};

// The icon's pixels as a pixbuf (copied), or null for an empty image.
GdkPixbuf* pixbuf_from_rgba(const RgbaImage& image);

}  // namespace mossfern::shell
