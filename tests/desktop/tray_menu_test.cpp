/*
 * Sends menu and icon events to the tray handlers and checks what they ask of the window, the
 * autostart setting, the page flusher and the exit request, all of which are fakes. A test sets
 * the state of the fakes, sends an event by menu id or click, and reads back the window log, the
 * menu marks, the error text or the exit codes. Tables of named cases drive the toggle, click,
 * on-top and autostart tests. Quitting takes two steps: the handler asks for a flush, and the exit
 * follows only when the test runs the stored completion. The set-up tests send events through the
 * callbacks that were registered with the platform.
 */
#include "tray_menu.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "desktop_fakes.hpp"
#include "window_showing.hpp"

namespace mossfern {
namespace {

using testing::FakeAutostart;
using testing::FakeExit;
using testing::FakeFlusher;
using testing::FakeTrayPlatform;
using testing::FakeWindowService;
using Log = std::vector<std::string>;

// Each test gets a new fixture, so logs, marks and counters start afresh.
struct TrayFixture : ::testing::Test {
  FakeWindowService windows;
  FakeAutostart autostart;
  FakeExit exit;
  FakeTrayPlatform platform;
  FakeFlusher flusher;
  std::ostringstream errors;
  // Holds pointers to the fakes above, so it must stay the last member. AppHandle is filled by
  // position: changing the order of its members would connect the wrong services here.
  DesktopTray tray{AppHandle{nullptr, &exit, nullptr, &windows, &autostart}, &platform, &flusher, &errors};

