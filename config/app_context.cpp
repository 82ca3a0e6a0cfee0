/*
 * Gathers the settings, page, icon, package data and page permissions into one context. Settings,
 * package data and permissions can each fail, and the first error ends the assembly; a missing
 * icon does not, as its field is optional.
 */
#include "app_context.hpp"

#include <utility>

namespace mossfern {

Outcome<AppContext> build_app_context(PageAssets assets) {
  AppContext context;
  auto config = make_app_config();
  if (!config) return Outcome<AppContext>::fail(config.error());
  context.config = std::move(config).value();
  context.assets = std::move(assets);
  context.default_window_icon = load_default_window_icon();
  auto package = make_package_info();
  if (!package) return Outcome<AppContext>::fail(package.error());
  context.package = std::move(package).value();
  auto permissions = build_page_permissions();
  if (!permissions) return Outcome<AppContext>::fail(permissions.error());
  context.permissions = std::move(permissions).value();
  return Outcome<AppContext>::ok(std::move(context));
}

}  // namespace mossfern
