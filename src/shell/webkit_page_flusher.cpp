/*
 * Runs the page's save hook and calls a completion function once, when the script settles or the
 * time limit passes, whichever is first. Both callbacks share one Flush, whose finish method lets
 * only the first of them through.
 */
#include "webkit_page_flusher.hpp"

#include <memory>

namespace mossfern::shell {

namespace {

// Shared by the script's answer and the time limit: whichever comes first calls `done`.
struct Flush {
  std::function<void()> done;
  guint timer = 0;
  void finish() {
    if (!done) return;
    // The function is moved out and cleared before it runs, so a second finish, even one made from
    // inside the call, returns at once.
    auto call = std::move(done);
    done = nullptr;
    if (timer) g_source_remove(timer);
    timer = 0;
    call();
  }
};

constexpr const char* kFlushScript =
    "if (typeof window.__mossfernFlush === 'function') { await window.__mossfernFlush(); } return true;";

void on_settled(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<Flush>> flush(static_cast<std::shared_ptr<Flush>*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) g_object_unref(value);
  if (error) g_error_free(error);  // a rejected save ends the wait all the same
  (*flush)->finish();
}

}  // namespace

WebKitPageFlusher::WebKitPageFlusher(WebKitWebView* view) : view_(WEBKIT_WEB_VIEW(g_object_ref(view))) {}

WebKitPageFlusher::~WebKitPageFlusher() { g_object_unref(view_); }

void WebKitPageFlusher::flush(std::chrono::milliseconds limit, std::function<void()> done) {
  auto flush = std::make_shared<Flush>();
  flush->done = std::move(done);
  // Each callback gets its own heap-held reference, so Flush outlives whichever of them ends
  // first.
  auto* for_timer = new std::shared_ptr<Flush>(flush);
  flush->timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(limit.count() < 0 ? 0 : limit.count()),
      [](gpointer data) -> gboolean {
        auto& pending = *static_cast<std::shared_ptr<Flush>*>(data);
        // Cleared because this source is already ending through its return value; finish must not
        // remove it as well.
        pending->timer = 0;
        pending->finish();
        return G_SOURCE_REMOVE;
      },
      for_timer, [](gpointer data) { delete static_cast<std::shared_ptr<Flush>*>(data); });
  webkit_web_view_call_async_javascript_function(view_, kFlushScript, -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_settled, new std::shared_ptr<Flush>(flush));
}

}  // namespace mossfern::shell
