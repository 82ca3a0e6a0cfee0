/*
 * Registers the window operations the page can call and turns their outcomes into answers. A
 * static table pairs each name with a handler that takes the main window and the JSON arguments
 * and returns JSON. Handlers report failure by throwing, mostly through done and take, and the
 * wrapper made in register_window_operations turns the exception into a rejection. Positions and
 * sizes leave through helpers given the scale factor, while incoming coordinates are converted to
 * logical pixels first.
 */
#include <optional>

#include "call_args.hpp"
#include "shell_services.hpp"
#include "shell.hpp"

namespace mossfern::shell {

namespace {

using Handler = std::function<Json(MainWindow&, const Json&)>;

// The index is passed to monitor_name along with the maker and model. The rectangle is reused, so
// the geometry must be copied out before the work area overwrites it.
MonitorInfo describe(GdkMonitor* monitor, int index) {
  MonitorInfo info;
  info.name = monitor_name(gdk_monitor_get_manufacturer(monitor), gdk_monitor_get_model(monitor), index);
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  info.geometry = {area.x, area.y, area.width, area.height};
  gdk_monitor_get_workarea(monitor, &area);
  info.work_area = {area.x, area.y, area.width, area.height};
  info.scale = gdk_monitor_get_scale_factor(monitor);
  return info;
}

// GDK monitors are matched by pointer. A monitor that is not in the list gets index 0, so the
// result does not prove that it was found.
int index_of(GdkDisplay* display, GdkMonitor* monitor) {
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    if (gdk_display_get_monitor(display, i) == monitor) return i;
  }
  return 0;
}

std::optional<MonitorInfo> describe_optional(GdkDisplay* display, GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  return describe(monitor, index_of(display, monitor));
}

GdkDisplay* display_of(MainWindow& window) { return gtk_widget_get_display(GTK_WIDGET(window.gtk_window())); }

// A window that is not realized has no GdkWindow yet. The monitor is then chosen by the top left
// corner of the stored frame.
GdkMonitor* current_monitor(MainWindow& window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window.gtk_window()));
  GdkDisplay* display = display_of(window);
  if (gdk) return gdk_display_get_monitor_at_window(display, gdk);
  const Rect frame = window.frame();
  return gdk_display_get_monitor_at_point(display, frame.x, frame.y);
}

// A display may name no primary monitor; the first one stands in for it. The result is null only
// when there is no monitor to fall back on.
GdkMonitor* primary_monitor(GdkDisplay* display) {
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  if (!primary && gdk_display_get_n_monitors(display) > 0) primary = gdk_display_get_monitor(display, 0);
  return primary;
}

// A window without a GdkWindow reports false for whichever flag is asked.
bool window_state(MainWindow& window, GdkWindowState flag) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window.gtk_window()));
  return gdk && (gdk_window_get_state(gdk) & flag) != 0;
}

// Lets a handler return a Status as its answer: success becomes JSON null, failure an exception
// carrying the error text.
Json done(const Status& status) {
  if (!status) throw std::runtime_error(status.error());
  return nullptr;
}

// Unwraps a value or throws its error text, so handlers can chain calls without checking each
// step.
template <class T>
T take(Outcome<T> value) {
  if (!value) throw std::invalid_argument(value.error());
  return std::move(value).value();
}

// A coordinate of the page (physical pixels) in the toolkit's logical pixels.
int logical_argument(const Json& args, const char* key, int scale) {
  // Two failures end here as exceptions: take throws when the number cannot be had from the
  // arguments, and an empty conversion result is reported as out of range with the key's name.
  const auto logical = logical_coordinate(take(required_number(args, key)), scale);
  if (!logical) throw std::invalid_argument(std::string("key ") + key + " is out of range");
  return *logical;
}

