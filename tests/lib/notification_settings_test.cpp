/*
 * Checks which settings program and argument are chosen for a given desktop name, without starting
 * anything.
 */
#include "notification_settings.hpp"

#include <gtest/gtest.h>

namespace mossfern {
namespace {

TEST(NotificationSettingsLaunch, KdeGetsSystemSettingsEveryOtherDesktopGnomes) {
  const ProgramLaunch kde{"systemsettings", {"kcm_notifications"}};
  const ProgramLaunch gnome{"gnome-control-center", {"notifications"}};
  // KDE must be a whole entry of the colon-separated list, in any position and in capitals: KDEX
  // and kde fall to GNOME, as do an empty and an unset value.
  const std::vector<std::pair<std::optional<std::string>, ProgramLaunch>> cases = {
      {"KDE", kde},   {"X-Plasma:KDE", kde},  {"KDE:X", kde},       {"GNOME", gnome}, {"ubuntu:GNOME", gnome},
      {"XFCE", gnome}, {"KDEX", gnome},      {"kde", gnome},       {"", gnome},      {std::nullopt, gnome},
  };
  for (const auto& [desktop, launch] : cases) EXPECT_EQ(notification_settings_launch(desktop), launch) << desktop.value_or("<unset>");
}

}  // namespace
}  // namespace mossfern
