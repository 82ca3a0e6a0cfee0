/*
 * Exercises listing, reading and taking backups against real files in a temporary data folder.
 * Most tests lay out files by hand, call one store command and compare its answer, or the folder
 * afterwards, with what the names and contents call for. Main file and backups live in separate
 * folders, and several cases depend on that. File names carry the day or the seconds that decide
 * the order, while the modification time is merely reported. The last test sends files too large
 * for memory through listing, reading, loading and saving in turn.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <fstream>
#include <regex>

#include "store_commands.hpp"
#include "temp_data_dir.hpp"
#include "unix_clock.hpp"

namespace mossfern {
namespace {

using testing::care_doc;
using testing::TempDataDir;

// Sets access and modification time alike. A failed ASSERT in this helper leaves only the helper,
// so the calling test is marked failed but runs on.
void set_mtime(const std::filesystem::path& path, long seconds) {
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::vector<std::string> names(const std::vector<BackupInfo>& infos) {
  std::vector<std::string> out;
  for (const auto& info : infos) out.push_back(info.name);
  return out;
}

// The result is unsigned, so a time of -1 has to be held at 0; converted directly it would wrap to
// a huge number.
TEST(UnixClock, TimesBefore1970AreZero) {
  EXPECT_EQ(unix_secs_from(-1), 0u);
  EXPECT_EQ(unix_secs_from(0), 0u);
  EXPECT_EQ(unix_secs_from(1719792000), 1719792000u);
  EXPECT_GT(unix_now_secs(), 1700000000u);
}

TEST(ListBackups, CreatesTheFolderAndAnswersEmpty) {
  TempDataDir dir;
  auto infos = list_backups(dir.app());
  ASSERT_TRUE(infos);
  EXPECT_TRUE(infos->empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir.backups()));
}

// Daily backups come first by day, then snapshots by the seconds in their names. The 06-29 file
// counts 1 pet out of 2 because the other is deleted. The 06-28 file is passed over for its
// contents, 2024-1-5 for a day shorter than ten characters, and notes.json for its name.
TEST(ListBackups, DescribesValidDailyBackupsThenSnapshotsNewestFirst) {
  TempDataDir dir;
  dir.write(dir.backups() / "mossfern-2024-06-29.json", R"({"pets":[{},{"deleted":true}],"events":[1,2,3]})");
  dir.write(dir.backups() / "mossfern-2024-06-30.json", care_doc("a", 2, 5));
  dir.write(dir.backups() / "mossfern-2024-06-28.json", R"({"events":[]})");  // no pets array
  dir.write(dir.backups() / "mossfern-2024-1-5.json", care_doc("short day"));
  dir.write(dir.backups() / "pre-restore-1700000001.json", care_doc("r"));
  dir.write(dir.backups() / "pre-merge-1700000005.json", care_doc("m", 0, 1));
  dir.write(dir.backups() / "pre-merge-1700000005.json.tmp", care_doc("t"));
  dir.write(dir.backups() / "notes.json", care_doc("n"));
  // Its seconds are higher than those of the other snapshots, so if folders were not passed over
  // it would lead them in the list.
  std::filesystem::create_directories(dir.backups() / "pre-folder-1800000000.json");
  set_mtime(dir.backups() / "mossfern-2024-06-30.json", 1719792000);
  // One day before 1970, which must be reported as 0.
  set_mtime(dir.backups() / "pre-restore-1700000001.json", -86400);

  auto infos = list_backups(dir.app());
  ASSERT_TRUE(infos);
  const std::vector<std::string> expected = {"mossfern-2024-06-30.json", "mossfern-2024-06-29.json", "pre-merge-1700000005.json.tmp",
                                             "pre-merge-1700000005.json", "pre-restore-1700000001.json"};
  EXPECT_EQ(names(*infos), expected);
  EXPECT_EQ((*infos)[0].date, "2024-06-30");
  EXPECT_EQ((*infos)[0].modified, 1719792000u);
  EXPECT_EQ((*infos)[0].pets, 2u);
  EXPECT_EQ((*infos)[0].events, 5u);
  EXPECT_EQ((*infos)[1].pets, 1u);
  EXPECT_EQ((*infos)[1].events, 3u);
  EXPECT_EQ((*infos)[3].date, std::nullopt);
  EXPECT_EQ((*infos)[3].events, 1u);
  EXPECT_EQ((*infos)[4].modified, 0u);  // before 1970
}

TEST(ListBackups, AFileWhereTheBackupsFolderMustBeGivesTheSystemMessage) {
  TempDataDir dir;
  dir.write(dir.backups(), "x");
  auto infos = list_backups(dir.app());
  ASSERT_FALSE(infos);
  EXPECT_FALSE(infos.error().empty());
}

// The name is judged before the contents: pre-merge-1.json.tmp holds a valid document and is still
// refused as a bad name. An accepted name gives the same "damaged" answer whether the file is
// missing or invalid. The short day 2024-1-5 can be read here although the listing leaves it out.
TEST(ReadBackup, ReadsAcceptedNamesExactlyAndRefusesTheRest) {
  TempDataDir dir;
  // The line ending shows that the text comes back byte for byte, with nothing trimmed or
  // converted.
  const std::string text = care_doc("short day") + "\r\n";
  dir.write(dir.backups() / "mossfern-2024-1-5.json", text);
  dir.write(dir.backups() / "mossfern-2024-06-28.json", R"({"events":[]})");
  dir.write(dir.backups() / "pre-merge-1.json.tmp", care_doc("t"));
  // A valid main file in the data folder: asking for "mossfern.json" must still fail, because
  // names are looked up in the backups folder.
  dir.write(dir.data() / "mossfern.json", care_doc("main"));

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"mossfern-2024-1-5.json", text},
      {"mossfern-2024-06-28.json", "error: backup is damaged"},
      {"mossfern.json", "error: backup is damaged"},
      {"missing.json", "error: backup is damaged"},
      {"pre-merge-1.json.tmp", "error: bad backup name"},
      {"../mossfern.json", "error: bad backup name"},
      {"a\\b.json", "error: bad backup name"},
      {"c:x.json", "error: bad backup name"},
      {"a..json", "error: bad backup name"},
      {"x.JSON", "error: bad backup name"},
  };
  for (const auto& [name, expected] : cases) {
    auto result = read_backup(dir.app(), name);
    // Folds success and failure into one string, so that a single table can hold both kinds of
    // outcome.
    EXPECT_EQ(result ? *result : "error: " + result.error(), expected) << name;
  }
}

TEST(SnapshotNow, CopiesTheMainFileUnderTheFilteredLabelAndTheSeconds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"merge", "merge"}, {"", ""}, {"--//", ""}, {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"}};
  for (const auto& [label, filtered] : cases) {
    TempDataDir dir;
    const std::string text = care_doc("main") + "\n";
    dir.write(dir.data() / "mossfern.json", text);
    // The clock is read on both sides of the call, so the seconds in the name can be checked as a
    // range even when the second changes in between.
    const auto before = unix_now_secs();
    ASSERT_TRUE(snapshot_now(dir.app(), label));
    const auto after = unix_now_secs();
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.backups())) found.push_back(entry.path().filename());
    // Must hold before found[0] is used below.
    ASSERT_EQ(found.size(), 1u) << label;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(found[0], match, std::regex("pre-" + filtered + "-([0-9]+)\\.json"))) << found[0];
    const auto seconds = std::stoull(match[1]);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    EXPECT_EQ(dir.read(dir.backups() / found[0]), text);
  }
}

// "{}" parses as JSON but has neither pets nor events, so it counts as no document. Both cases
// answer success, and the backups folder is not even created.
TEST(SnapshotNow, WithoutAValidMainFileSucceedsAndWritesNothing) {
  for (const bool damaged : {false, true}) {
    TempDataDir dir;
    if (damaged) dir.write(dir.data() / "mossfern.json", "{}");
    ASSERT_TRUE(snapshot_now(dir.app(), "merge"));
    EXPECT_FALSE(dir.exists(dir.backups()));
  }
}

// Five old snapshots end in the seconds 1000000001 to 1000000005. The new one takes the current
// time and ranks first, which makes six; five are kept, so 1000000001 goes and 1000000002 is the
// last left.
TEST(SnapshotNow, KeepsItsNewSnapshotAmongFiveOthersRankedBySeconds) {
  TempDataDir dir;
  dir.write(dir.data() / "mossfern.json", care_doc("main"));
  for (int i = 1; i <= 5; ++i) dir.write(dir.backups() / ("pre-restore-100000000" + std::to_string(i) + ".json"), care_doc("r"));
  ASSERT_TRUE(snapshot_now(dir.app(), "merge"));
  auto infos = list_backups(dir.app());
  ASSERT_TRUE(infos);
  ASSERT_EQ(infos->size(), 5u);
  EXPECT_TRUE((*infos)[0].name.starts_with("pre-merge-")) << (*infos)[0].name;
  EXPECT_EQ((*infos)[4].name, "pre-restore-1000000002.json");
}

TEST(SnapshotNow, AFailedWriteGivesTheSystemMessage) {
  TempDataDir dir;
  dir.write(dir.data() / "mossfern.json", care_doc("main"));
  // A plain file at the folder's path makes the write fail whatever rights the test runs with.
  dir.write(dir.backups(), "x");
  auto status = snapshot_now(dir.app(), "merge");
  ASSERT_FALSE(status);
  EXPECT_FALSE(status.error().empty());
}

// A sparse file far larger than this machine could hold in memory.
void write_oversized(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream is closed at the end of this statement, so its one byte is in the file
  // before truncate stretches it to 4 TiB.
  std::ofstream(path, std::ios::binary | std::ios::trunc).put(' ');
  ASSERT_EQ(::truncate(path.c_str(), std::int64_t{4} << 40), 0);
}

TEST(OversizedFiles, AFileTooLargeToHoldIsPassedOverLikeAnUnreadableOne) {
  std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
  int mode = 0;
  // Mode 1 lets Linux grant allocations of nearly any size, so the refusal this test relies on
  // would not come. If the setting cannot be read, the test goes on.
  if (overcommit >> mode && mode == 1) GTEST_SKIP() << "memory is overcommitted without limit: the file would be read";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer ends the program on a refused allocation";
#endif
  TempDataDir dir;
  write_oversized(dir.data() / "mossfern.json");
  write_oversized(dir.backups() / "mossfern-2024-06-30.json");
  write_oversized(dir.backups() / "pre-merge-1700000009.json");
  // The only backup small enough to read. It is a day older than the oversized one, so recovery
  // has to step past the newer file to reach it.
  dir.write(dir.backups() / "mossfern-2024-06-29.json", care_doc("29"));

  auto infos = list_backups(dir.app());
  ASSERT_TRUE(infos) << infos.error();
  EXPECT_EQ(names(*infos), std::vector<std::string>{"mossfern-2024-06-29.json"});

  auto read = read_backup(dir.app(), "mossfern-2024-06-30.json");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "backup is damaged");

  // The oversized main file is treated as a damaged one: it is set aside under another name and
  // the data comes from the backup.
  auto loaded = load_data(dir.app());
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->recovered_from, "mossfern-2024-06-29.json");
  EXPECT_TRUE(loaded->corrupt_saved_as.has_value());

  // Saving over an oversized main file replaces it and takes no previous copy of it.
  write_oversized(dir.data() / "mossfern.json");
  ASSERT_TRUE(save_data(dir.app(), care_doc("new"), "2024-06-30"));
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("new"));
  EXPECT_FALSE(dir.exists(dir.data() / "mossfern.json.bak"));
}

}  // namespace
}  // namespace mossfern
