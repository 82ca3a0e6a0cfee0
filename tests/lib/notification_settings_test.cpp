/*
 * Checks which settings programs are proposed for a desktop string and how they are started one
 * after another until one succeeds. The candidate tests look at the list alone. The opening tests
 * go through a FakeProcesses, whose installed set decides which starts fail and whose started list
 * records each attempt, so no real program runs.
 */
#include "notification_settings.hpp"

#include <gtest/gtest.h>

#include "fake_services.hpp"

namespace mossfern {
namespace {

// Keeps only the program names, in their order, so the table below compares choice and order; the
// arguments have their own test.
std::vector<std::string> programs_of(const std::optional<std::string>& desktop) {
  std::vector<std::string> programs;
  for (const auto& launch : notification_settings_candidates(desktop)) programs.push_back(launch.program);
  return programs;
}

TEST(NotificationSettingsCandidates, FollowTheNamedDesktopsElseEveryKnownOne) {
  const std::vector<std::string> kde = {"systemsettings", "kcmshell6", "kcmshell5"};
  // Compared as an ordered list, so the same programs in another order fail the fallback cases.
  const std::vector<std::string> every = {"gnome-control-center", "systemsettings", "kcmshell6", "kcmshell5",
                                          "xfce4-notifyd-config", "cinnamon-settings", "mate-notification-properties",
                                          "lxqt-config-notificationd"};
  const std::vector<std::pair<std::optional<std::string>, std::vector<std::string>>> cases = {
      {"GNOME", {"gnome-control-center"}},
      {"ubuntu:GNOME", {"gnome-control-center"}},
      {"Budgie:GNOME", {"gnome-control-center"}},
      {"KDE", kde},
      {"X-Plasma:KDE", kde},
      {"XFCE", {"xfce4-notifyd-config"}},
      {"X-Cinnamon", {"cinnamon-settings"}},
      {"Cinnamon", {"cinnamon-settings"}},
      {"MATE", {"mate-notification-properties"}},
      {"LXQt", {"lxqt-config-notificationd"}},
      // In the order the variable names them, each once.
      {"MATE:GNOME:MATE", {"mate-notification-properties", "gnome-control-center"}},
      // Names are compared exactly: these name no known desktop.
      {"kde", every},
      {"KDEX", every},
      {"sway", every},
      {"", every},
      {std::nullopt, every},
  };
  // One loop serves the whole table, so the desktop is printed on failure; value_or keeps an unset
  // variable apart from an empty one.
  for (const auto& [desktop, expected] : cases) EXPECT_EQ(programs_of(desktop), expected) << desktop.value_or("<unset>");
}

TEST(NotificationSettingsCandidates, CarryTheirPagesArguments) {
  const std::vector<std::pair<std::string, ProgramLaunch>> cases = {
      {"GNOME", {"gnome-control-center", {"notifications"}}},
      {"KDE", {"systemsettings", {"kcm_notifications"}}},
      {"XFCE", {"xfce4-notifyd-config", {}}},
      {"X-Cinnamon", {"cinnamon-settings", {"notifications"}}},
  };
  // Only the first launch is compared; the arguments of KDE's later candidates show up in the
  // start test below.
  for (const auto& [desktop, first] : cases) EXPECT_EQ(notification_settings_candidates(desktop).front(), first) << desktop;
}

TEST(OpenNotificationSettings, StartsTheFirstInstalledCandidate) {
  testing::FakeProcesses processes;
  // kcmshell5 comes third for KDE, so two starts must fail before it is reached. The GNOME program
  // is installed too, yet must not appear among the attempts.
  processes.installed = {"kcmshell5", "gnome-control-center"};
  ASSERT_TRUE(open_notification_settings(processes, "KDE"));
  EXPECT_EQ(processes.started, (std::vector<std::vector<std::string>>{
                                   {"systemsettings", "kcm_notifications"},
                                   {"kcmshell6", "kcm_notifications"},
                                   {"kcmshell5", "kcm_notifications"}}));
}

TEST(OpenNotificationSettings, NoneStartedNamesEachProgramAndItsReason) {
  testing::FakeProcesses processes;
  processes.installed = {"gnome-control-center"};  // another desktop's: not tried under XFCE
  const Status opened = open_notification_settings(processes, "XFCE");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "cannot open the notification settings: xfce4-notifyd-config: No such file or directory");

  // The set must hold some name: FakeProcesses takes an empty one to mean that everything is
  // installed.
  processes.installed = {"nothing-known"};
  const Status none = open_notification_settings(processes, "KDE");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(),
            "cannot open the notification settings: systemsettings: No such file or directory; "
            "kcmshell6: No such file or directory; kcmshell5: No such file or directory");
}

}  // namespace
}  // namespace mossfern
