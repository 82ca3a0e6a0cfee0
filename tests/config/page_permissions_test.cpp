/*
 * Checks which operations the page may call. The granted list is compared with fixed counts, so a
 * change to it must be repeated here. Then each grant is checked to be bound to window "main" and
 * local pages, and the built table is asked about operations that must pass and others that must
 * not. The last test covers the label patterns by which grants name windows.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "page_permissions.hpp"

namespace mossfern {
namespace {

PagePermissions permissions() {
  auto built = build_page_permissions();
  // An expectation, because GoogleTest's assertions cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(built) << built.error();
  return built.value();
}

TEST(PagePermissions, Grants125DistinctOperationsInTheServiceCounts) {
  // A name listed twice would leave the set smaller than the list.
  std::set<std::string_view> distinct(granted_operations().begin(), granted_operations().end());
  EXPECT_EQ(granted_operations().size(), 125u);
  EXPECT_EQ(distinct.size(), 125u);
  EXPECT_EQ(permissions().grants.size(), 125u);

  // Counts by the text before the bar, so "window|show" counts for "window". The expected numbers
  // add up to 125; comparing whole maps also catches an operation that moved from one service to
  // another.
  std::map<std::string, int> per_service;
  for (std::string_view operation : granted_operations()) {
    std::size_t bar = operation.find('|');
    ASSERT_NE(bar, std::string_view::npos) << operation;
    per_service[std::string(operation.substr(0, bar))]++;
  }
  const std::map<std::string, int> expected = {
      {"app", 8},           {"event", 4}, {"image", 5}, {"menu", 22},   {"notification", 17}, {"path", 9},
      {"resources", 1},     {"tray", 16}, {"webview", 4}, {"window", 34}, {"dialog", 3},       {"fs", 2},
  };
  EXPECT_EQ(per_service, expected);
}

TEST(PagePermissions, EveryGrantIsForWindowMainAndLocalPages) {
  for (const auto& [operation, grants] : permissions().grants) {
    // Exactly one grant is required, since a second one could widen access while the first still
    // looked right.
    ASSERT_EQ(grants.size(), 1u) << operation;
    EXPECT_EQ(grants[0].context, CallingContext::Local) << operation;
    ASSERT_EQ(grants[0].windows.size(), 1u) << operation;
    EXPECT_EQ(grants[0].windows[0].text(), "main") << operation;
  }
}

TEST(PagePermissions, WhatThePageUsesIsAllowedFromMainOnly) {
  const char* used[] = {
      "window|current", "window|outer_size", "window|outer_position", "window|inner_size",
      "window|inner_position", "window|scale_factor", "window|current_monitor", "window|primary_monitor",
      "window|available_monitors", "window|monitor_from_point", "window|is_visible",
      "window|is_always_on_top", "window|show", "window|hide", "window|set_focus",
      "window|set_always_on_top", "window|set_position", "window|start_dragging", "dialog|open",
      "dialog|save", "dialog|message", "fs|read_text_file", "fs|write_text_file",
      "notification|is_permission_granted", "notification|request_permission",
      "notification|permission_state", "notification|notify", "notification|show", "event|emit",
      "event|emit_to", "event|listen", "event|unlisten",
  };
  // Built once here, as permissions() builds the table anew at each call.
  const PagePermissions table = permissions();
  // One call passes; the other four each change one argument. "main2" shows that a label is
  // matched whole, not by its beginning.
  for (const char* operation : used) {
    EXPECT_TRUE(is_allowed(table, operation, "main", true)) << operation;
    EXPECT_FALSE(is_allowed(table, operation, "other", true)) << operation;
    EXPECT_FALSE(is_allowed(table, operation, "main2", true)) << operation;
    EXPECT_FALSE(is_allowed(table, operation, "", true)) << operation;
    EXPECT_FALSE(is_allowed(table, operation, "main", false)) << operation;
  }
}

TEST(PagePermissions, RefusesEverythingElseWithAMessageNamingTheOperation) {
  // Besides operations that are not granted, the list has near misses of "window|show": in
  // capitals, with a space at the end, and "window|*". Operation names are therefore compared
  // exactly, with no wildcard.
  const char* refused[] = {
      "window|close", "window|destroy", "window|set_size", "window|minimize", "window|maximize",
      "window|set_title", "window|set_decorations", "window|set_skip_taskbar", "window|set_icon",
      "window|create", "webview|create_webview", "fs|read_file", "fs|write_file", "fs|remove",
      "fs|rename", "fs|copy_file", "fs|read_dir", "fs|mkdir", "autostart|enable", "autostart|disable",
      "autostart|is_enabled", "single_instance|register", "load_data", "", "window", "window|",
      "WINDOW|SHOW", "window|show ", "window|*",
  };
  const PagePermissions table = permissions();
  for (const char* operation : refused) {
    EXPECT_FALSE(is_allowed(table, operation, "main", true)) << operation;
    Status status = check_page_call(table, operation, "main", true);
    ASSERT_FALSE(status) << operation;
    // For the empty name the message is just " not allowed", with its leading space.
    EXPECT_EQ(status.error(), std::string(operation) + " not allowed");
  }
  EXPECT_TRUE(check_page_call(table, "window|show", "main", true));
  // A granted operation called from the wrong window gets the same message as an unknown one.
  EXPECT_EQ(check_page_call(table, "window|show", "other", true).error(), "window|show not allowed");
  EXPECT_EQ(check_page_call(table, "window|show", "main", false).error(), "window|show not allowed");
}

TEST(WindowPattern, MatchesLabelsLikeAGlob) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  };
  // "*" stands for any run of characters, even none, so "m*" matches "m"; "?" needs exactly one,
  // so "m?in" does not match "min". Case counts.
  const Case cases[] = {
      {"main", "main", true},  {"main", "Main", false}, {"main", "mainx", false}, {"main", "", false},
      {"m*", "main", true},    {"m*", "m", true},       {"*n", "main", true},     {"m?in", "main", true},
      {"m?in", "min", false},  {"*a*n", "maaain", true}, {"*", "", true},
  };
  for (const Case& c : cases) {
    auto pattern = WindowPattern::parse(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->matches(c.label), c.matches) << c.pattern << " / " << c.label;
  }
  // Brackets and braces are refused when parsed, not taken as literal characters.
  for (const char* bad : {"", "ma[in]", "{main}"}) EXPECT_FALSE(WindowPattern::parse(bad)) << bad;
}

}  // namespace
}  // namespace mossfern
