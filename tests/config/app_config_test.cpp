/*
 * Pins the values that the configuration builders produce and the rules of two parsers. The first
 * tests compare the built configuration, its one window and the package information with literal
 * values, so a setting changed in the program must be changed here too. The policy tests check the
 * exact text of the base policy and how a script directive is appended to it. The last two run
 * tables of good and bad text through the version and address parsers.
 */
#include <gtest/gtest.h>

#include "app_config.hpp"
#include "content_security_policy.hpp"

namespace mossfern {
namespace {

TEST(AppConfig, IdentityAndBundleValues) {
  auto config = make_app_config();
  // An assertion, not an expectation: the lines below read through config, which needs a
  // successful build.
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->product_name, "Mossfern");
  EXPECT_EQ(config->identifier, "com.nimbrel.mossfern");
  EXPECT_EQ(config->version, "0.1.0");
  EXPECT_EQ(config->frontend_dist, "../dist");
  EXPECT_EQ(config->dev_url.scheme, "http");
  EXPECT_EQ(config->dev_url.port, 1420);
  EXPECT_EQ(config->dev_url.path, "/");
  EXPECT_EQ(config->bundle_icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                             "icons/128x128@2x.png", "icons/icon.ico"}));
  EXPECT_FALSE(config->tray_icon);
  EXPECT_FALSE(config->with_global_shell_object);
  // The configuration holds the policy without script-src; that directive is added when an HTML
  // page is served.
  EXPECT_EQ(config->content_security_policy, content_security_policy());
}

TEST(AppConfig, TheOnlyWindowIsMainHiddenFramelessAndOnTop) {
  auto config = make_app_config();
  ASSERT_TRUE(config);
  ASSERT_EQ(config->windows.size(), 1u);
  const WindowDefinition* window = find_window(config.value(), "main");
  ASSERT_NE(window, nullptr);
  // An unknown label gives null rather than falling back to the only window.
  EXPECT_EQ(find_window(config.value(), "other"), nullptr);

  EXPECT_EQ(window->label, "main");
  EXPECT_TRUE(window->create);
  EXPECT_EQ(window->url, "index.html");
  EXPECT_TRUE(window->url_is_page_file);
  EXPECT_EQ(window->title, "Mossfern");
  EXPECT_EQ(window->width, 640.0);
  EXPECT_EQ(window->height, 440.0);
  EXPECT_FALSE(window->position);
  EXPECT_FALSE(window->center);
  EXPECT_FALSE(window->min_size);
  EXPECT_FALSE(window->max_size);

  // Each row is a name, then the actual and the expected value. The loop below prints the name,
  // since its one shared check could not otherwise tell which flag is wrong.
  const std::pair<const char*, std::pair<bool, bool>> flags[] = {
      {"resizable", {window->resizable, false}},
      {"maximizable", {window->maximizable, false}},
      {"minimizable", {window->minimizable, true}},
      {"closable", {window->closable, true}},
      {"decorations", {window->decorations, false}},
      {"transparent", {window->transparent, true}},
      {"shadow", {window->shadow, false}},
      {"visible", {window->visible, false}},
      {"focus", {window->focus, true}},
      {"focusable", {window->focusable, true}},
      {"always_on_top", {window->always_on_top, true}},
      {"always_on_bottom", {window->always_on_bottom, false}},
      {"skip_taskbar", {window->skip_taskbar, true}},
      {"fullscreen", {window->fullscreen, false}},
      {"maximized", {window->maximized, false}},
      {"visible_on_all_workspaces", {window->visible_on_all_workspaces, false}},
      {"content_protected", {window->content_protected, false}},
      {"drag_drop_enabled", {window->drag_drop_enabled, true}},
      {"use_https_scheme", {window->use_https_scheme, false}},
      {"browser_accelerator_keys", {window->browser_accelerator_keys, true}},
      {"zoom_hotkeys_enabled", {window->zoom_hotkeys_enabled, false}},
      {"browser_extensions_enabled", {window->browser_extensions_enabled, false}},
      {"javascript_disabled", {window->javascript_disabled, false}},
      {"general_autofill_enabled", {window->general_autofill_enabled, true}},
      {"incognito", {window->incognito, false}},
      {"no_redirection_bitmap", {window->no_redirection_bitmap, false}},
      {"hidden_title", {window->hidden_title, false}},
      {"accept_first_mouse", {window->accept_first_mouse, false}},
      {"allow_link_preview", {window->allow_link_preview, true}},
  };
  for (const auto& [name, values] : flags) EXPECT_EQ(values.first, values.second) << name;
  EXPECT_FALSE(window->theme);
  EXPECT_FALSE(window->devtools);
  EXPECT_EQ(window->scroll_bar_style, "default");
  EXPECT_EQ(window->title_bar_style, "visible");
}

TEST(PackageInfo, Values) {
  auto package = make_package_info();
  ASSERT_TRUE(package) << package.error();
  EXPECT_EQ(package->name, "Mossfern");
  // Here the version is compared as parsed numbers, while the configuration test compares the text
  // "0.1.0".
  EXPECT_EQ(package->version.major, 0u);
  EXPECT_EQ(package->version.minor, 1u);
  EXPECT_EQ(package->version.patch, 0u);
  EXPECT_EQ(package->version.pre_release, "");
  EXPECT_EQ(package->version.build, "");
  EXPECT_EQ(package->authors, "");
  EXPECT_EQ(package->description, "Mossfern - pet care calendar widget");
  EXPECT_EQ(package->package_name, "mossfern");
}

