// The validity scan never crashes, and it agrees with simdjson wherever their rules meet:
// what simdjson accepts is accepted with the same counts, and what the scan accepts is
// refused by simdjson only for what simdjson does not take (escaped lone surrogates,
// numbers beyond double or 64-bit range, very deep nesting). The page's document read of a
// text both accept, cut into slices of a size the input chooses, is ASCII and makes up the
// same document.
#include <simdjson.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "care_document.hpp"
#include "store_commands.hpp"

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

struct Pieces final : mossfern::LoadAnswerSink {
  std::vector<std::string> slices;
  std::string answer_text;
  bool sliced = false;
  void events_slice(std::string_view ascii_array) override { slices.emplace_back(ascii_array); }
  void answer(std::string_view ascii_answer, bool with_slices) override {
    answer_text = ascii_answer;
    sliced = with_slices;
  }
};

bool ascii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

std::vector<std::string> minified_elements(simdjson::dom::array array) {
  std::vector<std::string> out;
  for (auto element : array) out.push_back(simdjson::minify(element));
  return out;
}

// The read's pieces against the document simdjson parsed from the text.
void check_document_read(std::string_view text, std::size_t slice_bytes, simdjson::dom::element document) {
  Pieces pieces;
  if (!mossfern::deliver_document_answer(text, pieces, slice_bytes) || !ascii(pieces.answer_text)) std::abort();
  static simdjson::dom::parser answer_parser;
  simdjson::padded_string answer_text(pieces.answer_text);
  simdjson::dom::element answer;
  if (answer_parser.parse(answer_text).get(answer) || !answer["recoveredFrom"].is_null() ||
      !answer["corruptSavedAs"].is_null()) {
    std::abort();
  }
  // A document whose key may read __proto__ comes whole as its text, which the page parses.
  if (std::string_view as_text; !answer["json"].get(as_text)) {
    if (pieces.sliced || as_text != text) std::abort();
    return;
  }
  if (!pieces.sliced) {
    if (simdjson::minify(answer["json"]) != simdjson::minify(document)) std::abort();
    return;
  }
  // Sliced: every member as stored but the events list (the only one at the top level; a
  // repeated "events" key with another value may stand before it), which the slices make up.
  simdjson::dom::object got, stored;
  if (answer["json"].get(got) || document.get(stored) || got.size() != stored.size()) std::abort();
  auto g = got.begin();
  for (auto s = stored.begin(); s != stored.end(); ++s, ++g) {
    if ((*g).key != (*s).key) std::abort();
    simdjson::dom::array empty, events;
    if ((*s).key != "events" || (*s).value.get(events)) {
      if (simdjson::minify((*g).value) != simdjson::minify((*s).value)) std::abort();
      continue;
    }
    if ((*g).value.get(empty) || empty.size() != 0) std::abort();
    std::vector<std::string> from_slices;
    for (const auto& slice : pieces.slices) {
      static simdjson::dom::parser slice_parser;
      simdjson::padded_string slice_text(slice);
      simdjson::dom::array part;
      if (!ascii(slice) || slice_parser.parse(slice_text).get(part)) std::abort();
      for (auto& element : minified_elements(part)) from_slices.push_back(std::move(element));
    }
    if (from_slices != minified_elements(events)) std::abort();
  }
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
    if (ours) check_document_read(text, 1 + (size > 0 ? data[0] % 64 : 0), parsed.value());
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
