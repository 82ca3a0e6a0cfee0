/*
 * Checks how the app data folder is chosen, first by passing both values as arguments, then
 * through the service, which reads them from the process environment that the later tests modify.
 */
#include <gtest/gtest.h>

#include "xdg_path_service.hpp"

namespace mossfern {
namespace {

TEST(XdgPathService, UsesAnAbsoluteXdgDataHomeElseHome) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"/x/data", "/home/u", "/x/data/com.nimbrel.mossfern"},
      {std::nullopt, "/home/u", "/home/u/.local/share/com.nimbrel.mossfern"},
      {"", "/home/u", "/home/u/.local/share/com.nimbrel.mossfern"},
      {"relative/data", "/home/u", "/home/u/.local/share/com.nimbrel.mossfern"},
      {"/x/data", std::nullopt, "/x/data/com.nimbrel.mossfern"},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto dir = xdg_app_data_dir(c.xdg, c.home);
    // A failed lookup becomes nullopt, so the row with neither value compares like the rest;
    // "relative/data" with "/home/u" must yield the .local/share path.
    EXPECT_EQ(dir ? std::optional<std::string>(dir->string()) : std::nullopt, c.expected);
    if (!dir) {
      EXPECT_FALSE(dir.error().empty());
    }
  }
}

TEST(XdgPathService, ReadsTheEnvironment) {
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  auto dir = XdgPathService().app_data_dir();
  ::unsetenv("XDG_DATA_HOME");
  // ASSERT_TRUE leaves the test on failure, so the variable is unset before it.
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->string(), "/tmp/xdg-test/com.nimbrel.mossfern");
}

TEST(XdgPathService, WithoutHomeFallsBackToTheAccountsHomeFolder) {
  const char* saved = std::getenv("HOME");
  // Copied because unsetenv can invalidate getenv's pointer; afterwards saved only tells whether
  // HOME was set.
  const std::string home = saved ? saved : "";
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  auto dir = XdgPathService().app_data_dir();
  if (saved) ::setenv("HOME", home.c_str(), 1);
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_TRUE(dir->is_absolute());
  // The account's home varies by machine, so only the trailing components are compared.
  EXPECT_EQ(dir->filename(), "com.nimbrel.mossfern");
  EXPECT_EQ(dir->parent_path().filename(), "share");
}

}  // namespace
}  // namespace mossfern
