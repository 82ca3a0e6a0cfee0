#pragma once
// Which shell service operations the page may call, and from where. Operation names follow the
// shell's call naming "<service>|<operation>". The program's own commands need no entry.
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mossfern/outcome.hpp"

namespace mossfern {

enum class CallingContext { Local, Remote };

// A window label pattern: "*" matches any run of characters, "?" one character.
class WindowPattern {
 public:
  static Outcome<WindowPattern> parse(std::string pattern);
  bool matches(std::string_view label) const;
  const std::string& text() const { return pattern_; }

 private:
  explicit WindowPattern(std::string pattern) : pattern_(std::move(pattern)) {}
  std::string pattern_;
};

struct PermissionGrant {
  CallingContext context = CallingContext::Local;
  std::vector<WindowPattern> windows;
};

struct PagePermissions {
  std::map<std::string, std::vector<PermissionGrant>, std::less<>> grants;
};

// The granted operation names, in service order.
std::span<const std::string_view> granted_operations();

// Every granted operation for window "main", local pages only.
Outcome<PagePermissions> build_page_permissions();

bool is_allowed(const PagePermissions& permissions, std::string_view operation,
                std::string_view window_label, bool is_local_origin);

// "<operation> not allowed"
std::string refusal_message(std::string_view operation);

// Ok, or the refusal message.
Status check_page_call(const PagePermissions& permissions, std::string_view operation,
                       std::string_view window_label, bool is_local_origin);

}  // namespace mossfern
