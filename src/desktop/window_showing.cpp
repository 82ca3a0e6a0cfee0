/*
 * Looks the main window up afresh for each request to show or toggle it, and does nothing when
 * there is none.
 */
#include "window_showing.hpp"

namespace mossfern {

Window* main_window(const AppHandle& app) {
  if (app.windows == nullptr) return nullptr;
  return app.windows->window(kMainWindowLabel);
}

void show_main_window(const AppHandle& app) {
  Window* window = main_window(app);
  if (window == nullptr) return;
  (void)window->unminimize();
  (void)window->show();
  (void)window->set_focus();
}

void toggle_main_window(const AppHandle& app) {
  Window* window = main_window(app);
  if (window == nullptr) return;
  Outcome<bool> visible = window->is_visible();
  // A failed query counts as hidden, so the window is shown.
  if (visible && *visible) {
    (void)window->hide();
  } else {
    show_main_window(app);
  }
}

// A second start only brings the window back; its arguments go unused.
void on_second_instance(const AppHandle& app, const std::vector<std::string>& /*args*/,
                        const std::string& /*working_folder*/) {
  show_main_window(app);
}

}  // namespace mossfern
