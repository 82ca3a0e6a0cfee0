/*
 * Composes the content security policy from fixed directives and the two build-time origins, and
 * extends a given policy with a script directive.
 */
#include "content_security_policy.hpp"

namespace mossfern {

std::string_view shell_ipc_origin() { return MOSSFERN_IPC_ORIGIN; }
std::string_view analytics_origin() { return MOSSFERN_ANALYTICS_ORIGIN; }

std::string content_security_policy() {
  std::string policy = "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; ";
  policy += "connect-src 'self' ipc: ";
  policy += shell_ipc_origin();
  policy += ' ';
  policy += analytics_origin();
  return policy;
}

std::string policy_with_script_sources(std::string_view policy, const std::vector<std::string>& sources) {
  std::string text(policy);
  // An empty policy gets no separator, so the result then starts directly with "script-src".
  if (!text.empty()) text += "; ";
  text += "script-src 'self'";
  for (const std::string& source : sources) {
    text += ' ';
    text += source;
  }
  return text;
}

}  // namespace mossfern
