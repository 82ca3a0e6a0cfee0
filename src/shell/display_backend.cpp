/*
 * Sets GDK's backend order before a display opens and reports afterwards if the display is not
 * X11.
 */
#include "display_backend.hpp"

#include <gdk/gdkx.h>

#include <cstdio>

namespace mossfern::shell {

void prefer_x11_backend() {
  if (g_getenv("GDK_BACKEND") != nullptr) return;
  // GDK tries the listed backends in order and takes the first that opens.
  gdk_set_allowed_backends("x11,wayland");
}

bool is_x11_display(GdkDisplay* display) { return display != nullptr && GDK_IS_X11_DISPLAY(display); }

void report_display_limits(GdkDisplay* display) {
  if (display == nullptr || is_x11_display(display)) return;
  std::fprintf(stderr, "%s\n", kNoX11Notice);
  std::fflush(stderr);
}

}  // namespace mossfern::shell