// Built on the first call and kept for the life of the process. Outer and inner position both read
// the same frame, as do outer and inner size, so each pair gives equal answers. Maximizable
// follows the resizable flag, minimizable is a constant true, and the theme is answered with null.
const std::vector<std::pair<const char*, Handler>>& window_operations() {
  static const std::vector<std::pair<const char*, Handler>> operations = {
      {"window|current", [](MainWindow&, const Json&) { return Json{{"label", kMainWindowLabel}}; }},
      {"window|scale_factor", [](MainWindow& w, const Json&) { return Json(static_cast<double>(w.scale_factor())); }},
      {"window|outer_position",
       [](MainWindow& w, const Json&) { const Rect f = w.frame(); return physical_position(f.x, f.y, w.scale_factor()); }},
      {"window|inner_position",
       [](MainWindow& w, const Json&) { const Rect f = w.frame(); return physical_position(f.x, f.y, w.scale_factor()); }},
      {"window|outer_size",
       [](MainWindow& w, const Json&) { const Rect f = w.frame(); return physical_size(f.width, f.height, w.scale_factor()); }},
      {"window|inner_size",
       [](MainWindow& w, const Json&) { const Rect f = w.frame(); return physical_size(f.width, f.height, w.scale_factor()); }},
      {"window|is_visible", [](MainWindow& w, const Json&) { return Json(take(w.is_visible())); }},
      {"window|is_always_on_top", [](MainWindow& w, const Json&) { return Json(take(w.is_always_on_top())); }},
      {"window|is_focused", [](MainWindow& w, const Json&) { return Json(gtk_window_is_active(w.gtk_window()) != 0); }},
      {"window|is_decorated", [](MainWindow& w, const Json&) { return Json(gtk_window_get_decorated(w.gtk_window()) != 0); }},
      {"window|is_resizable", [](MainWindow& w, const Json&) { return Json(gtk_window_get_resizable(w.gtk_window()) != 0); }},
      {"window|is_maximizable", [](MainWindow& w, const Json&) { return Json(gtk_window_get_resizable(w.gtk_window()) != 0); }},
      {"window|is_minimizable", [](MainWindow&, const Json&) { return Json(true); }},
      {"window|is_closable", [](MainWindow& w, const Json&) { return Json(gtk_window_get_deletable(w.gtk_window()) != 0); }},
      {"window|is_enabled", [](MainWindow& w, const Json&) { return Json(gtk_widget_get_sensitive(GTK_WIDGET(w.gtk_window())) != 0); }},
      {"window|is_fullscreen", [](MainWindow& w, const Json&) { return Json(window_state(w, GDK_WINDOW_STATE_FULLSCREEN)); }},
      {"window|is_minimized", [](MainWindow& w, const Json&) { return Json(window_state(w, GDK_WINDOW_STATE_ICONIFIED)); }},
      {"window|is_maximized", [](MainWindow& w, const Json&) { return Json(window_state(w, GDK_WINDOW_STATE_MAXIMIZED)); }},
      {"window|title", [](MainWindow& w, const Json&) {
         // GTK returns null for a window without a title, and the page gets an empty string
         // instead.
         const char* title = gtk_window_get_title(w.gtk_window());
         return Json(title ? title : "");
       }},
      {"window|theme", [](MainWindow&, const Json&) { return Json(nullptr); }},
      {"window|current_monitor", [](MainWindow& w, const Json&) {
         return monitor_json(describe_optional(display_of(w), current_monitor(w)));
       }},
      {"window|primary_monitor", [](MainWindow& w, const Json&) {
         GdkDisplay* display = display_of(w);
         // The display is fetched once because the monitor and its index must come from the same
         // one.
         return monitor_json(describe_optional(display, primary_monitor(display)));
       }},
      {"window|monitor_from_point", [](MainWindow& w, const Json& args) {
         GdkDisplay* display = display_of(w);
         const int scale = w.scale_factor();
         // The point is converted with the main window's scale, whichever monitor it falls on.
         const int x = logical_argument(args, "x", scale);
         const int y = logical_argument(args, "y", scale);
         return monitor_json(describe_optional(display, gdk_display_get_monitor_at_point(display, x, y)));
       }},
      {"window|available_monitors", [](MainWindow& w, const Json&) {
         GdkDisplay* display = display_of(w);
         Json list = Json::array();
         const int count = gdk_display_get_n_monitors(display);
         // The loop index is handed on directly, so no search through index_of is needed. The list
         // keeps GDK's order and is empty when there are no monitors.
         for (int i = 0; i < count; ++i) list.push_back(monitor_json(describe(gdk_display_get_monitor(display, i), i)));
         return list;
       }},
      {"window|cursor_position", [](MainWindow& w, const Json&) {
         GdkSeat* seat = gdk_display_get_default_seat(display_of(w));
         // Without a seat the position stays at 0, 0 and is answered as such rather than as an
         // error.
         int x = 0, y = 0;
         if (seat) gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
         return physical_position(x, y, w.scale_factor());
       }},
      {"window|show", [](MainWindow& w, const Json&) { return done(w.show_for_page()); }},
      {"window|hide", [](MainWindow& w, const Json&) { return done(w.hide()); }},
      {"window|set_focus", [](MainWindow& w, const Json&) { return done(w.focus_for_page()); }},
      {"window|set_always_on_top", [](MainWindow& w, const Json& args) {
         // The key "alwaysOnTop" wins when both are present, and "value" is read only in its
         // absence. True is passed as the fallback in either case, and a failed read is thrown by
         // take before the window is touched.
         const auto on = args.contains("alwaysOnTop") ? optional_flag(args, "alwaysOnTop", true)
                                                       : optional_flag(args, "value", true);
         return done(w.set_always_on_top(take(on)));
       }},
      {"window|set_position", [](MainWindow& w, const Json& args) {
         const int scale = w.scale_factor();
         // Both coordinates are read before the move, so a bad y leaves the window where it was
         // even if x was fine.
         const int x = logical_argument(args, "x", scale);
         const int y = logical_argument(args, "y", scale);
         return done(w.move_to(x, y));
       }},
      {"window|start_dragging", [](MainWindow& w, const Json&) { return done(w.start_dragging()); }},
  };
  return operations;
}

}  // namespace

// Gives a Status directly to a responder, for callers that do not go through the handlers'
// exceptions.
void answer(const std::shared_ptr<Responder>& responder, const Status& status) {
  if (status) responder->resolve(nullptr);
  else responder->reject(status.error());
}

// Each closure copies its handler but holds the shell by reference, so the shell must outlive the
// operations added to its router.
void register_window_operations(Shell& shell) {
  for (const auto& [name, handler] : window_operations()) {
    shell.router().add_operation(
        name, [&shell, handler = handler](const Json& args, const std::shared_ptr<Responder>& responder) {
          // Looked up on every call, not at registration, so operations can be registered before
          // the window exists.
          MainWindow* window = shell.main();
          if (!window) {
            responder->reject("window main is not created yet");
            return;
          }
          // The handler runs before resolve is entered, so when it throws the responder has not
          // been resolved and can still be rejected.
          try {
            responder->resolve(handler(*window, args));
          } catch (const std::exception& error) {
            responder->reject(error.what());
          }
        });
  }
}

}  // namespace mossfern::shell
