/*
 * Looks for one exact capability name and escapes text in a single pass, keeping no state between
 * calls.
 */
#include "notification_text.hpp"

#include <algorithm>

namespace mossfern::shell {

bool reads_body_as_markup(const std::vector<std::string>& capabilities) {
  return std::find(capabilities.begin(), capabilities.end(), "body-markup") != capabilities.end();
}

std::string escape_body_markup(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Only input bytes are examined, so an added "&" is not escaped again: "<b" gives "&lt;b", while
  // a typed "&lt;" gives "&amp;lt;". UTF-8 multibyte characters pass unchanged.
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace mossfern::shell
