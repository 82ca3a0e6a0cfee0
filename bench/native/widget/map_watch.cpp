// Prints the wall-clock time at which a top-level window of a given title is mapped on the X
// display: "ready" once it listens, then "mapped-unix-ms: N" and exits. The start-up benchmark
// uses it to see the moment the widget's hidden window is first shown, without touching the
// program under test.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

long long unix_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string title_of(Display* display, Window window) {
  XTextProperty property{};
  std::string title;
  if (XGetWMName(display, window, &property) && property.value) {
    title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
  }
  return title;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }  // the window may be gone already

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TITLE\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MapNotify) continue;
    if (title_of(display, event.xmap.window) != argv[1]) continue;
    std::printf("mapped-unix-ms: %lld\n", unix_ms());
    std::fflush(stdout);
    break;
  }
  XCloseDisplay(display);
  return 0;
}
