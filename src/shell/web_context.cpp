/*
 * Builds the WebKit context the page runs in and answers requests for its scheme from memory.
 * create_web_context allocates one ContextState and hands its pointer as user data to the
 * callbacks, so they all read the same options and AppContext. A page request enters
 * on_page_request and is finished exactly once, with an error or with the answer from
 * serve_page_request. With automation on, a starting session passes through on_automation_started,
 * which in turn connects on_create_web_view to that session.
 */
#include "web_context.hpp"

#include <libsoup/soup.h>

#include <cstdio>
#include <string>

#include "page_origin.hpp"
#include "page_server.hpp"
#include "xdg_path_service.hpp"

namespace mossfern::shell {

namespace {

// Owned by the web context through its object data; `context` is only borrowed.
struct ContextState {
  const AppContext* context;
  WebContextOptions options;
};

// WebKit does not take over the GError, so it is freed here. Every refusal carries the same code;
// only the message tells them apart.
void finish_with_error(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void on_page_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* state = static_cast<const ContextState*>(data);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_page_address(uri)) {
    finish_with_error(request, "unknown page address: " + uri);
    return;
  }
  auto answer = serve_page_request(*state->context, request_path_of(uri));
  if (!answer) {
    finish_with_error(request, answer.error());
    return;
  }
  // The body moves to the heap because WebKit may read the stream after this function has
  // returned. GBytes points into the vector without copying, and its free function deletes the
  // vector when the last reference goes.
  auto* body = new std::vector<std::uint8_t>(std::move(answer.value().body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer owned) { delete static_cast<std::vector<std::uint8_t>*>(owned); },
      body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, answer->media_type.c_str());
  // The headers need no unref below: webkit_uri_scheme_response_set_http_headers takes ownership
  // of them.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer->media_type.c_str());
  if (answer->content_security_policy) {
    soup_message_headers_append(headers, kContentSecurityPolicyHeader, answer->content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These drop only the local references; the request, response and stream hold their own for as
  // long as they need them.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  const auto* state = static_cast<const ContextState*>(data);
  // An empty std::function would throw when called, so an unset option answers null.
  return state->options.automation_view ? state->options.automation_view() : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const auto* state = static_cast<const ContextState*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, state->options.product_name.c_str());
  // Parts that sscanf does not reach stay 0: "1.4" is announced as 1.4.0, and a text with no
  // leading number as 0.0.0.
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(state->options.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

std::string below(const char* base, const std::string& identifier) {
  return std::string(base) + "/" + identifier + "/webkit";
}

}  // namespace

WebKitWebContext* create_web_context(const AppContext& context, WebContextOptions options) {
  // `options` is moved from here, so later code reads state->options instead.
  auto* state = new ContextState{&context, std::move(options)};
  // Persistent: the page keeps its reminder bookkeeping in local storage.
  const std::string identifier = context.config.identifier.empty() ? kAppIdentifier : context.config.identifier;
  const auto data_dir = below(g_get_user_data_dir(), identifier);
  const auto cache_dir = below(g_get_user_cache_dir(), identifier);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                                   "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // Ties the state's life to the context's: it is deleted when the context is finalized.
  g_object_set_data_full(G_OBJECT(web), "mossfern-context-state", state,
                         [](gpointer owned) { delete static_cast<ContextState*>(owned); });

  // The page is Vietnamese whatever the process locale (often C): its date fields and the
  // engine's own formats follow the view's language, not LANG.
  const gchar* const languages[] = {"vi-VN", nullptr};
  webkit_web_context_set_preferred_languages(web, languages);

  const std::string scheme(kPageScheme);
  // The destroy notify stays null because the object data already deletes the state; a second
  // deleter would free it twice.
  webkit_web_context_register_uri_scheme(web, scheme.c_str(), on_page_request, state, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
  // Secure keeps the scheme from counting as mixed content; CORS-enabled lets cross-origin
  // requests to it go through CORS checks.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  if (state->options.automation) {
    webkit_web_context_set_automation_allowed(web, TRUE);
    g_signal_connect(web, "automation-started", G_CALLBACK(on_automation_started), state);
  }
  return web;
}

}  // namespace mossfern::shell
