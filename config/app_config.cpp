/*
 * Supplies the application's fixed settings and parses the two kinds of text among them, a version
 * and an HTTP address. make_app_config runs the development address through parse_http_url, and
 * make_package_info runs the version through parse_semantic_version; each hands a parse error on
 * to its caller. The configuration keeps the version as text while the package data holds it
 * parsed, both from the same constant. The parsers narrow a view over the caller's text step by
 * step and copy just the pieces they keep.
 */
#include "app_config.hpp"

#include <charconv>
#include <system_error>

#include "content_security_policy.hpp"

namespace mossfern {
namespace {

constexpr const char* kDevUrl = "http://localhost:1420/";
constexpr const char* kVersion = "0.1.0";

// Accepts "0" but not "01", an empty text or a sign. from_chars reports a value beyond 64 bits as
// an error, and the end test refuses trailing characters such as the "a" in "1a".
bool parse_number(std::string_view digits, std::uint64_t& out) {
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return false;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return error == std::errc() && end == digits.data() + digits.size();
}

// Dot-separated identifiers of [0-9A-Za-z-]; in a pre-release part a numeric identifier has no
// leading zero.
bool valid_identifiers(std::string_view text, bool numeric_without_leading_zero) {
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    // Catches a leading, trailing or doubled dot: "rc." leaves an empty part after its dot.
    if (part.empty()) return false;
    bool numeric = true;
    for (char c : part) {
      bool digit = c >= '0' && c <= '9';
      bool ok = digit || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!ok) return false;
      numeric = numeric && digit;
    }
    // Only parts made up entirely of digits fall under this rule, so "01" is refused while "0a"
    // passes.
    if (numeric_without_leading_zero && numeric && part.size() > 1 && part.front() == '0') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

Outcome<SemanticVersion> parse_semantic_version(const std::string& text) {
  auto fail = [&] { return Outcome<SemanticVersion>::fail("invalid version: " + text); };
  std::string_view rest = text;
  SemanticVersion version;
  // The build part is cut off first because it may contain dashes itself. In "1.2.3-rc.1+b-7" it
  // takes "b-7", then the dash search finds "rc.1", and "1.2.3" remains for the numbers.
  if (std::size_t plus = rest.find('+'); plus != rest.npos) {
    version.build = std::string(rest.substr(plus + 1));
    if (!valid_identifiers(version.build, false)) return fail();
    rest = rest.substr(0, plus);
  }
  // Splits at the first dash, so later ones stay in the pre-release: "1.0.0-a-b" gives "a-b".
  if (std::size_t dash = rest.find('-'); dash != rest.npos) {
    version.pre_release = std::string(rest.substr(dash + 1));
    if (!valid_identifiers(version.pre_release, true)) return fail();
    rest = rest.substr(0, dash);
  }
  std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = rest.find('.');
    if ((i < 2) == (dot == rest.npos)) return fail();
    if (!parse_number(rest.substr(0, dot), *parts[i])) return fail();
    rest = dot == rest.npos ? std::string_view() : rest.substr(dot + 1);
  }
  return Outcome<SemanticVersion>::ok(std::move(version));
}

Outcome<HttpUrl> parse_http_url(const std::string& text) {
  auto fail = [&] { return Outcome<HttpUrl>::fail("invalid address: " + text); };
  HttpUrl url;
  std::string_view rest = text;
  std::size_t scheme_end = rest.find("://");
  if (scheme_end == rest.npos) return fail();
  url.scheme = std::string(rest.substr(0, scheme_end));
  if (url.scheme != "http" && url.scheme != "https") return fail();
  rest = rest.substr(scheme_end + 3);
  std::size_t path_start = rest.find('/');
  std::string_view authority = rest.substr(0, path_start);
  url.path = path_start == rest.npos ? "/" : std::string(rest.substr(path_start));
  // The scheme's default port, which an explicit one below replaces.
  url.port = url.scheme == "https" ? 443 : 80;
  if (std::size_t colon = authority.rfind(':'); colon != authority.npos) {
    std::string_view digits = authority.substr(colon + 1);
    unsigned port = 0;
    // Parsed into a type wider than the 16-bit field, so that 70000 is read in full and then
    // refused by the range test instead of being cut down to a wrong port.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port == 0 ||
        port > 65535)
      return fail();
    url.port = static_cast<std::uint16_t>(port);
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return fail();
  // This set leaves out "@", "[", "?" and ":", so user names, bracketed IPv6 addresses, a query
  // directly after the host and a second colon all fail here.
  for (char c : authority) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
    if (!ok) return fail();
  }
  url.host = std::string(authority);
  return Outcome<HttpUrl>::ok(std::move(url));
}

WindowDefinition main_window_definition() {
  WindowDefinition window;
  window.label = kMainWindowLabel;
  window.create = true;
  window.url = "index.html";
  window.url_is_page_file = true;
  window.title = "Mossfern";
  window.width = 640.0;
  window.height = 440.0;
  // The remaining settings keep the values of WindowDefinition's members: hidden, frameless,
  // transparent, always on top, no taskbar button, not resizable or maximizable.
  return window;
}

// The address is the one value parsed here; the version is copied as text, and its form is checked
// in make_package_info.
Outcome<AppConfig> make_app_config() {
  auto dev_url = parse_http_url(kDevUrl);
  if (!dev_url) return Outcome<AppConfig>::fail(dev_url.error());
  AppConfig config;
  config.product_name = "Mossfern";
  config.version = kVersion;
  config.identifier = kAppIdentifier;
  config.windows = {main_window_definition()};
  config.content_security_policy = content_security_policy();
  config.dev_url = std::move(dev_url).value();
  config.frontend_dist = "../dist";
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.ico"};
  config.tray_icon = std::nullopt;
  config.with_global_shell_object = false;
  return Outcome<AppConfig>::ok(std::move(config));
}

Outcome<PackageInfo> make_package_info() {
  auto version = parse_semantic_version(kVersion);
  if (!version) return Outcome<PackageInfo>::fail(version.error());
  PackageInfo package;
  package.name = "Mossfern";
  package.version = std::move(version).value();
  package.authors = "";
  package.description = "Mossfern - pet care calendar widget";
  package.package_name = "mossfern";
  return Outcome<PackageInfo>::ok(std::move(package));
}

// The pointer refers into config.windows, so it is valid only while that configuration lives and
// its window list is unchanged. With duplicate labels the first one is returned.
const WindowDefinition* find_window(const AppConfig& config, const std::string& label) {
  for (const WindowDefinition& window : config.windows)
    if (window.label == label) return &window;
  return nullptr;
}

}  // namespace mossfern
