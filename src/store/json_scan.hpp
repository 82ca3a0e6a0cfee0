#pragma once
// A strict, non-recursive JSON scanner that validates a whole text and reports the care
// document's record counts on the way; no tree is built.
#include <cstddef>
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

// Told during a scan where the top level's "events" arrays and their elements lie (byte offsets
// into the text), as far as the scan has checked them: everything before an offset it is told
// of has been found valid. A repeated key is told of again.
class EventsObserver {
 public:
  virtual ~EventsObserver() = default;
  virtual void events_begin(std::size_t open_bracket) = 0;
  virtual void event_end(std::size_t past_element) = 0;
  virtual void events_end(std::size_t close_bracket) = 0;
};

// Nothing when the text is not exactly one JSON value (JSON white space around it allowed)
// or is not valid UTF-8. Escaped lone surrogates ("\ud800") are accepted, as the grammar does.
std::optional<ScanResult> scan_json(std::string_view text, EventsObserver* events = nullptr);

}  // namespace mossfern
