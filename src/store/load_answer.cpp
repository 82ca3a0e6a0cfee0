// The page's document read: load_data's answer, with a valid main file's events list sent on in
// slices while the file is still being checked.
#include <string>
#include <string_view>

#include "ascii_escape.hpp"
#include "care_document.hpp"
#include "data_dir.hpp"
#include "file_ops.hpp"
#include "json_scan.hpp"
#include "store_commands.hpp"
#include "store_lock.hpp"

namespace mossfern {
namespace {

bool is_json_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Cuts the top-level "events" list into slices as the scan passes its elements, and hands each on
// as soon as the scan has checked it.
class EventSlicer final : public EventsObserver {
 public:
  EventSlicer(std::string_view text, LoadAnswerSink& sink, std::size_t slice_bytes)
      : text_(text), sink_(sink), slice_bytes_(slice_bytes) {}

  void events_begin(std::size_t open_bracket) override {
    // Of a repeated key the last value counts: slices of an earlier one would be wrong.
    if (++lists_ > 1) return;
    open_ = open_bracket;
    from_ = open_bracket + 1;
  }
  void event_end(std::size_t past_element) override {
    if (lists_ == 1 && past_element - from_ >= slice_bytes_) send_until(past_element);
  }
  void events_end(std::size_t close_bracket) override {
    if (lists_ != 1) return;
    close_ = close_bracket;
    // A list that fits in one slice goes out with the answer.
    if (slices_ > 0) send_until(close_bracket);
  }

  // Whether the answer goes without the list's elements, which went out in slices.
  bool sliced() const { return lists_ == 1 && slices_ > 0; }

  // The document without the list's elements: up to its bracket, and from its closing one.
  std::string document_without_events() const {
    std::string document(text_.substr(0, open_ + 1));
    document += text_.substr(close_);
    return document;
  }

 private:
  // Sends the elements from the last slice's end up to `end` as one JSON array.
  void send_until(std::size_t end) {
    std::string_view elements = text_.substr(from_, end - from_);
    from_ = end;
    // After a slice the next one starts at the comma between two elements.
    while (!elements.empty() && is_json_space(elements.front())) elements.remove_prefix(1);
    if (!elements.empty() && elements.front() == ',') elements.remove_prefix(1);
    while (!elements.empty() && is_json_space(elements.back())) elements.remove_suffix(1);
    if (elements.empty()) return;
    slice_.clear();
    slice_ += '[';
    append_ascii_escaped(slice_, elements);
    slice_ += ']';
    sink_.events_slice(slice_);
    ++slices_;
  }

  std::string_view text_;
  LoadAnswerSink& sink_;
  std::size_t slice_bytes_;
  int lists_ = 0;
  std::size_t open_ = 0, close_ = 0, from_ = 0;
  std::size_t slices_ = 0;
  std::string slice_;  // reused: one slice's text at a time
};

}  // namespace

bool deliver_document_answer(std::string_view text, LoadAnswerSink& sink, std::size_t slice_bytes) {
  // A document that may name a prototype goes whole, as its text (spliced_ascii_answer): a slice
  // is a script literal too.
  if (may_name_prototype(text)) {
    if (!check_care_document(text)) return false;
    sink.answer(spliced_ascii_answer(LoadResult{std::string(text), std::nullopt, std::nullopt}), false);
    return true;
  }
  EventSlicer slicer(text, sink, slice_bytes);
  if (!check_care_document(text, &slicer)) return false;
  const bool sliced = slicer.sliced();
  const LoadResult result{sliced ? slicer.document_without_events() : std::string(text), std::nullopt, std::nullopt};
  sink.answer(spliced_ascii_answer(result), sliced);
  return true;
}

Status deliver_load_answer(const AppHandle& app, LoadAnswerSink& sink, std::size_t slice_bytes) {
  {
    const auto writing = hold_store_writes();
    auto dir = ensure_data_dir(app);
    if (!dir) return Status::fail(dir.error());
    const auto text = read_whole_file(*dir / kMainFileName);
    if (text && deliver_document_answer(*text, sink, slice_bytes)) return Status::ok();
  }
  // The main file is unusable (slices sent from it count for nothing): the whole load, recovery
  // and all.
  auto result = load_data(app);
  if (!result) return Status::fail(result.error());
  sink.answer(spliced_ascii_answer(*result), false);
  return Status::ok();
}

}  // namespace mossfern