TEST(ContentSecurityPolicy, FourDirectivesWithoutAScriptDirective) {
  // The last two origins come from functions, so this comparison holds whatever their addresses
  // are; the next two checks fix only their schemes.
  EXPECT_EQ(content_security_policy(),
            "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; "
            "connect-src 'self' ipc: " + std::string(shell_ipc_origin()) + " " + std::string(analytics_origin()));
  EXPECT_EQ(shell_ipc_origin().substr(0, 7), "http://");
  EXPECT_EQ(analytics_origin().substr(0, 8), "https://");
  // A browser uses the first directive of a name and ignores later ones, so a script-src in the
  // base text would cancel the one appended for a page.
  EXPECT_EQ(content_security_policy().find("script-src"), std::string::npos);
}

TEST(ContentSecurityPolicy, ScriptDirectiveAddsSelfAndEachSource) {
  EXPECT_EQ(policy_with_script_sources("default-src 'self'", {"'sha256-a'", "'sha256-b'"}),
            "default-src 'self'; script-src 'self' 'sha256-a' 'sha256-b'");
  // With no sources the directive is still written and allows scripts from the page's own origin
  // only.
  EXPECT_EQ(policy_with_script_sources("default-src 'self'", {}), "default-src 'self'; script-src 'self'");
}

TEST(SemanticVersion, ParsesValidAndRefusesMalformedText) {
  struct Case {
    const char* text;
    bool valid;
    std::uint64_t major, minor, patch;
    const char* pre;
    const char* build;
  };
  // Rows follow Semantic Versioning. Core numbers and all-digit pre-release parts may not have a
  // leading zero, so "12.034.5", "01" and "007" fail. "0a" and "01a" contain a letter and build
  // parts have no such rule, so "0.0a.01a+001" passes. An empty part, as in "1.2.3-" or "a..b",
  // fails, and 99999999999999999999 is above the 64-bit maximum of about 1.8e19.
  const Case cases[] = {
      {"0.1.0", true, 0, 1, 0, "", ""},
      {"12.034.5", false, 0, 0, 0, "", ""},
      {"1.2.3-beta.1+exp.7", true, 1, 2, 3, "beta.1", "exp.7"},
      {"1.2", false, 0, 0, 0, "", ""},
      {"1.2.3.4", false, 0, 0, 0, "", ""},
      {"1.2.x", false, 0, 0, 0, "", ""},
      {"1.2.3-", false, 0, 0, 0, "", ""},
      {"1.2.3-01", false, 0, 0, 0, "", ""},
      {"1.2.3-rc.007", false, 0, 0, 0, "", ""},
      {"1.2.3-0.0a.01a+001", true, 1, 2, 3, "0.0a.01a", "001"},
      {"1.2.3-a..b", false, 0, 0, 0, "", ""},
      {"", false, 0, 0, 0, "", ""},
      {"99999999999999999999.0.0", false, 0, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    auto version = parse_semantic_version(c.text);
    ASSERT_EQ(static_cast<bool>(version), c.valid) << c.text;
    // A refused row has no version to read: its number columns are fillers, and the message must
    // contain the refused text.
    if (!c.valid) {
      EXPECT_NE(version.error().find(c.text), std::string::npos);
      continue;
    }
    EXPECT_EQ(version->major, c.major) << c.text;
    EXPECT_EQ(version->minor, c.minor) << c.text;
    EXPECT_EQ(version->patch, c.patch) << c.text;
    EXPECT_EQ(version->pre_release, c.pre) << c.text;
    EXPECT_EQ(version->build, c.build) << c.text;
  }
}

TEST(HttpUrl, ParsesValidAndRefusesMalformedAddresses) {
  struct Case {
    const char* text;
    bool valid;
    const char* host;
    std::uint16_t port;
    const char* path;
  };
  // A missing port takes the scheme's default, 443 for https and 80 for http, and a missing path
  // becomes "/". Refused are another scheme, an empty host, a space in the host, text without a
  // scheme, port 0, and port 70000, which is above the limit of 65535.
  const Case cases[] = {
      {"http://localhost:1420/", true, "localhost", 1420, "/"},
      {"https://example.org", true, "example.org", 443, "/"},
      {"http://ipc.localhost/a/b", true, "ipc.localhost", 80, "/a/b"},
      {"ftp://localhost/", false, "", 0, ""},
      {"http://:1420/", false, "", 0, ""},
      {"http://localhost:0/", false, "", 0, ""},
      {"http://localhost:70000/", false, "", 0, ""},
      {"http://local host/", false, "", 0, ""},
      {"localhost:1420", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    auto url = parse_http_url(c.text);
    // Ends the test at the first wrong verdict, because the checks below need a parsed address.
    ASSERT_EQ(static_cast<bool>(url), c.valid) << c.text;
    if (!c.valid) continue;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->path, c.path) << c.text;
  }
}

}  // namespace
}  // namespace mossfern
