#pragma once
// What to do when the page's web process ends: an abnormal end reloads the start page, but a page
// whose process keeps dying is given up on instead of restarted in a loop. No toolkit here; the
// clock comes in from the caller.
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>

namespace mossfern::shell {

enum class PageEnd { crashed, out_of_memory, ended_by_shell };

enum class AfterPageEnd { reload, give_up, nothing };

class PageRestarts {
 public:
  using Clock = std::chrono::steady_clock;
  // Three restarts within a minute are allowed; the fourth abnormal end within it gives up.
  static constexpr std::size_t kRestarts = 3;
  static constexpr std::chrono::seconds kWindow{60};

  AfterPageEnd on_end(PageEnd end, Clock::time_point now);
  bool gave_up() const { return gave_up_; }

 private:
  std::deque<Clock::time_point> recent_;  // abnormal ends within the window, oldest first
  bool gave_up_ = false;
};

// The standard-error line for one end and what followed it.
std::string page_end_message(PageEnd end, AfterPageEnd after);

}  // namespace mossfern::shell
