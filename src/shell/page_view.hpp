#pragma once
// The web view of window "main": the bridge script injected at document start in the top frame of
// the page's own documents only, the message handler that receives the page's calls, the
// navigation guard that keeps the view on the page's own origin and opens no other windows, a
// fixed page of our own (no script, no bridge) in place of the engine's error page when a load
// fails, and the page's alert and confirm boxes shown as the shell's message boxes.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "bridge_protocol.hpp"
#include "call_router.hpp"

namespace mossfern::shell {

using PageCallHandler = std::function<void(const PageCaller&, BridgeMessage, std::shared_ptr<Responder>)>;

struct PageViewOptions {
  std::string window_label;
  std::string bridge_token;
  bool automation = false;
  PageCallHandler on_call;
  std::string start_uri = {};  // where the failed-load page links back to; no link when empty
};

// A floating reference (as gtk widgets are).
WebKitWebView* create_page_view(WebKitWebContext* context, PageViewOptions options);

// Whether a navigation to this address may proceed in the page's view.
bool allows_navigation(const char* uri);

// The page shown when a load fails: a short Vietnamese text and a link back to the start page.
std::string failed_load_page(const std::string& start_uri);

}  // namespace mossfern::shell
