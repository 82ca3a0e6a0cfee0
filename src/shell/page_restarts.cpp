/*
 * Decides from the times of recent abnormal ends whether a dead page is loaded again, and words
 * the log line for that decision.
 */
#include "page_restarts.hpp"

namespace mossfern::shell {

AfterPageEnd PageRestarts::on_end(PageEnd end, Clock::time_point now) {
  if (gave_up_) return AfterPageEnd::nothing;
  // Ended on purpose: not a fault of the page, so it does not count.
  if (end == PageEnd::ended_by_shell) return AfterPageEnd::reload;
  while (!recent_.empty() && now - recent_.front() >= kWindow) recent_.pop_front();
  // Counted before the test: ends at 0, 10, 20 and 30 s give sizes 1 to 4, so the first three
  // reload and the fourth gives up. An end exactly 60 s old has already been dropped.
  recent_.push_back(now);
  if (recent_.size() <= kRestarts) return AfterPageEnd::reload;
  // No method clears this, so later ends, even those by the shell, yield nothing.
  gave_up_ = true;
  recent_.clear();
  return AfterPageEnd::give_up;
}

std::string page_end_message(PageEnd end, AfterPageEnd after) {
  std::string line = "mossfern: the page's web process ";
  switch (end) {
    case PageEnd::crashed: line += "crashed"; break;
    case PageEnd::out_of_memory: line += "exceeded its memory limit"; break;
    case PageEnd::ended_by_shell: line += "was ended by the shell"; break;
  }
  switch (after) {
    case AfterPageEnd::reload: line += "; reloading the start page"; break;
    case AfterPageEnd::give_up:
      line += "; not restarting it: more than " + std::to_string(PageRestarts::kRestarts) + " ends within " +
              std::to_string(PageRestarts::kWindow.count()) + " s";
      break;
    case AfterPageEnd::nothing: line += "; the window was given up on already"; break;
  }
  return line;
}

}  // namespace mossfern::shell
