/*
 * Builds the addresses of page files and takes addresses apart again by plain string work, without
 * decoding. is_page_address rests on origin_of, which lowers the case and gives none for what it
 * cannot accept, so such an address does not count as the page's.
 */
#include "page_origin.hpp"

#include <algorithm>
#include <cctype>

namespace mossfern::shell {

namespace {
std::string lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because tolower is undefined for negative char values.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool valid_scheme(std::string_view scheme) {
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
  return std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
}
}  // namespace

std::string page_address(std::string_view page_file) {
  while (!page_file.empty() && page_file.front() == '/') page_file.remove_prefix(1);
  return std::string(kPageOrigin) + "/" + std::string(page_file);
}

std::optional<std::string> origin_of(std::string_view uri) {
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos || !valid_scheme(uri.substr(0, colon))) return std::nullopt;
  if (uri.substr(colon + 1, 2) != "//") return std::nullopt;
  const auto rest = uri.substr(colon + 3);
  // The authority ends at the first slash, question mark or hash, so a query directly after the
  // host is not taken for part of it.
  const auto authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  return lower(uri.substr(0, colon)) + "://" + lower(authority);
}

bool is_page_address(std::string_view uri) {
  const auto origin = origin_of(uri);
  // The whole origin is compared, not a prefix: a host "app2" or an added port does not match.
  return origin && *origin == kPageOrigin;
}

std::string request_path_of(std::string_view uri) {
  auto rest = uri;
  if (const auto scheme_end = rest.find("://"); scheme_end != std::string_view::npos) {
    rest.remove_prefix(scheme_end + 3);
    const auto path_start = rest.find_first_of("/?#");
    rest = path_start == std::string_view::npos ? std::string_view{} : rest.substr(path_start);
  }
  // When a query follows the host directly, nothing is left after this cut and the path becomes
  // "/".
  rest = rest.substr(0, rest.find_first_of("?#"));
  return rest.empty() ? std::string("/") : std::string(rest);
}

}  // namespace mossfern::shell
