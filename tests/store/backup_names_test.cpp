/*
 * Pins down the pure text rules behind backup names: reading a day, numbering weeks, recognising
 * daily backups, vetting names, filtering labels and ranking snapshots. No test here touches the
 * disk. Most are tables of an input and its expected answer, with the input printed on failure.
 * The day parser is looser than the calendar, and the daily name check adds its own length rule on
 * top of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "backup_names.hpp"

namespace mossfern {
namespace {

struct DayCase {
  std::string text;
  // Nothing means that the text must be rejected.
  std::optional<std::int64_t> expected;
};

TEST(ParseDayNumber, FollowsTheGregorianCalendarAndRejectsOtherTexts) {
  // Days are counted from 1970-01-01. The day part may run from 1 to 31 in whatever month, so
  // 2024-02-30 gives 19782 + 1 = 19783, the same as 2024-03-01. Leading zeros and a single plus
  // sign are accepted in a part, spaces are not. Year 0 is a leap year: its January and February
  // make 60 days, from -719528 to -719468.
  const std::vector<DayCase> cases = {
      {"1970-01-01", 0},
      {"1969-12-31", -1},
      {"2000-03-01", 11017},
      {"2024-06-30", 19904},
      {"2024-02-29", 19782},
      {"2024-02-30", 19783},  // counts on into March
      {"2024-03-01", 19783},
      {"2023-12-31", 19722},
      {"0000-03-01", -719468},
      {"0000-01-01", -719528},
      {"2024-1-5", 19727},
      {"+2024-+01-+05", 19727},
      {"0002024-001-0005", 19727},
      {"2024-1-005", 19727},
      {"2024-12-31", 20088},
      {"", std::nullopt},
      {"2024-01", std::nullopt},
      {"2024-1-1-9", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-00-10", std::nullopt},
      {"2024-01-00", std::nullopt},
      {"2024-01-32", std::nullopt},
      {"2024--01-05", std::nullopt},
      {"-2024-01-05", std::nullopt},
      {"2024-01-05 ", std::nullopt},
      {" 2024-01-05", std::nullopt},
      {"2024-+-05", std::nullopt},
      {"2024-++1-05", std::nullopt},
      {"2024-0x1-05", std::nullopt},
      {"２０２４-01-05", std::nullopt},
      {"9223372036854775808-01-01", std::nullopt},  // year beyond 64 bits
      {"1-99999999999999999999-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_day_number(c.text), c.expected) << c.text;
}

TEST(ParseDayNumber, RejectsYearsWhoseDayNumberWouldOverflow) {
  // Every part fits 64 bits, but the day number does not.
  const std::vector<std::string> overflowing = {
      "9223372036854775807-12-31", "9223372036854775807-01-01", "25252734927768525-01-01", "100000000000000000-06-15"};
  for (const auto& text : overflowing) EXPECT_EQ(parse_day_number(text), std::nullopt) << text;

  // The last year whose first day still fits is accepted, exactly.
  EXPECT_EQ(parse_day_number("25252734927768524-01-01"), std::int64_t{9223372036854775599});
}

// Day 0 is a Thursday, so week 0 runs from day -3 to day 3. Day -4 must round down to week -1;
// plain integer division of (-4 + 3) by 7 would give 0.
TEST(WeekNumber, WeeksBeginOnMondays) {
  EXPECT_EQ(week_number(0), 0);   // Thursday 1970-01-01
  EXPECT_EQ(week_number(3), 0);   // Sunday 1970-01-04
  EXPECT_EQ(week_number(4), 1);   // Monday 1970-01-05
  EXPECT_EQ(week_number(-4), -1); // Sunday 1969-12-28
  EXPECT_EQ(week_number(-3), 0);  // Monday 1969-12-29
  // The largest value is an exact multiple of 7, so the three-day shift does not change its week.
  // Adding 3 before dividing would overflow.
  EXPECT_EQ(week_number(std::numeric_limits<std::int64_t>::max()), (std::numeric_limits<std::int64_t>::max() / 7) + 0);
}

// The length is counted in characters and the day must also parse: 2024-1-005 has ten and passes,
// 2024-1-5 has eight and fails, and 2024-1-1-9 has ten but four parts.
TEST(DailyBackupDay, TakesOnlyTenCharacterDaysBetweenTheExactPrefixAndSuffix) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"mossfern-2024-01-05.json", "2024-01-05"},
      {"mossfern-2024-1-005.json", "2024-1-005"},
      {"mossfern-2024-02-30.json", "2024-02-30"},
      {"Mossfern-2024-01-05.json", std::nullopt},
      {"mossfern-2024-01-05.JSON", std::nullopt},
      {"mossfern-2024-1-5.json", std::nullopt},
      {"mossfern-2024-13-05.json", std::nullopt},
      {"mossfern-2024-1-1-9.json", std::nullopt},
      {"mossfern-2024-01-05.json.tmp", std::nullopt},
      {"mossfern.json", std::nullopt},
      {"pre-merge-1700000000.json", std::nullopt},
  };
  for (const auto& [name, day] : cases) EXPECT_EQ(daily_backup_day(name), day) << name;
}

TEST(SafeBackupName, AcceptsOnlyBareJsonNamesOfSafeCharacters) {
  // The name with a zero byte is built with an explicit length of 8; from the bare literal the
  // string would end after "x".
  const std::vector<std::pair<std::string, bool>> cases = {
      {"mossfern-2024-06-30.json", true},
      {"pre-merge-1700000000.json", true},
      {"mossfern.json", true},
      {"A_b-9.json", true},
      {".json", true},
      {"json", false},
      {"x.JSON", false},
      {"a..json", false},
      {"../mossfern.json", false},
      {"sub/x.json", false},
      {"a\\b.json", false},
      {"c:x.json", false},
      {"pre-merge-1.json.tmp", false},
      {"rắn.json", false},
      {"x .json", false},
      {std::string("x\0y.json", 8), false},
      {"", false},
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(is_safe_backup_name(name), ok) << name;
}

// Filtering comes before the cut, so dropped characters do not use up the limit. The last label
// keeps "abc" and 19 digits, 22 characters, and is cut to "abc" and 17 digits.
TEST(SnapshotLabel, KeepsAtMostTwentyAsciiLettersAndDigits) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"merge", "merge"},
      {"restore", "restore"},
      {"", ""},
      {"-_ ./\\", ""},
      {"mé-rge 2", "mrge2"},
      {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},
      {"..a..b..c1234567890123456789", "abc12345678901234567"},
  };
  for (const auto& [label, filtered] : cases) EXPECT_EQ(filter_snapshot_label(label), filtered) << label;
  EXPECT_EQ(snapshot_file_name("merge", 1700000000), "pre-merge-1700000000.json");
  EXPECT_EQ(snapshot_file_name("", 5), "pre--5.json");
}

// Seconds compare as numbers: 999999999 ranks below 1700000001 although its text sorts higher, and
// 01700000010 counts as 1700000010. A name without seconds goes last.
TEST(SnapshotRanking, NewestSecondsFirstWhateverTheLabel) {
  std::vector<std::string> names = {
      "pre-restore-1700000005.json", "pre-merge-1700000009.json", "pre-merge-999999999.json",
      "pre-merge-1700000009.json.tmp", "pre-odd", "pre-restore-01700000010.json", "pre--1700000001.json",
  };
  // The input has the .json name before its .tmp twin with equal seconds. A stable sort would keep
  // that order on a tie, so the reversed result shows that the ranking itself separates them.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return snapshot_ranks_before(a, b); });
  const std::vector<std::string> expected = {
      "pre-restore-01700000010.json", "pre-merge-1700000009.json.tmp", "pre-merge-1700000009.json",
      "pre-restore-1700000005.json",  "pre--1700000001.json",          "pre-merge-999999999.json",
      "pre-odd",
  };
  EXPECT_EQ(names, expected);
}

TEST(LossyUtf8, ReplacesBytesThatDoNotConvert) {
  EXPECT_EQ(lossy_utf8("pre-rắn.json"), "pre-rắn.json");
  EXPECT_EQ(lossy_utf8("pre-\xFF.json"), "pre-\xEF\xBF\xBD.json");
  // A sequence cut short gives one replacement character for each of its two bytes, not one for
  // the whole.
  EXPECT_EQ(lossy_utf8("\xE1\xBA"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace mossfern
