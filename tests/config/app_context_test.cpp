/*
 * Builds the whole application context around the fixture page, checks that each part arrived in
 * it, and then serves the start page from it to show that settings and page files work together.
 */
#include <gtest/gtest.h>

#include "app_context.hpp"
#include "fixture_page_assets.hpp"
#include "page_server.hpp"

namespace mossfern {
namespace {

TEST(AppContext, AssemblesSettingsIconPageAndPermissions) {
  auto context = build_app_context(fixture::fixture_page_assets());
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->config.product_name, "Mossfern");
  ASSERT_NE(find_window(context->config, "main"), nullptr);
  EXPECT_EQ(context->package.description, "Mossfern - pet care calendar widget");
  ASSERT_TRUE(context->default_window_icon);
  EXPECT_EQ(context->default_window_icon->width, 32u);
  // 32 by 32 pixels at four bytes each, 4096 bytes.
  EXPECT_EQ(context->default_window_icon->rgba.size(), 32u * 32u * 4u);
  EXPECT_EQ(context->permissions.grants.size(), 125u);
  EXPECT_TRUE(is_allowed(context->permissions, "window|start_dragging", "main", true));

  auto start = serve_page_request(context.value(), "/");
  ASSERT_TRUE(start) << start.error();
  // The hashes belong to the fixture's scripts, so a change to those scripts changes this text.
  EXPECT_EQ(*start->content_security_policy,
            context->config.content_security_policy +
                "; script-src 'self' 'sha256-F4r6jIeuq8lzHBxEZskk6rNaL6BCPd5qILvh3XZo2t8=' "
                "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}

}  // namespace
}  // namespace mossfern
