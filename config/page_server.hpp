#pragma once
// Answers the page origin's requests from the compiled-in page files; the shell's URI-scheme
// handler calls it and turns the answer into a response.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_context.hpp"
#include "mossfern/outcome.hpp"
#include "page_assets.hpp"

namespace mossfern {

struct PageResponse {
  std::string path;  // the table key that answered, e.g. "/index.html"
  std::vector<std::uint8_t> body;
  std::string media_type;  // "text/html", "text/javascript", "text/css", "image/webp", …
  // Value of the "Content-Security-Policy" header; set for HTML answers only.
  std::optional<std::string> content_security_policy;
};

inline constexpr const char* kContentSecurityPolicyHeader = "Content-Security-Policy";

// request_path is the path of the request's URI (a query or fragment is ignored). Fails with a
// message when the path has a bad escape or a NUL, or when not even the start page exists.
Outcome<PageResponse> serve_page_request(const PageAssets& assets, std::string_view policy,
                                         std::string_view request_path);
Outcome<PageResponse> serve_page_request(const AppContext& context, std::string_view request_path);

// Registered media type by file kind; "application/octet-stream" for unknown kinds.
std::string_view media_type_for(std::string_view path);

// Percent-decoding that refuses malformed escapes and NUL bytes.
Outcome<std::string> percent_decode_path(std::string_view path);

}  // namespace mossfern