  // The window calls made by the handler, without the look-ups.
  Log window_calls() const {
    Log calls;
    for (const std::string& entry : windows.log) {
      // rfind with position 0 tests only the start of the entry: "window(main)" is left out,
      // "hide" is kept.
      if (entry.rfind("window(", 0) != 0) calls.push_back(entry);
    }
    return calls;
  }
};

// ---- window showing --------------------------------------------------------------------------

struct ToggleCase {
  const char* name;
  // nullopt makes the visibility question itself fail.
  std::optional<bool> visible;
  bool has_window;
  // The window refuses the requests, yet they are still expected in the log.
  bool refuse;
  // Without the window look-ups, in the order the calls are made.
  Log expected;
};

// WithParamInterface is added to the fixture because TrayFixture already derives from Test;
// TestWithParam would bring in a second Test base.
class ToggleTest : public TrayFixture, public ::testing::WithParamInterface<ToggleCase> {};

// Only a window known to be visible is hidden. A hidden one, or one that cannot answer, is shown,
// so a failed question can never make the window disappear.
TEST_P(ToggleTest, HidesWhenVisibleElseShowsAndFocuses) {
  const ToggleCase& c = GetParam();
  windows.main.visible = c.visible;
  windows.has_main = c.has_window;
  windows.main.refuse_everything = c.refuse;
  on_tray_menu_event(tray, "toggle");
  EXPECT_EQ(window_calls(), c.expected);
}

// The case name becomes part of the test name, so it must be unique within its table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToggleTest,
    ::testing::Values(
        ToggleCase{"visible_hides", true, true, false, {"is_visible", "hide"}},
        ToggleCase{"hidden_shows", false, true, false, {"is_visible", "unminimize", "show", "set_focus"}},
        ToggleCase{"question_fails_shows", std::nullopt, true, false, {"is_visible", "unminimize", "show", "set_focus"}},
        ToggleCase{"refusals_do_not_stop_the_next_request", false, true, true,
                   {"is_visible", "unminimize", "show", "set_focus"}},
        ToggleCase{"no_window_does_nothing", true, false, false, {}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(TrayFixture, SecondStartShowsTheWindowAndIgnoresItsArguments) {
  windows.main.visible = false;
  // Unlike the toggle, this does not ask whether the window is visible, so a second start cannot
  // hide it.
  on_second_instance(tray.app, {"/usr/bin/mossfern", "/home/u/care.json", "--reset"}, "/home/u");
  EXPECT_EQ(window_calls(), (Log{"unminimize", "show", "set_focus"}));
  // The window is looked up by its label before anything is asked of it.
  EXPECT_EQ(windows.log.front(), "window(main)");

  windows.log.clear();
  windows.has_main = false;  // still initialising: no window yet
  on_second_instance(tray.app, {}, "");
  EXPECT_TRUE(window_calls().empty());
}

// ---- tray icon events -----------------------------------------------------------------------

struct ClickCase {
  const char* name;
  TrayEvent event;
  bool toggles;
};

class ClickTest : public TrayFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, OnlyTheLeftReleaseToggles) {
  // Starts visible, so a toggle shows up as exactly "is_visible" and "hide", and an ignored event
  // as an empty log.
  windows.main.visible = true;
  on_tray_click(tray, GetParam().event);
  const Log expected = GetParam().toggles ? Log{"is_visible", "hide"} : Log{};
  EXPECT_EQ(window_calls(), expected);
}

// One click arrives as a press and a release. Acting on both would toggle twice and leave the
// window as it was, so the press cases must do nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickTest,
    ::testing::Values(
        ClickCase{"left_release", {TrayEventKind::click, TrayButton::left, ButtonPhase::released}, true},
        ClickCase{"left_press", {TrayEventKind::click, TrayButton::left, ButtonPhase::pressed}, false},
        ClickCase{"right_release", {TrayEventKind::click, TrayButton::right, ButtonPhase::released}, false},
        ClickCase{"right_press", {TrayEventKind::click, TrayButton::right, ButtonPhase::pressed}, false},
        ClickCase{"middle_release", {TrayEventKind::click, TrayButton::middle, ButtonPhase::released}, false},
        ClickCase{"left_double_click", {TrayEventKind::double_click, TrayButton::left, ButtonPhase::none}, false},
        ClickCase{"enter", {TrayEventKind::enter, TrayButton::none, ButtonPhase::none}, false},
        ClickCase{"move", {TrayEventKind::move, TrayButton::none, ButtonPhase::none}, false},
        ClickCase{"leave", {TrayEventKind::leave, TrayButton::none, ButtonPhase::none}, false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// ---- always on top --------------------------------------------------------------------------

struct OnTopCase {
  const char* name;
  std::optional<bool> window_on_top;  // nullopt: the window cannot say
  // May disagree with the window on purpose, to show which of the two the handler goes by.
  bool mark_before;
  // The fake logs the requested value as 0 or 1.
  const char* expected_set;
  bool expected_mark;
};

class OnTopTest : public TrayFixture, public ::testing::WithParamInterface<OnTopCase> {};

// The new state is the opposite of what the window reports, and the mark is then set to match.
// With the window off and a stale tick, the handler switches on and keeps the tick; going by the
// mark would have switched off.
TEST_P(OnTopTest, FollowsTheWindowsRealState) {
  const OnTopCase& c = GetParam();
  windows.main.on_top = c.window_on_top;
  platform.marks["on_top"] = c.mark_before;
  on_tray_menu_event(tray, "on_top");
  EXPECT_EQ(window_calls(), (Log{"is_always_on_top", c.expected_set}));
  EXPECT_EQ(platform.marks["on_top"], c.expected_mark);
}

// A window that cannot answer is treated as being on top, so the request is to switch it off and
// the mark is cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnTopTest,
    ::testing::Values(OnTopCase{"on_goes_off", true, true, "set_always_on_top(0)", false},
                      OnTopCase{"off_goes_on", false, false, "set_always_on_top(1)", true},
                      // The page switched it off behind the tray: the mark still says ticked.
                      OnTopCase{"page_switched_off_mark_stale", false, true, "set_always_on_top(1)", true},
                      OnTopCase{"question_fails_goes_off", std::nullopt, true, "set_always_on_top(0)", false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(TrayFixture, OnTopWithoutWindowChangesNothingAndMarkErrorsAreIgnored) {
  windows.has_main = false;
  platform.marks["on_top"] = true;
  on_tray_menu_event(tray, "on_top");
  EXPECT_TRUE(window_calls().empty());
  // Without a window nothing was switched, so the mark must keep its value.
  EXPECT_TRUE(platform.marks["on_top"]);

  windows.has_main = true;
  // The mark can no longer be changed, yet the window is still asked and switched.
  platform.mark_error = "menu gone";
  on_tray_menu_event(tray, "on_top");
  EXPECT_EQ(window_calls(), (Log{"is_always_on_top", "set_always_on_top(0)"}));
}

// ---- start at login -------------------------------------------------------------------------

struct AutostartCase {
  const char* name;
  bool enabled;
  // An empty value lets that call succeed; a text makes it fail with that message.
  std::optional<std::string> enable_error, disable_error, question_error;
  // The switch reports success but the state stays as it was, which only reading it back can
  // reveal.
  bool switch_is_ignored;
  int enables, disables;
  std::string expected_errors;
  bool expected_mark;
};

class AutostartToggleTest : public TrayFixture, public ::testing::WithParamInterface<AutostartCase> {};

TEST_P(AutostartToggleTest, SwitchesReportsFailuresAndMarksTheRealState) {
  const AutostartCase& c = GetParam();
  autostart.enabled = c.enabled;
  autostart.enable_error = c.enable_error;
  autostart.disable_error = c.disable_error;
  autostart.question_error = c.question_error;
  autostart.switch_is_ignored = c.switch_is_ignored;
  // Starts as the opposite of the expected mark, so the check passes only if the handler really
  // writes it.
  platform.marks["autostart"] = !c.expected_mark;
  on_tray_menu_event(tray, "autostart");
  EXPECT_EQ(autostart.enable_calls, c.enables);
  EXPECT_EQ(autostart.disable_calls, c.disables);
  EXPECT_EQ(errors.str(), c.expected_errors);
  EXPECT_EQ(platform.marks["autostart"], c.expected_mark);
}

// A failed question counts as off, so enabling is tried. In the case where the entry stays,
// disabling is called once without an error, the state reads back as on, and so a failure is
// reported and the mark remains ticked.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutostartToggleTest,
    ::testing::Values(
        AutostartCase{"off_enables", false, {}, {}, {}, false, 1, 0, "", true},
        AutostartCase{"on_disables", true, {}, {}, {}, false, 0, 1, "", false},
        AutostartCase{"enable_refused", false, "permission denied", {}, {}, false, 1, 0,
                      "autostart toggle failed: permission denied\n", false},
        AutostartCase{"disable_refused", true, {}, "read-only file system", {}, false, 0, 1,
                      "autostart toggle failed: read-only file system\n", true},
        // Enabling worked, but the state cannot be read back: nothing to report, mark cleared.
        AutostartCase{"question_fails_tries_enabling", false, {}, {}, "unreadable", false, 1, 0, "", false},
        AutostartCase{"question_fails_enable_refused", false, "permission denied", {}, "unreadable", false, 1, 0,
                      "autostart toggle failed: permission denied\n", false},
        AutostartCase{"disable_reports_success_but_entry_stays", true, {}, {}, {}, true, 0, 1,
                      "autostart toggle failed: start at login is still on after disabling it\n", true},
        AutostartCase{"enable_reports_success_but_entry_stays_off", false, {}, {}, {}, true, 1, 0,
                      "autostart toggle failed: start at login is still off after enabling it\n", false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// ---- quit -----------------------------------------------------------------------------------

TEST_F(TrayFixture, QuitWaitsForThePagesFlushThenExitsWithZero) {
  // The fake flusher stores the completion without running it, so the test decides when the page
  // has answered.
  on_tray_menu_event(tray, "quit");
  ASSERT_EQ(flusher.pending.size(), 1u);
  EXPECT_EQ(flusher.limits.front(), std::chrono::milliseconds(2000));
  EXPECT_TRUE(exit.codes.empty()) << "must not end before the page saved";

  flusher.pending.front()();  // the page answered, or the limit passed without an answer
  EXPECT_EQ(exit.codes, std::vector<int>{0});
  // Running the same completion twice stands for an answer and the time limit both arriving; only
  // one exit request may come of it.
  flusher.pending.front()();  // a late second completion does not ask again
  EXPECT_EQ(exit.codes, std::vector<int>{0});
  EXPECT_TRUE(window_calls().empty());
}

TEST_F(TrayFixture, QuitWithoutAPageExitsAtOnce) {
  // A null flusher is allowed and means there is nothing to wait for.
  tray.flusher = nullptr;
  on_tray_menu_event(tray, "quit");
  EXPECT_EQ(exit.codes, std::vector<int>{0});
}

// When the exit request is refused, or there is nobody to send it to, the handler ends the process
// itself. EXPECT_EXIT runs it in a child process so that the test program survives.
TEST(TrayQuitDeathTest, UndeliverableExitRequestEndsTheProcessWithZero) {
  struct RefusingExit : ExitRequester {
    bool request_exit(int) override { return false; }
  };
  for (bool with_requester : {true, false}) {
    RefusingExit refusing;
    FakeTrayPlatform platform;
    // The flusher is null, so quitting goes straight to the exit request.
    DesktopTray tray{AppHandle{nullptr, with_requester ? &refusing : nullptr, nullptr, nullptr, nullptr}, &platform,
                     nullptr, nullptr};
    // The empty pattern accepts any error output; only the exit code is checked.
    EXPECT_EXIT(on_tray_menu_event(tray, "quit"), ::testing::ExitedWithCode(0), "") << with_requester;
  }
}

TEST_F(TrayFixture, UnknownIdsDoNothing) {
  platform.marks = {{"on_top", true}, {"autostart", false}};
  // Near misses of real ids, differing in case, a trailing space or a hyphen, show that ids are
  // compared exactly.
  for (const char* id : {"", "Toggle", "quit ", "exit", "on-top", "separator"}) {
    on_tray_menu_event(tray, id);
  }
  // Checks the raw log and not window_calls, so even a window look-up would fail the test.
  EXPECT_TRUE(windows.log.empty());
  EXPECT_TRUE(exit.codes.empty());
  EXPECT_TRUE(flusher.pending.empty());
  EXPECT_EQ(autostart.question_calls + autostart.enable_calls + autostart.disable_calls, 0);
  EXPECT_EQ(platform.marks, (std::map<std::string, bool>{{"on_top", true}, {"autostart", false}}));
  EXPECT_EQ(errors.str(), "");
}

// ---- set-up ---------------------------------------------------------------------------------

TEST_F(TrayFixture, SetupBuildsTheMenuAndIconAndRoutesTheirEvents) {
  autostart.enabled = true;
  // Two pixels at four bytes each make the 8 bytes.
  IconImage icon{2, 1, std::vector<std::uint8_t>(8, 255)};
  ASSERT_TRUE(setup_desktop(tray, &icon));

  // The order counts, since the whole menu is compared. The autostart tick comes from the state
  // set above.
  const std::vector<MenuEntry> expected{
      {MenuEntryKind::item, "toggle", "Hiện / Ẩn", false},
      {MenuEntryKind::check_item, "on_top", "Luôn nằm trên", true},
      {MenuEntryKind::check_item, "autostart", "Khởi động cùng Windows", true},
      {MenuEntryKind::separator, "", "", false},
      {MenuEntryKind::item, "quit", "Thoát Mossfern", false},
  };
  EXPECT_EQ(platform.menu, expected);
  ASSERT_TRUE(platform.icon.has_value());
  EXPECT_EQ(platform.icon->id, "main");
  EXPECT_EQ(platform.icon->tooltip, "Mossfern");
  // The platform gets a pointer to the caller's image and not a copy, so the image must live as
  // long as the icon uses it.
  EXPECT_EQ(platform.icon->icon, &icon);
  // A left click is reserved for the toggle and must not open the menu.
  EXPECT_FALSE(platform.icon->menu_on_left_click);

  windows.main.visible = true;
  // Goes through the registered callback, so this tests the wiring and not just the handler.
  platform.icon->on_event({TrayEventKind::click, TrayButton::left, ButtonPhase::released});
  EXPECT_EQ(window_calls(), (Log{"is_visible", "hide"}));
  platform.icon->on_menu_item("quit");
  // The quit item must reach the flusher first, as it does when the handler is called directly.
  EXPECT_EQ(flusher.pending.size(), 1u);
}

TEST_F(TrayFixture, SetupMarksAutostartOffWhenTheQuestionFails) {
  // A failed question leaves the entry unticked but does not stop the set-up.
  autostart.question_error = "unreadable";
  IconImage icon{1, 1, {0, 0, 0, 0}};
  ASSERT_TRUE(setup_desktop(tray, &icon));
  EXPECT_FALSE(platform.marks["autostart"]);
  EXPECT_TRUE(platform.marks["on_top"]);
}

TEST_F(TrayFixture, SetupFailures) {
  IconImage icon{1, 1, {0, 0, 0, 0}};
  // A null icon is reported as an error, and no tray icon is created.
  Status no_icon = setup_desktop(tray, nullptr);
  ASSERT_FALSE(no_icon);
  EXPECT_EQ(no_icon.error(), "app icon");
  EXPECT_FALSE(platform.icon.has_value());

  platform.menu_error = "no menu";
  Status menu = setup_desktop(tray, &icon);
  ASSERT_FALSE(menu);
  EXPECT_EQ(menu.error(), "no menu");
  // The menu comes before the icon, so a menu failure must leave no icon behind.
  EXPECT_FALSE(platform.icon.has_value());

  // Cleared so that set-up gets past the menu and reaches the icon error.
  platform.menu_error.reset();
  platform.icon_error = "no status icon";
  Status tray_icon = setup_desktop(tray, &icon);
  ASSERT_FALSE(tray_icon);
  EXPECT_EQ(tray_icon.error(), "no status icon");
}

}  // namespace
}  // namespace mossfern
