#pragma once
// The store's validity rule for a care document: the text is exactly one JSON value (strict
// grammar, UTF-8, no byte-order mark) whose top level is an object with a "pets" array and an
// "events" array. Nothing else is looked at; accepted texts are stored byte for byte.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mossfern {

// How many elements of "pets" and "events" are not marked deleted.
struct RecordCounts {
  std::uint64_t pets = 0;
  std::uint64_t events = 0;
  bool operator==(const RecordCounts&) const = default;
};

class EventsObserver;  // json_scan.hpp

// The counts when the text is a valid care document; nothing otherwise. `events`, if given, is
// told where the events list lies as the check passes it.
std::optional<RecordCounts> check_care_document(std::string_view text, EventsObserver* events = nullptr);

// The file's text when it holds a valid care document; nothing otherwise (also when unreadable).
std::optional<std::string> read_valid_document(const std::filesystem::path& path);

}  // namespace mossfern
