/*
 * Accepts or rejects a document on the result of a single scan_json pass.
 */
#include "care_document.hpp"

#include "file_ops.hpp"
#include "json_scan.hpp"

namespace mossfern {

std::optional<RecordCounts> check_care_document(std::string_view text, EventsObserver* events) {
  auto scan = scan_json(text, events);
  if (!scan || !scan->top_is_object || !scan->pets_is_array || !scan->events_is_array) return std::nullopt;
  return scan->counts;
}

// An unreadable file and an invalid one give the same empty result.
std::optional<std::string> read_valid_document(const std::filesystem::path& path) {
  auto text = read_whole_file(path);
  if (!text || !check_care_document(*text)) return std::nullopt;
  return text;
}

}  // namespace mossfern
