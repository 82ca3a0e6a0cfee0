/*
 * Drives a TrayHostFollower through scripted watcher arrivals, departures and registration
 * answers, then compares the calls it made on its sides and its final state with a table of
 * expectations. The fake keeps each registration's callback instead of running it, so a step can
 * answer an earlier registration late or out of order. Separate tests cover an answer that arrives
 * after the follower is destroyed and the reordering of icon pixel bytes.
 */
#include "tray_host_follower.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tray_pixmap.hpp"

namespace mossfern {
namespace {

using Log = std::vector<std::string>;

// Records what the follower asks for and keeps each registration's answer for the test to give.
struct FakeSides : TrayIconSides {
  Log log;
  // Indexed by registration order and never erased, so the number in an "answer" step stays valid
  // after later registrations.
  std::vector<std::function<void(bool)>> answers;
  void register_item(std::function<void(bool)> done) override {
    log.push_back("register");
    answers.push_back(std::move(done));
  }
  void show_fallback() override { log.push_back("show_fallback"); }
  void remove_fallback() override { log.push_back("remove_fallback"); }
};

struct FollowCase {
  const char* name;
  // "appear", "vanish", or "answer <registration number> yes|no"
  std::vector<std::string> steps;
  // Compared as a whole, so an extra, repeated or reordered call fails the case.
  Log expected;
  bool held;
  bool fallback_shown;
};

class TrayHostFollowerTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(TrayHostFollowerTest, ShowsOneIconAndIgnoresStaleAnswers) {
  FakeSides sides;
  TrayHostFollower follower(sides);
  for (const std::string& step : GetParam().steps) {
    if (step == "appear") {
      follower.watcher_appeared();
    } else if (step == "vanish") {
      follower.watcher_vanished();
    } else {
      // "answer 1 yes" gives which = 1 and runs the second stored callback with true; a last word
      // other than "yes" counts as a refusal.
      std::istringstream words(step);
      std::string verb, answer;
      std::size_t which = 0;
      words >> verb >> which >> answer;
      // Ends the test on a step that names a registration not yet made, before the index below
      // could run past the vector.
      ASSERT_LT(which, sides.answers.size()) << step;
      sides.answers[which](answer == "yes");
    }
  }
  EXPECT_EQ(sides.log, GetParam().expected);
  EXPECT_EQ(follower.item_held(), GetParam().held);
  EXPECT_EQ(follower.fallback_shown(), GetParam().fallback_shown);
}

// In only_the_latest_registration_counts, registration 0 is overtaken by a departure and
// registration 1. The yes to 1 removes the fallback, and the late no to 0 must not bring it back.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrayHostFollowerTest,
    ::testing::Values(
        FollowCase{"no_watcher_shows_the_xembed_icon", {"vanish"}, {"show_fallback"}, false, true},
        FollowCase{"a_watcher_at_start_takes_the_item_and_no_xembed_icon_appears",
                   {"appear", "answer 0 yes"}, {"register"}, true, false},
        FollowCase{"a_refusal_shows_the_xembed_icon", {"appear", "answer 0 no"}, {"register", "show_fallback"}, false,
                   true},
        FollowCase{"the_xembed_icon_stays_until_a_new_watcher_has_the_item",
                   {"vanish", "appear"}, {"show_fallback", "register"}, false, true},
        FollowCase{"watcher_gone_and_back",
                   {"appear", "answer 0 yes", "vanish", "appear", "answer 1 yes"},
                   {"register", "show_fallback", "register", "remove_fallback"}, true, false},
        FollowCase{"an_answer_after_the_watcher_left_changes_nothing",
                   {"appear", "vanish", "answer 0 yes"}, {"register", "show_fallback"}, false, true},
        FollowCase{"only_the_latest_registration_counts",
                   {"appear", "vanish", "appear", "answer 1 yes", "answer 0 no"},
                   {"register", "show_fallback", "register", "remove_fallback"}, true, false},
        FollowCase{"departures_show_the_xembed_icon_once", {"vanish", "vanish"}, {"show_fallback"}, false, true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(TrayHostFollower, AnAnswerAfterTheFollowerIsGoneIsDropped) {
  FakeSides sides;
  {
    // The inner scope destroys the follower while sides, declared outside it, still holds the
    // callback, which must then run without touching the dead object.
    TrayHostFollower follower(sides);
    follower.watcher_appeared();
  }
  sides.answers.at(0)(true);
  EXPECT_EQ(sides.log, (Log{"register"}));
}

TEST(TrayPixmap, RgbaBecomesArgbInNetworkOrder) {
  // Two pixels in one row, four bytes each: 10 20 30 ff becomes ff 10 20 30, with alpha moved to
  // the front.
  const IconImage image{2, 1, {0x10, 0x20, 0x30, 0xff, 0x40, 0x50, 0x60, 0x00}};
  EXPECT_EQ(argb32_network_order(image), (std::vector<std::uint8_t>{0xff, 0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60}));
  // Bytes past the image's size are not part of it.
  IconImage longer = image;
  longer.rgba.push_back(0x99);
  EXPECT_EQ(argb32_network_order(longer).size(), 8u);
  // A 2 by 2 image needs 16 bytes and only 8 are given, so the result is empty, not a partial
  // picture.
  EXPECT_TRUE(argb32_network_order(IconImage{2, 2, image.rgba}).empty()) << "fewer bytes than the size says";
  EXPECT_TRUE(argb32_network_order(IconImage{0, 1, {}}).empty());
}

}  // namespace
}  // namespace mossfern
