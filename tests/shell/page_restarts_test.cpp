/*
 * Feeds sequences of page ends with computed times to a PageRestarts and compares each decision
 * with the expected one. Crashes and memory kills count towards a limit within a sliding minute,
 * and giving up is final. The second test pins the log text built from an end and its decision.
 */
#include "page_restarts.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace mossfern::shell {
namespace {

using std::chrono::milliseconds;
using enum AfterPageEnd;

struct End {
  int at_ms;
  PageEnd end;
};

TEST(PageRestarts, ReloadsThreeTimesAMinuteThenGivesUpForGood) {
  // In the case that outlives a minute, the end at 60'000 leaves 1000, 2000 and 60'000 in the
  // window, so it reloads. At 61'000 the one at 1000 has dropped out too. At 61'500 the window
  // holds 2000, 60'000, 61'000 and 61'500, four ends, so it gives up.
  const struct {
    const char* why;
    std::vector<End> ends;
    std::vector<AfterPageEnd> after;
  } cases[] = {
      {"a single crash", {{0, PageEnd::crashed}}, {reload}},
      {"the fourth end within a minute",
       {{0, PageEnd::crashed}, {1000, PageEnd::crashed}, {2000, PageEnd::out_of_memory}, {59'999, PageEnd::crashed}},
       {reload, reload, reload, give_up}},
      {"after giving up nothing is restarted",
       {{0, PageEnd::crashed}, {1, PageEnd::crashed}, {2, PageEnd::crashed}, {3, PageEnd::crashed},
        {200'000, PageEnd::crashed}, {400'000, PageEnd::ended_by_shell}},
       {reload, reload, reload, give_up, nothing, nothing}},
      {"an end a minute after the first no longer counts it",
       {{0, PageEnd::crashed}, {1000, PageEnd::crashed}, {2000, PageEnd::crashed}, {60'000, PageEnd::crashed},
        {61'000, PageEnd::crashed}, {61'500, PageEnd::crashed}},
       {reload, reload, reload, reload, reload, give_up}},
      {"ends asked for by the shell are not counted",
       {{0, PageEnd::ended_by_shell}, {1, PageEnd::ended_by_shell}, {2, PageEnd::ended_by_shell},
        {3, PageEnd::ended_by_shell}, {4, PageEnd::crashed}},
       {reload, reload, reload, reload, reload}},
  };
  // Times are computed rather than read from the clock, so minutes pass without waiting.
  const auto start = PageRestarts::Clock::time_point{} + std::chrono::hours(1);
  for (const auto& c : cases) {
    PageRestarts restarts;
    std::vector<AfterPageEnd> seen;
    for (const auto& e : c.ends) seen.push_back(restarts.on_end(e.end, start + milliseconds(e.at_ms)));
    EXPECT_EQ(seen, c.after) << c.why;
    // The last decision fixes the final state: after reload the object must not have given up.
    EXPECT_EQ(restarts.gave_up(), c.after.back() == give_up || c.after.back() == nothing) << c.why;
  }
}

TEST(PageRestarts, EachEndIsLoggedWithItsReasonAndOutcome) {
  EXPECT_EQ(page_end_message(PageEnd::crashed, reload),
            "mossfern: the page's web process crashed; reloading the start page");
  EXPECT_EQ(page_end_message(PageEnd::out_of_memory, give_up),
            "mossfern: the page's web process exceeded its memory limit; not restarting it: more than 3 ends "
            "within 60 s");
  EXPECT_EQ(page_end_message(PageEnd::ended_by_shell, nothing),
            "mossfern: the page's web process was ended by the shell; the window was given up on already");
}

}  // namespace
}  // namespace mossfern::shell
