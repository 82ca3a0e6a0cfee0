// The validity scan never crashes, and it agrees with simdjson wherever their rules meet:
// what simdjson accepts is accepted with the same counts, and what the scan accepts is
// refused by simdjson only for what simdjson does not take (escaped lone surrogates,
// numbers beyond double or 64-bit range, very deep nesting).
#include <simdjson.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "care_document.hpp"

namespace {

bool deleted_mark(simdjson::dom::element element) {
  simdjson::dom::object object;
  if (element.get(object)) return false;
  bool deleted = false;
  for (auto field : object) {
    if (field.key == "deleted") deleted = field.value.is_bool() && bool(field.value.get_bool());
  }
  return deleted;
}

// The counts as the validity rule defines them, taken from simdjson's tree.
std::optional<mossfern::RecordCounts> reference_counts(simdjson::dom::element root) {
  simdjson::dom::object top;
  if (root.get(top)) return std::nullopt;
  std::optional<std::uint64_t> pets, events;
  for (auto field : top) {
    if (field.key != "pets" && field.key != "events") continue;
    auto& slot = field.key == "pets" ? pets : events;
    simdjson::dom::array array;
    if (field.value.get(array)) {
      slot.reset();
      continue;
    }
    std::uint64_t live = 0;
    for (auto element : array) live += deleted_mark(element) ? 0 : 1;
    slot = live;
  }
  if (!pets || !events) return std::nullopt;
  return mossfern::RecordCounts{*pets, *events};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto ours = mossfern::check_care_document(text);
  if (text.starts_with("\xEF\xBB\xBF")) {
    if (ours) std::abort();
    return 0;
  }
  static simdjson::dom::parser parser;
  simdjson::padded_string padded(text);
  auto parsed = parser.parse(padded);
  if (!parsed.error()) {
    if (ours != reference_counts(parsed.value())) std::abort();
    return 0;
  }
  if (ours) {
    switch (parsed.error()) {
      case simdjson::STRING_ERROR:
      case simdjson::NUMBER_ERROR:
      case simdjson::NUMBER_OUT_OF_RANGE:
      case simdjson::DEPTH_ERROR:
        break;
      default:
        std::fprintf(stderr, "accepted what simdjson refuses: %s\n", simdjson::error_message(parsed.error()));
        std::abort();
    }
  }
  return 0;
}
