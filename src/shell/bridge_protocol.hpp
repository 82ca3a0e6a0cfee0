#pragma once
// The page side of the bridge, injected before the page's own scripts, and the messages it
// exchanges with the shell. Every call travels as one JSON text {token, name, args}; every
// answer as one JSON text {ok: true, value} or {ok: false, error}, which the injected script
// turns into a resolved value or a rejection with the error text.
#include <string>
#include <string_view>

#include "mossfern/json.hpp"
#include "mossfern/outcome.hpp"

namespace mossfern::shell {

inline constexpr const char* kBridgeHandlerName = "mossfern";

struct BridgeMessage {
  std::string token;
  std::string name;
  Json args;
};

// The script that defines window.mossfernShell; the token ties calls to this run's script.
std::string bridge_script(std::string_view token);

// A fresh token: 32 hex digits from the system's random source.
std::string new_bridge_token();

Outcome<BridgeMessage> parse_bridge_message(std::string_view text);

std::string answer_value(const Json& value);
std::string answer_error(std::string_view error);

}  // namespace mossfern::shell
