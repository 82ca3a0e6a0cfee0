#include "page_view.hpp"

#include <cstdio>

#include "page_origin.hpp"

namespace mossfern::shell {

namespace {

struct ViewState {
  PageViewOptions options;
  WebKitWebView* view = nullptr;
  bool failed_load_page_pending = false;  // lets exactly our own failed-load page through
};

// The failed-load page is plain HTML at a blank address, so neither the bridge script (page
// origin only) nor the call router (which trusts the page origin only) takes it for the page.
constexpr const char* kFailedLoadAddress = "about:blank";

// Answers one call; a call dropped without an answer is rejected rather than left hanging.
class ReplyResponder final : public Responder {
 public:
  ReplyResponder(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~ReplyResponder() override {
    if (reply_) send(answer_error("the call was not answered"));
    g_object_unref(context_);
  }
  void resolve(const Json& value) override { send(answer_value(value)); }
  void reject(const std::string& error) override { send(answer_error(error)); }

 private:
  void send(const std::string& text) {
    if (!reply_) return;
    JSCValue* value = jsc_value_new_string(context_, text.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(reply_);
    reply_ = nullptr;
  }
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  auto responder = std::make_shared<ReplyResponder>(reply, jsc_value_get_context(value));
  if (!jsc_value_is_string(value)) {
    responder->reject("malformed shell call");
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  auto message = parse_bridge_message(text ? text : "");
  g_free(text);
  if (!message) {
    responder->reject(message.error());
    return TRUE;
  }
  const char* uri = state->view ? webkit_web_view_get_uri(state->view) : nullptr;
  PageCaller caller{state->options.window_label, uri ? uri : "", message->token == state->options.bridge_token};
  state->options.on_call(caller, std::move(message.value()), responder);
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
      WebKitURIRequest* request = webkit_navigation_action_get_request(action);
      const char* uri = webkit_uri_request_get_uri(request);
      if (state->failed_load_page_pending && g_strcmp0(uri, kFailedLoadAddress) == 0) {
        state->failed_load_page_pending = false;
        return FALSE;
      }
      if (!allows_navigation(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// In place of the engine's own error page, which would be a document at the failed address of
// the page's origin, with the bridge in it.
gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  // A load that was replaced or stopped shows nothing, as the engine does.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    return FALSE;
  }
  std::fprintf(stderr, "mossfern: cannot load %s: %s\n", uri ? uri : "", error ? error->message : "");
  std::fflush(stderr);
  // Our own page failing leaves the view empty rather than trying it again and again.
  if (g_strcmp0(uri, kFailedLoadAddress) == 0) return TRUE;
  state->failed_load_page_pending = true;
  const auto page = failed_load_page(state->options.start_uri);
  webkit_web_view_load_html(view, page.c_str(), kFailedLoadAddress);
  return TRUE;
}

void on_script_box_response(GtkDialog* box, gint response, gpointer data) {
  auto* dialog = static_cast<WebKitScriptDialog*>(data);
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, response == GTK_RESPONSE_OK);
  }
  webkit_script_dialog_close(dialog);
  webkit_script_dialog_unref(dialog);
  gtk_widget_destroy(GTK_WIDGET(box));
}

// The page's alert and confirm boxes are the shell's message boxes, as "dialog|message" shows
// them, not boxes drawn inside the transparent, frameless page. The script waits until the box
// is answered; the main loop does not.
gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* parent = gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
  GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                          type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_BUTTONS_OK : GTK_BUTTONS_OK_CANCEL,
                                          "%s", webkit_script_dialog_get_message(dialog));
  if (parent) {
    if (const char* title = gtk_window_get_title(parent)) gtk_window_set_title(GTK_WINDOW(box), title);
  }
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  g_signal_connect(box, "response", G_CALLBACK(on_script_box_response), webkit_script_dialog_ref(dialog));
  gtk_widget_show(box);
  return TRUE;
}

}  // namespace

bool allows_navigation(const char* uri) { return uri && is_page_address(uri); }

std::string failed_load_page(const std::string& start_uri) {
  // The card is an element of its own: a body background would fill the transparent window's corners.
  std::string page =
      "<!doctype html><html lang=\"vi\"><head><meta charset=\"utf-8\"><title>Mossfern</title><style>"
      "body{margin:0}main{padding:24px;height:100vh;box-sizing:border-box;border-radius:16px;"
      "background:#f4f8ef;color:#2f3b2c;font:15px/1.5 sans-serif}h1{font-size:18px;margin:0 0 8px}"
      "a{color:#3d6b34}</style></head><body><main><h1>Không mở được trang này</h1>"
      "<p>Mossfern không tải được nội dung của cửa sổ. Dữ liệu chăm sóc đã lưu vẫn còn nguyên.</p>";
  // Only addresses of the page's origin, which need no escaping, become the link.
  if (is_page_address(start_uri) && start_uri.find_first_of("\"<>&") == std::string::npos) {
    page += "<p><a href=\"" + start_uri + "\">Về trang chính</a></p>";
  }
  return page + "</main></body></html>";
}

WebKitWebView* create_page_view(WebKitWebContext* context, PageViewOptions options) {
  auto* state = new ViewState{std::move(options)};
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const auto script_text = bridge_script(state->options.bridge_token);
  const std::string page_documents = std::string(kPageOrigin) + "/*";
  const gchar* const allowed[] = {page_documents.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(script_text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kBridgeHandlerName).c_str(),
                   G_CALLBACK(on_message), state);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandlerName, nullptr);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "is-controlled-by-automation",
                                            state->options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(content);
  // The page draws nothing that needs a GPU (no canvas animation, video or 3D); composited on the
  // GPU, or on WebKit's software GL stand-in where there is none, its layers only cost the web
  // process memory and the first paint time.
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  state->view = view;
  g_object_set_data_full(G_OBJECT(view), "mossfern-view-state", state,
                         [](gpointer owned) { delete static_cast<ViewState*>(owned); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), state);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), state);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
  return view;
}

}  // namespace mossfern::shell
