// Prints the wall-clock times at which a top-level window of a given title is mapped on the X
// display and first shows a painted page: "ready" once it listens, then "mapped-unix-ms: N" and
// "painted-unix-ms: N", and exits. Painted means the window's pixels, read after one of its
// damage reports, hold at least three colours: a window that is still blank (cleared to one
// colour, or a page background without its text) does not count. The start-up benchmark uses it
// on the widget and on the bare web view alike, without touching either program.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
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

bool painted(Display* display, Window window) {
  XWindowAttributes shape{};
  if (!XGetWindowAttributes(display, window, &shape) || shape.width <= 0 || shape.height <= 0) return false;
  XImage* image = XGetImage(display, window, 0, 0, shape.width, shape.height, AllPlanes, ZPixmap);
  if (!image) return false;
  std::set<unsigned long> colours;
  for (int y = 0; y < shape.height && colours.size() < 3; y += 2) {
    for (int x = 0; x < shape.width && colours.size() < 3; x += 2) colours.insert(XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  return colours.size() >= 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TITLE\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  int damage_event = 0, damage_error = 0;
  if (!display || !XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "cannot open the display or it has no damage reports\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  Window shown = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (!shown) {
      if (event.type != MapNotify || title_of(display, event.xmap.window) != argv[1]) continue;
      shown = event.xmap.window;
      std::printf("mapped-unix-ms: %lld\n", unix_ms());
      std::fflush(stdout);
      XDamageCreate(display, shown, XDamageReportNonEmpty);
      XSync(display, False);
      if (!painted(display, shown)) continue;
    } else {
      if (event.type != damage_event + XDamageNotify) continue;
      XDamageSubtract(display, reinterpret_cast<XDamageNotifyEvent*>(&event)->damage, None, None);
      if (!painted(display, shown)) continue;
    }
    std::printf("painted-unix-ms: %lld\n", unix_ms());
    std::fflush(stdout);
    break;
  }
  XCloseDisplay(display);
  return 0;
}
