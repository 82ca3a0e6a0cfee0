/*
 * Supplies the compiled-in page to the overload that assembles the context.
 */
#include "app_context.hpp"
#include "built_page_assets.hpp"

namespace mossfern {

Outcome<AppContext> build_app_context() { return build_app_context(built_page_assets()); }

}  // namespace mossfern
