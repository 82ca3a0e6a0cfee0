#pragma once
// Which of GTK's display backends the widget runs on. Its placement at the corner, the remembered
// spot, keep-above and the missing taskbar entry are requests that only an X server honours: a
// Wayland compositor places its windows itself. So an X server (XWayland in a Wayland session)
// goes first; Wayland is used only when there is none.
#include <gdk/gdk.h>

namespace mossfern::shell {

// Before the toolkit opens its display. A GDK_BACKEND the user set is left to decide.
void prefer_x11_backend();

// Whether the display is an X server's (the toolkit's default display when none is given).
bool is_x11_display(GdkDisplay* display = gdk_display_get_default());

// After it has: on any display but X11, one line on standard error says what is left undone.
void report_display_limits(GdkDisplay* display);

inline constexpr const char* kNoX11Notice =
    "mossfern: not on an X server: the window's placement and always-on-top are left to the compositor";

}  // namespace mossfern::shell
