#pragma once
// The store's five page commands. Each reads what it needs from the data folder and writes
// what it changes before it returns; nothing is kept in memory between calls.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mossfern/app_handle.hpp"
#include "mossfern/json.hpp"
#include "mossfern/outcome.hpp"

namespace mossfern {

struct LoadResult {
  std::string json;                           // empty when no valid document exists
  std::optional<std::string> recovered_from;  // file the main file was rebuilt from
  std::optional<std::string> corrupt_saved_as;
};

struct BackupInfo {
  std::string name;
  std::optional<std::string> date;  // day text of a daily backup; none for a snapshot
  std::uint64_t modified = 0;
  std::uint64_t pets = 0;
  std::uint64_t events = 0;
};

Outcome<LoadResult> load_data(const AppHandle& app);
Status save_data(const AppHandle& app, const std::string& json, const std::string& today);
Outcome<std::vector<BackupInfo>> list_backups(const AppHandle& app);
Outcome<std::string> read_backup(const AppHandle& app, const std::string& name);
Status snapshot_now(const AppHandle& app, const std::string& label);

// Answers as the page receives them: keys in this order, absent names as null.
Json to_json(const LoadResult& result);

// The same answer as compact, ASCII-only JSON text with the document spliced in as the raw value
// of "json" instead of a string: a reader parses it once and gets the document itself. Every
// non-ASCII character is written as a \u escape, which stands for the same text (an ASCII text
// is also read faster, and is a valid script literal). Only the store's validity rule makes the
// splice safe: a text it accepts is exactly one JSON value in valid UTF-8, so non-ASCII bytes
// occur only inside its strings. With no document, "json" is the empty string, as above; a
// document in which a key may read "__proto__" (which a script literal takes for the object's
// prototype, not a field) goes in as its text, as above, for the page to parse.
std::string spliced_ascii_answer(const LoadResult& result);

// Takes the answer of load_data for the page's document read in pieces, each ASCII-only JSON text.
class LoadAnswerSink {
 public:
  virtual ~LoadAnswerSink() = default;
  // A slice of the document's "events" list: a JSON array of some of its elements, in order.
  virtual void events_slice(std::string_view ascii_array) = 0;
  // The answer, as spliced_ascii_answer writes it. With `sliced`, the document's "events" list
  // in it is empty, and the slices handed over before it hold its elements; without, slices
  // handed over before it count for nothing.
  virtual void answer(std::string_view ascii_answer, bool sliced) = 0;
};

// About this much of the events list goes into one slice.
inline constexpr std::size_t kEventSliceBytes = std::size_t{256} << 10;

// load_data for the page's document read. A valid main file, the usual start, is read once and
// walked once, and its events list goes out in slices while the walk goes on, so the page parses
// the first ones while the rest is still being checked and handed over; only what the walk has
// found valid goes out. A main file that turns out unusable gets the whole load, recovery and
// all, and its answer alone. A short list is not sliced, nor a document in which a key may read
// "__proto__", which goes whole as its text.
Status deliver_load_answer(const AppHandle& app, LoadAnswerSink& sink, std::size_t slice_bytes = kEventSliceBytes);

// The part of it for a main file's text: when the text is a valid care document, its answer goes
// to `sink` as above, and true; false otherwise, with no answer (slices may have gone already).
bool deliver_document_answer(std::string_view text, LoadAnswerSink& sink, std::size_t slice_bytes);

Json to_json(const BackupInfo& info);
Json to_json(const std::vector<BackupInfo>& infos);

}  // namespace mossfern
