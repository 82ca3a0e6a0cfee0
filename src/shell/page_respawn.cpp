#include "page_respawn.hpp"

#include <cstdio>

#include "page_restarts.hpp"

namespace mossfern::shell {

namespace {

struct Respawn {
  MainWindow* window;
  PageRespawnOptions options;
  PageRestarts restarts;
  guint reload_source = 0;
  bool given_up = false;  // until the user shows the window again
};

PageEnd end_of(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return PageEnd::out_of_memory;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return PageEnd::ended_by_shell;
    case WEBKIT_WEB_PROCESS_CRASHED:
    default: return PageEnd::crashed;
  }
}

// Loaded from the main loop, not from inside WebKit's own notification of the end.
gboolean reload_start_page(gpointer data) {
  auto* self = static_cast<Respawn*>(data);
  self->reload_source = 0;
  webkit_web_view_load_uri(self->window->web_view(), self->options.start_uri.c_str());
  return G_SOURCE_REMOVE;
}

void on_give_up_answer(GtkDialog* box, gint response, gpointer data) {
  auto* self = static_cast<Respawn*>(data);
  gtk_widget_destroy(GTK_WIDGET(box));
  if (response == GTK_RESPONSE_ACCEPT && self->options.quit) self->options.quit();
}

// Not modal and not run in a loop of its own: the tray and its quit keep working while it is up.
void show_give_up_box(Respawn* self) {
  GtkWidget* box =
      gtk_message_dialog_new(nullptr, GtkDialogFlags(0), GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s", kGiveUpText);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", kGiveUpDetail);
  gtk_dialog_add_buttons(GTK_DIALOG(box), kGiveUpLater, GTK_RESPONSE_CLOSE, kGiveUpQuit, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_title(GTK_WINDOW(box), "Mossfern");
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  g_signal_connect(box, "response", G_CALLBACK(on_give_up_answer), self);
  gtk_widget_show(box);
}

void on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<Respawn*>(data);
  const PageEnd end = end_of(reason);
  const AfterPageEnd after = self->restarts.on_end(end, PageRestarts::Clock::now());
  std::fprintf(stderr, "%s\n", page_end_message(end, after).c_str());
  std::fflush(stderr);
  switch (after) {
    case AfterPageEnd::reload:
      self->window->keep_shown_state_through_reload();
      if (!self->reload_source) self->reload_source = g_idle_add(reload_start_page, self);
      break;
    case AfterPageEnd::give_up:
      // No blank window left above the others.
      self->given_up = true;
      self->window->hide();
      show_give_up_box(self);
      break;
    case AfterPageEnd::nothing:
      break;
  }
}

// The user asked for the window after all (the tray or a second start): one more try at the page,
// rather than an empty window. Should it end again at once, the restart count gives up again.
void on_window_mapped(GtkWidget*, gpointer data) {
  auto* self = static_cast<Respawn*>(data);
  if (!self->given_up) return;
  self->given_up = false;
  std::fprintf(stderr, "window shown again: reloading the start page\n");
  std::fflush(stderr);
  if (!self->reload_source) self->reload_source = g_idle_add(reload_start_page, self);
}

}  // namespace

void keep_page_alive(MainWindow& window, PageRespawnOptions options) {
  auto* self = new Respawn{&window, std::move(options), {}, 0};
  WebKitWebView* view = window.web_view();
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_process_ended), self);
  g_signal_connect(window.gtk_window(), "map", G_CALLBACK(on_window_mapped), self);
  g_object_set_data_full(G_OBJECT(view), "mossfern-respawn", self, [](gpointer owned) {
    auto* respawn = static_cast<Respawn*>(owned);
    if (respawn->reload_source) g_source_remove(respawn->reload_source);
    delete respawn;
  });
}

}  // namespace mossfern::shell
