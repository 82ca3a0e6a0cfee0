/*
 * Checks how addresses are split into an origin, which decides whether an address belongs to the
 * page, and a request path, which names the file wanted.
 */
#include "page_origin.hpp"

#include <gtest/gtest.h>

namespace mossfern::shell {
namespace {

TEST(PageOrigin, OriginsOfAddresses) {
  // Scheme and host are lowered and a port is kept. User information, an empty host or a scheme
  // starting with a digit gives no origin at all, so such an address can never equal the page's.
  const struct {
    const char* uri;
    std::optional<std::string> origin;
  } cases[] = {
      {"mossfern://app/index.html", "mossfern://app"},
      {"mossfern://app", "mossfern://app"},
      {"MossFern://APP/x?y#z", "mossfern://app"},
      {"http://localhost:1420/", "http://localhost:1420"},
      {"mossfern://app@evil/", std::nullopt},
      {"about:blank", std::nullopt},
      {"data:text/html,hi", std::nullopt},
      {"mossfern:///index.html", std::nullopt},
      {"1x://app/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(origin_of(c.uri), c.origin) << c.uri;
  EXPECT_TRUE(is_page_address(page_address("index.html")));
  // A leading slash is accepted and not doubled.
  EXPECT_EQ(page_address("/index.html"), "mossfern://app/index.html");
  // The port belongs to the origin, so adding one makes it a different address.
  EXPECT_FALSE(is_page_address("mossfern://app:80/index.html"));
}

TEST(PageOrigin, RequestPathsStayEncodedAndLoseQueryAndFragment) {
  const struct {
    const char* uri;
    const char* path;
  } cases[] = {
      {"mossfern://app/assets/a%20b.js?v=1", "/assets/a%20b.js"},
      {"mossfern://app", "/"},
      {"mossfern://app/#top", "/"},
      {"mossfern://app/guide/", "/guide/"},
  };
  // The %20 is left undecoded, and an address without a path asks for the root.
  for (const auto& c : cases) EXPECT_EQ(request_path_of(c.uri), c.path) << c.uri;
}

}  // namespace
}  // namespace mossfern::shell
