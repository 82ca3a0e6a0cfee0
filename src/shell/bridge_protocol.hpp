#pragma once
// The page side of the bridge, injected before the page's own scripts, and the messages it
// exchanges with the shell. Every call travels as one JSON text {token, name, args}; every
// answer as one JSON text {ok: true, value} or {ok: false, error}, which the injected script
// turns into a resolved value or a rejection with the error text.
//
// The page's read of the stored document, loadData(), is the one call whose value does not come
// back in the answer: a load_data message marked {deliver: true}, which the shell answers by
// running document_delivery_script in the page before it answers the message itself with null.
// The load answer then reaches the page as a script literal, parsed once, by the engine's fast
// path for a call with one JSON argument, instead of as a string holding the document escaped
// once more, which the web process takes in whole and the page parses twice. A long events list
// comes first, in slices (events_slice_script), each parsed as soon as it arrives while the shell
// still reads and checks the rest, then the answer without the list's elements.
#include <cstddef>
#include <string>
#include <string_view>

#include "mossfern/json.hpp"
#include "mossfern/outcome.hpp"

namespace mossfern::shell {

inline constexpr const char* kBridgeHandlerName = "mossfern";

// Any frame can post to the handler, so a message is bounded before it is parsed: deeper trees
// would overflow the stack in the copies and dumps that follow, bigger ones stall the main loop.
// The size bound leaves room for a save: the whole care document travels in one call, and years
// of events with the pets' photos, escaped once more inside the message, pass 8 MiB easily.
inline constexpr std::size_t kMaxBridgeMessageBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxBridgeNesting = 256;

struct BridgeMessage {
  std::string token;
  std::string name;
  Json args;
  bool deliver = false;  // a document read: the value goes to the page by script
};

// The script that defines window.mossfernShell; the token ties calls to this run's script.
std::string bridge_script(std::string_view token);

// A fresh token: 32 hex digits from the system's random source.
std::string new_bridge_token();

// True when no array or object in the text lies deeper than `limit` levels (the outermost value
// is level 1). Counts brackets outside strings in one pass, without building anything, so it is
// safe on any input, well-formed or not.
bool nesting_within(std::string_view text, std::size_t limit);

// "malformed shell call" for a text over the size or nesting bounds, one that is no JSON object,
// or one without a text token and name. The arguments are moved out of the parsed tree, never
// copied.
Outcome<BridgeMessage> parse_bridge_message(std::string_view text);

// Hands a document read's answer (ASCII-only JSON text) to the oldest waiting loadData().
std::string document_delivery_script(std::string_view ascii_answer);

// Gives the read being delivered a slice of its events list (an ASCII-only JSON array); the
// first slice of a delivery starts the list afresh.
std::string events_slice_script(std::string_view ascii_array, bool first);

// Hands over an answer whose document's events list is empty: the `slices` slices delivered just
// before it fill it. A read that got fewer (a slice the engine could not run) fails.
std::string sliced_document_delivery_script(std::string_view ascii_answer, std::size_t slices);

std::string answer_value(const Json& value);
std::string answer_error(std::string_view error);

}  // namespace mossfern::shell
