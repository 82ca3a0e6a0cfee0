#pragma once
// Which events the page listens to, and the script that hands one event to the page's bridge.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "mossfern/json.hpp"

namespace mossfern::shell {

inline constexpr std::string_view kWindowMovedEvent = "window|moved";

class EventHub {
 public:
  // A new listener id, never 0.
  std::uint64_t listen(std::string event);
  // False when the id was not listening to that event.
  bool unlisten(std::string_view event, std::uint64_t id);
  bool has_listener(std::string_view event) const;

 private:
  std::uint64_t next_id_ = 1;
  std::multimap<std::string, std::uint64_t, std::less<>> listeners_;
};

// Event names are short words with "|", ":", "-", "_", "/" and "."; nothing that needs escaping.
bool is_valid_event_name(std::string_view event);

// A script calling the injected bridge's dispatch entry with the name and payload as literals.
std::string event_dispatch_script(std::string_view event, const Json& payload);

}  // namespace mossfern::shell
