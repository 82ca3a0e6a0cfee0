/*
 * Keeps the page's listeners as pairs of event name and id, and writes the script that delivers an
 * event. Ids are counted up across all events, so listening twice to one event gives two entries
 * that are removed separately. The hub sends nothing itself; has_listener tells whether an event
 * has any taker.
 */
#include "event_hub.hpp"

#include <algorithm>
#include <cctype>

namespace mossfern::shell {

std::uint64_t EventHub::listen(std::string event) {
  const auto id = next_id_++;
  listeners_.emplace(std::move(event), id);
  return id;
}

bool EventHub::unlisten(std::string_view event, std::uint64_t id) {
  auto [first, last] = listeners_.equal_range(event);
  for (auto it = first; it != last; ++it) {
    // Both name and id must match. Returning right after the erase matters, as the iterator is no
    // longer valid.
    if (it->second == id) {
      listeners_.erase(it);
      return true;
    }
  }
  return false;
}

bool EventHub::has_listener(std::string_view event) const { return listeners_.find(event) != listeners_.end(); }

bool is_valid_event_name(std::string_view event) {
  if (event.empty() || event.size() > 128) return false;
  // Taken as unsigned char because isalnum is undefined for negative values, which bytes above 127
  // could be in a plain char.
  return std::all_of(event.begin(), event.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '|' || c == ':' || c == '-' || c == '_' || c == '/' || c == '.';
  });
}

std::string event_dispatch_script(std::string_view event, const Json& payload) {
  // ASCII-only JSON is a valid script literal, line separators included.
  const auto name = Json(std::string(event)).dump(-1, ' ', true, Json::error_handler_t::replace);
  const auto value = payload.dump(-1, ' ', true, Json::error_handler_t::replace);
  // The leading test makes the script do nothing on a page without the bridge. An event "a" with
  // payload 1 ends in __dispatchEvent("a", 1).
  return "window.mossfernShell && window.mossfernShell.__dispatchEvent(" + name + ", " + value + ");";
}

}  // namespace mossfern::shell
