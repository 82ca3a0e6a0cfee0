/*
 * Checks which backups are listed, in what order, and which ones pruning deletes. The tests fill a
 * temporary backups folder with small files and compare the names left over, since here the names
 * decide and not the contents. Daily backups and snapshots follow separate rules: days are thinned
 * out by week, snapshots are limited to five. Names of neither form must stay untouched.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "backup_folder.hpp"
#include "temp_data_dir.hpp"

namespace mossfern {
namespace {

namespace fs = std::filesystem;
using testing::TempDataDir;

// Pads month and day with zeros, as in 2024-06-03, the form in which pruning recognizes a daily
// backup. The ten characters and the terminator fit the buffer.
std::string day_text(std::chrono::year_month_day d) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
  return buffer;
}

// Daily backups for every day from `first` to `last`, both included.
void write_dailies(const TempDataDir& dir, std::chrono::sys_days first, std::chrono::sys_days last) {
  for (auto d = first; d <= last; d += std::chrono::days{1}) {
    dir.write(dir.backups() / ("mossfern-" + day_text(d) + ".json"), "{}");
  }
}

// A set removes the unspecified order of the directory listing, so a comparison finds both missing
// and surplus files.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::set<std::string> dailies(const std::vector<std::string>& days) {
  std::set<std::string> names;
  for (const auto& d : days) names.insert("mossfern-" + d + ".json");
  return names;
}

using namespace std::chrono_literals;
using std::chrono::sys_days;
using std::chrono::year;

// A series of daily backups that starts on 2024-05-01 and ends on `last`, with the days that must
// remain.
struct RetentionCase {
  const char* what;
  sys_days last;
  std::vector<std::string> kept;
};

// Weeks run from Monday to Sunday. With the last backup on Wednesday 26 June, the 20th to the 26th
// are the seven newest. The newest day left in the week of the 17th is the 19th, and the three
// weeks before it give their Sundays: the 16th, 9th and 2nd. The fifth older week and everything
// in May go.
TEST(PruneBackups, KeepsSevenNewestAndTheNewestOfFourOlderWeeks) {
  const std::vector<RetentionCase> cases = {
      {"ending on a Sunday", sys_days{year{2024} / 6 / 30},
       {"2024-06-24", "2024-06-25", "2024-06-26", "2024-06-27", "2024-06-28", "2024-06-29", "2024-06-30", "2024-06-23",
        "2024-06-16", "2024-06-09", "2024-06-02"}},
      {"ending on a Wednesday", sys_days{year{2024} / 6 / 26},
       {"2024-06-20", "2024-06-21", "2024-06-22", "2024-06-23", "2024-06-24", "2024-06-25", "2024-06-26", "2024-06-19",
        "2024-06-16", "2024-06-09", "2024-06-02"}},
      {"fewer than eight backups", sys_days{year{2024} / 5 / 7},
       {"2024-05-01", "2024-05-02", "2024-05-03", "2024-05-04", "2024-05-05", "2024-05-06", "2024-05-07"}},
  };
  for (const auto& c : cases) {
    TempDataDir dir;
    write_dailies(dir, sys_days{year{2024} / 5 / 1}, c.last);
    prune_backups(dir.backups());
    EXPECT_EQ(names_in(dir.backups()), dailies(c.kept)) << c.what;
  }
}

TEST(PruneBackups, LeavesOtherNamesAlone) {
  TempDataDir dir;
  // These are 61 daily backups, enough for pruning to delete most of them, so the other names
  // survive a run that does real work.
  write_dailies(dir, sys_days{year{2024} / 5 / 1}, sys_days{year{2024} / 6 / 30});
  const std::vector<std::string> others = {"mossfern-2024-1-5.json", "Mossfern-2024-05-01.json", "mossfern.json", "notes.txt"};
  for (const auto& name : others) dir.write(dir.backups() / name, "{}");
  prune_backups(dir.backups());
  for (const auto& name : others) EXPECT_TRUE(dir.exists(dir.backups() / name)) << name;
  // Seven days and four weeks make 11, and the near-miss names are not listed as daily backups.
  EXPECT_EQ(list_daily_backups(dir.backups()).size(), 11u);
}

// Sorted by name, newest last, "pre-merge" would come before each "pre-restore" and be deleted
// first. Ranked by seconds it is the newest of six, so the snapshot ending in 1 goes.
TEST(PruneBackups, SnapshotsAreRankedBySecondsSoANewMergeSnapshotSurvives) {
  TempDataDir dir;
  for (int i = 1; i <= 5; ++i) dir.write(dir.backups() / ("pre-restore-170000000" + std::to_string(i) + ".json"), "{}");
  dir.write(dir.backups() / "pre-merge-1700000009.json", "{}");
  prune_backups(dir.backups());
  const std::set<std::string> expected = {"pre-merge-1700000009.json", "pre-restore-1700000002.json", "pre-restore-1700000003.json",
                                          "pre-restore-1700000004.json", "pre-restore-1700000005.json"};
  EXPECT_EQ(names_in(dir.backups()), expected);
}

TEST(PruneBackups, ALeftoverTemporarySnapshotTakesOneOfTheFivePlaces) {
  TempDataDir dir;
  for (int i = 1; i <= 5; ++i) dir.write(dir.backups() / ("pre-merge-170000000" + std::to_string(i) + ".json"), "{}");
  dir.write(dir.backups() / "pre-merge-1700000005.json.tmp", "{}");
  // For equal seconds the temporary file ranks ahead of the finished one. Six are listed, so the
  // one ending in 1 falls out.
  const auto listed = list_snapshots(dir.backups());
  ASSERT_EQ(listed.size(), 6u);
  EXPECT_EQ(listed[0].filename(), "pre-merge-1700000005.json.tmp");
  EXPECT_EQ(listed[1].filename(), "pre-merge-1700000005.json");
  prune_backups(dir.backups());
  EXPECT_FALSE(dir.exists(dir.backups() / "pre-merge-1700000001.json"));
  EXPECT_TRUE(dir.exists(dir.backups() / "pre-merge-1700000002.json"));
  EXPECT_TRUE(dir.exists(dir.backups() / "pre-merge-1700000005.json.tmp"));
}

TEST(PruneBackups, NeverDeletesTheSnapshotJustWritten) {
  TempDataDir dir;
  // Snapshots dated after the clock (it was set back): the one just written ranks last.
  for (int i = 1; i <= 5; ++i) dir.write(dir.backups() / ("pre-restore-990000000" + std::to_string(i) + ".json"), "{}");
  const fs::path written = dir.backups() / "pre-merge-1700000000.json";
  dir.write(written, "{}");
  // The second argument names the file to protect. It ranks sixth of six, so the oldest of the
  // others is deleted in its place and five remain.
  prune_backups(dir.backups(), written);
  EXPECT_TRUE(dir.exists(written));
  EXPECT_FALSE(dir.exists(dir.backups() / "pre-restore-9900000001.json"));
  EXPECT_EQ(list_snapshots(dir.backups()).size(), 5u);
}

// A missing folder is a normal state before the first backup. Neither listing nor pruning may fail
// on it or create it.
TEST(PruneBackups, AMissingFolderGivesEmptyListsAndNothingToDo) {
  TempDataDir dir;
  EXPECT_TRUE(list_daily_backups(dir.backups()).empty());
  EXPECT_TRUE(list_snapshots(dir.backups()).empty());
  prune_backups(dir.backups());
  EXPECT_FALSE(dir.exists(dir.backups()));
}

TEST(ListDailyBackups, NewestDayFirstAndFoldersCountToo) {
  TempDataDir dir;
  dir.write(dir.backups() / "mossfern-2024-06-01.json", "{}");
  dir.write(dir.backups() / "mossfern-2024-06-03.json", "{}");
  // The listing goes by name alone, so a folder with a fitting name takes its place in the order.
  // The days are created out of order to show that they are sorted.
  fs::create_directories(dir.backups() / "mossfern-2024-06-02.json");
  const auto listed = list_daily_backups(dir.backups());
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].day, "2024-06-03");
  EXPECT_EQ(listed[1].day, "2024-06-02");
  EXPECT_EQ(listed[2].day, "2024-06-01");
  EXPECT_EQ(listed[0].path, dir.backups() / "mossfern-2024-06-03.json");
}

}  // namespace
}  // namespace mossfern
