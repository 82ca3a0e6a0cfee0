#pragma once
// Everything the shell needs to know about the application, fixed when the program is built.
#include <optional>

#include "app_config.hpp"
#include "mossfern/outcome.hpp"
#include "page_assets.hpp"
#include "page_permissions.hpp"
#include "window_icon.hpp"

namespace mossfern {

struct AppContext {
  AppConfig config;
  PackageInfo package;
  std::optional<RgbaImage> default_window_icon;  // none when the icon could not be read
  PageAssets assets;
  PagePermissions permissions;
};

// Assembles the context around the given page; fails only when a fixed value does not parse.
Outcome<AppContext> build_app_context(PageAssets assets);

// The program's context with the page built into it (target mossfern_app_context).
Outcome<AppContext> build_app_context();

}  // namespace mossfern
