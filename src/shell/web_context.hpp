#pragma once
// The web context of the page: persistent storage under the user's data and cache folders,
// the page scheme answered from the compiled-in page files, and, only when asked for at start,
// remote automation for WebDriver sessions.
#include <webkit2/webkit2.h>

#include <functional>

#include "app_context.hpp"

namespace mossfern::shell {

struct WebContextOptions {
  bool automation = false;
  std::string product_name;
  std::string version;
  // The web view a WebDriver session drives (window "main"'s), or null while there is none.
  std::function<WebKitWebView*()> automation_view;
};

// The context keeps a pointer to `context`, which must outlive it.
WebKitWebContext* create_web_context(const AppContext& context, WebContextOptions options);

}  // namespace mossfern::shell
