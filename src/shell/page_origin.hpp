#pragma once
// Where the compiled-in page lives inside the web view, kept in one place: the custom scheme,
// its host and the start address. Only addresses of this origin count as the program's page.
#include <optional>
#include <string>
#include <string_view>

namespace mossfern::shell {

inline constexpr std::string_view kPageScheme = "mossfern";
inline constexpr std::string_view kPageHost = "app";
inline constexpr std::string_view kPageOrigin = "mossfern://app";

// The address of a page file, e.g. "index.html" -> "mossfern://app/index.html".
std::string page_address(std::string_view page_file);

// "scheme://host[:port]" in lower case, or none for addresses without an authority or with
// user information (which could disguise the host).
std::optional<std::string> origin_of(std::string_view uri);

bool is_page_address(std::string_view uri);

// The path of an address, still percent-encoded, without query or fragment; "/" when empty.
std::string request_path_of(std::string_view uri);

}  // namespace mossfern::shell
