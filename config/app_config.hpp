#pragma once
// The application's fixed settings: identity, the one window "main" and the bundle data.
// Everything here is decided when the program is built; nothing is read at run time.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mossfern/outcome.hpp"
#include "mossfern/identity.hpp"

namespace mossfern {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // empty when there is none
  std::string build;        // empty when there is none
};

// "MAJOR.MINOR.PATCH[-pre][+build]"; numbers without leading zeros.
Outcome<SemanticVersion> parse_semantic_version(const std::string& text);

struct HttpUrl {
  std::string scheme;  // "http" or "https"
  std::string host;
  std::uint16_t port = 0;
  std::string path;  // at least "/"
};

Outcome<HttpUrl> parse_http_url(const std::string& text);

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
};

// How one window is created. Optional settings that are empty mean "the shell's default".
struct WindowDefinition {
  std::string label;
  bool create = true;
  std::string url;              // a page file of the program ("index.html") at the page origin
  bool url_is_page_file = true;
  std::string title;
  double width = 0;
  double height = 0;
  std::optional<LogicalPosition> position;  // none: the page places the window
  bool center = false;
  std::optional<LogicalSize> min_size;
  std::optional<LogicalSize> max_size;
  bool resizable = false;
  bool maximizable = false;
  bool minimizable = true;
  bool closable = true;
  bool decorations = false;
  bool transparent = true;
  bool shadow = false;
  bool visible = false;
  bool focus = true;
  bool focusable = true;
  bool always_on_top = true;
  bool always_on_bottom = false;
  bool skip_taskbar = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool drag_drop_enabled = true;
  bool use_https_scheme = false;
  bool browser_accelerator_keys = true;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool javascript_disabled = false;
  bool general_autofill_enabled = true;
  bool incognito = false;
  std::optional<std::string> theme;       // none: follows the system
  std::optional<bool> devtools;           // none: the shell's default for the build
  std::optional<std::string> background_color;
  std::optional<std::string> user_agent;
  std::string scroll_bar_style = "default";  // the system's own
  bool no_redirection_bitmap = false;
  // Read only by other systems' shells.
  std::string title_bar_style = "visible";  // the standard title bar
  bool hidden_title = false;
  bool accept_first_mouse = false;
  bool allow_link_preview = true;
  std::optional<std::string> tabbing_identifier;
};

struct AppConfig {
  std::string product_name;
  std::string identifier;
  std::string version;
  std::string frontend_dist;  // folder of the built page, relative to the native project
  HttpUrl dev_url;            // only development builds load from it
  std::vector<std::string> bundle_icons;
  std::string content_security_policy;  // without a script directive; see page_server.hpp
  std::vector<WindowDefinition> windows;
  std::optional<std::string> tray_icon;  // none: the tray icon is made in code
  bool with_global_shell_object = false;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// The fixed values; only the address and version parses can fail.
WindowDefinition main_window_definition();
Outcome<AppConfig> make_app_config();
Outcome<PackageInfo> make_package_info();

// The window of that label in the configuration, or null.
const WindowDefinition* find_window(const AppConfig& config, const std::string& label);

}  // namespace mossfern
