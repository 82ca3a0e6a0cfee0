#pragma once
// A strict, non-recursive JSON scanner that validates a whole text and reports the care
// document's record counts on the way; no tree is built.
#include <optional>
#include <string_view>

#include "care_document.hpp"

namespace mossfern {

// What the scan saw at the top level.
struct ScanResult {
  bool top_is_object = false;
  bool pets_is_array = false;
  bool events_is_array = false;
  RecordCounts counts;
};

// Nothing when the text is not exactly one JSON value (JSON white space around it allowed)
// or is not valid UTF-8. Escaped lone surrogates ("\ud800") are accepted, as the grammar does.
std::optional<ScanResult> scan_json(std::string_view text);

}  // namespace mossfern
