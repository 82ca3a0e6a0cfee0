/*
 * Decides whether a page may call a shell service operation, refusing whatever no grant covers.
 * build_page_permissions turns the fixed operation list into a map from operation name to grants,
 * each tied to the main window's label and to local pages. check_page_call then asks is_allowed,
 * which looks the name up exactly and tests each grant's origin and window patterns. The checks
 * only read the map they are given, so it has to be built first; an empty map refuses everything.
 */
#include "page_permissions.hpp"

#include <array>

#include "app_config.hpp"

namespace mossfern {
namespace {

// The shell's default sets of the core services, the window actions the widget needs, the file
// dialogs, text-file access and the notification service. Everything else stays refused.
constexpr std::array<std::string_view, 125> kGrantedOperations = {
    // application
    "app|name", "app|version", "app|identifier", "app|shell_version", "app|package_type",
    "app|supports_multiple_windows", "app|register_listener", "app|remove_listener",
    // events
    "event|emit", "event|emit_to", "event|listen", "event|unlisten",
    // images
    "image|new", "image|from_bytes", "image|from_path", "image|rgba", "image|size",
    // menus
    "menu|new", "menu|create_default", "menu|append", "menu|prepend", "menu|insert", "menu|remove",
    "menu|remove_at", "menu|items", "menu|get", "menu|popup", "menu|text", "menu|set_text",
    "menu|is_enabled", "menu|set_enabled", "menu|is_checked", "menu|set_checked",
    "menu|set_accelerator", "menu|set_icon", "menu|set_as_app_menu", "menu|set_as_window_menu",
    "menu|set_as_help_menu", "menu|set_as_windows_menu",
    // notifications
    "notification|show", "notification|notify", "notification|batch", "notification|cancel",
    "notification|get_pending", "notification|get_active", "notification|remove_active",
    "notification|is_permission_granted", "notification|request_permission",
    "notification|permission_state", "notification|check_permissions",
    "notification|register_action_types", "notification|register_listener",
    "notification|remove_listener", "notification|create_channel", "notification|delete_channel",
    "notification|list_channels",
    // paths
    "path|resolve_directory", "path|resolve", "path|normalize", "path|join", "path|dirname",
    "path|extname", "path|basename", "path|is_absolute", "path|resolve_companion",
    // resources
    "resources|close",
    // tray
    "tray|new", "tray|get_by_id", "tray|remove_by_id", "tray|set_icon", "tray|set_icon_as_template",
    "tray|set_template_icon", "tray|set_template_icon_from_path", "tray|set_native_icon",
    "tray|set_menu", "tray|set_tooltip", "tray|set_title", "tray|set_visible", "tray|set_temp_dir",
    "tray|set_show_menu_on_left_click", "tray|set_show_menu_on_right_click", "tray|show_menu",
    // web views
    "webview|all_webviews", "webview|position", "webview|size", "webview|toggle_devtools",
    // window: queries and internals ("current" answers with the calling window itself)
    "window|current", "window|scale_factor", "window|inner_position", "window|outer_position",
    "window|inner_size", "window|outer_size", "window|is_fullscreen", "window|is_minimized",
    "window|is_maximized", "window|is_focused", "window|is_decorated", "window|is_resizable",
    "window|is_maximizable", "window|is_minimizable", "window|is_closable", "window|is_visible",
    "window|is_enabled", "window|is_always_on_top", "window|title", "window|theme",
    "window|current_monitor", "window|primary_monitor", "window|monitor_from_point",
    "window|available_monitors", "window|cursor_position", "window|activity_name",
    "window|scene_identifier", "window|internal_toggle_maximize",
    // window: actions
    "window|show", "window|hide", "window|set_focus", "window|set_always_on_top",
    "window|set_position", "window|start_dragging",
    // dialogs
    "dialog|open", "dialog|save", "dialog|message",
    // file access: text files at paths the user picked in a dialog
    "fs|read_text_file", "fs|write_text_file",
};

// The whole text must match, not just a part of it. Only the latest star is remembered, because a
// later star can absorb whatever an earlier one would have gained by taking more; this keeps the
// work within pattern length times text length, without recursion.
bool glob_matches(std::string_view pattern, std::string_view text) {
  // Iterative matcher with one backtrack point for the last "*".
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  // Trace of "ma*n" against "main": "m" and "a" match, the star is noted with resume 2, and "n"
  // fails on "i". The retry sets t to 3, where "n" matches, and both strings end together.
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for no characters at all; resume marks where the text it may absorb
      // begins.
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      // On a mismatch the star takes one more character and the rest of the pattern is tried again
      // behind it. Since resume grows each time, the loop ends.
      p = star + 1;
      t = ++resume;
    } else {
      // Without a star to widen, a mismatch is final.
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Once the text is used up, only stars may be left in the pattern: "main*" accepts "main", while
  // "main?" does not.
  return p == pattern.size();
}

}  // namespace

// The constructor is private, so patterns from outside the class have to pass these checks first.
Outcome<WindowPattern> WindowPattern::parse(std::string pattern) {
  if (pattern.empty()) return Outcome<WindowPattern>::fail("empty window label pattern");
  // The matcher has no sets, alternatives or escapes and would compare these characters literally,
  // so such a pattern is refused here rather than quietly meaning something else.
  for (char c : pattern)
    if (c == '[' || c == ']' || c == '{' || c == '}' || c == '\\')
      return Outcome<WindowPattern>::fail("unsupported window label pattern: " + pattern);
  return Outcome<WindowPattern>::ok(WindowPattern(std::move(pattern)));
}

bool WindowPattern::matches(std::string_view label) const { return glob_matches(pattern_, label); }

// The span views a constant array of literals, so it stays valid for the whole run and the caller
// owns nothing.
std::span<const std::string_view> granted_operations() { return kGrantedOperations; }

Outcome<PagePermissions> build_page_permissions() {
  auto main_window = WindowPattern::parse(kMainWindowLabel);
  if (!main_window) return Outcome<PagePermissions>::fail(main_window.error());
  // The braces make a list of one pattern. This grant is copied under every operation, so a change
  // here affects them all.
  PermissionGrant grant{CallingContext::Local, {main_window.value()}};
  PagePermissions permissions;
  // operator[] creates the list on first use. A name listed twice would merely get a second, equal
  // grant.
  for (std::string_view operation : kGrantedOperations)
    permissions.grants[std::string(operation)].push_back(grant);
  return Outcome<PagePermissions>::ok(std::move(permissions));
}

bool is_allowed(const PagePermissions& permissions, std::string_view operation, std::string_view window_label,
                bool is_local_origin) {
  // The map's std::less<> lets find take a string_view without building a string. Names compare
  // exactly, case included, and wildcards have no meaning here.
  auto entry = permissions.grants.find(operation);
  if (entry == permissions.grants.end()) return false;
  // One fitting grant is enough, so grants add up and none can take away what another gives.
  for (const PermissionGrant& grant : entry->second) {
    // A local grant is passed over for other origins, but the search goes on, since a later grant
    // may still apply.
    if (grant.context == CallingContext::Local && !is_local_origin) continue;
    // A grant with no window patterns matches no window and therefore permits nothing.
    for (const WindowPattern& pattern : grant.windows)
      if (pattern.matches(window_label)) return true;
  }
  return false;
}

// The view is copied into a string first because string_view has no operator+ for joining text.
std::string refusal_message(std::string_view operation) { return std::string(operation) + " not allowed"; }

Status check_page_call(const PagePermissions& permissions, std::string_view operation,
                       std::string_view window_label, bool is_local_origin) {
  // An unknown operation, a wrong window and a wrong origin all end in the same message, so
  // callers cannot tell the causes apart.
  if (is_allowed(permissions, operation, window_label, is_local_origin)) return Status::ok();
  return Status::fail(refusal_message(operation));
}

}  // namespace mossfern
