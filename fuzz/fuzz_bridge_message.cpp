// Any text a frame posts to the bridge is either refused as a malformed call or parsed into a
// message whose tree is never deeper than the nesting bound; a text with a NUL byte is refused;
// and the bracket count agrees with the parser's own depth for every text the parser accepts.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bridge_protocol.hpp"

namespace {

// The parsed tree's depth, measured without recursion.
std::size_t depth_of(const mossfern::Json& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const mossfern::Json*, std::size_t>> stack{{&root, 1}};
  while (!stack.empty()) {
    const auto [value, depth] = stack.back();
    stack.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, depth);
    for (const auto& child : *value) stack.emplace_back(&child, depth + 1);
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto message = mossfern::shell::parse_bridge_message(text);
  if (!message && message.error() != "malformed shell call") std::abort();
  if (message && depth_of(message->args) + 1 > mossfern::shell::kMaxBridgeNesting) std::abort();

  // The JSON reader takes a NUL byte for the end of the text, so it is no yardstick past one.
  if (text.find('\0') != std::string_view::npos) {
    if (message) std::abort();
    return 0;
  }
  const auto parsed = mossfern::Json::parse(text.begin(), text.end(), nullptr, false);
  if (!parsed.is_discarded()) {
    const bool within = mossfern::shell::nesting_within(text, mossfern::shell::kMaxBridgeNesting);
    if (within != (depth_of(parsed) <= mossfern::shell::kMaxBridgeNesting)) std::abort();
  }
  return 0;
}
