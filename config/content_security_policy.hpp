#pragma once
// The content security policy sent with every HTML page the shell serves. It has no script
// directive: the page server adds one with 'self' and the page's script hashes.
#include <string>
#include <string_view>
#include <vector>

namespace mossfern {

// Origins that are settings of the build (see config/CMakeLists.txt).
std::string_view shell_ipc_origin();
std::string_view analytics_origin();

std::string content_security_policy();

// The policy followed by "; script-src 'self'" and each hash source, separated by blanks.
std::string policy_with_script_sources(std::string_view policy, const std::vector<std::string>& sources);

}  // namespace mossfern
