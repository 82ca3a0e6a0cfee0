#include "app_context.hpp"

namespace mossfern {

Outcome<AppContext> build_app_context(PageAssets assets) {
  auto config = make_app_config();
  if (!config) return Outcome<AppContext>::fail(config.error());
  auto package = make_package_info();
  if (!package) return Outcome<AppContext>::fail(package.error());
  auto permissions = build_page_permissions();
  if (!permissions) return Outcome<AppContext>::fail(permissions.error());
  AppContext context;
  context.config = std::move(config).value();
  context.assets = assets;
  context.default_window_icon = load_default_window_icon();
  context.package = std::move(package).value();
  context.permissions = std::move(permissions).value();
  return Outcome<AppContext>::ok(std::move(context));
}

}  // namespace mossfern
