// The yardstick for the widget's start-up and memory: a plain GTK3 window of the widget's size
// holding one WebKitGTK view that loads a one-line page. With the view's load finished, the
// wall-clock time goes to standard error as "loaded-unix-ms: N"; the window then stays open until
// it is killed.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::fprintf(stderr, "loaded-unix-ms: %lld\n", static_cast<long long>(g_get_real_time() / 1000));
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // WebKit's sandbox refuses the superuser; only then is it switched off.
  if (geteuid() == 0) setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare webview");
  gtk_window_set_default_size(GTK_WINDOW(window), 640, 440);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><p>bare</p>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
