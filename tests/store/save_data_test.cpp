/*
 * Runs save_data on a fresh folder per scenario and then reads back the main file, the previous
 * copy (.bak) and the daily backups. Where order or disk space matters, ScopedFileOps puts a
 * substitute FileOps in place for one scope: one logs the calls, the other runs out of room.
 * Together the tests fix the order of a save: check the text, refresh the previous copy, replace
 * the main file, then write the daily backup. They also fix which failures reach the caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "recording_file_ops.hpp"
#include "store_commands.hpp"
#include "temp_data_dir.hpp"

namespace mossfern {
namespace {

using testing::care_doc;
using testing::RecordingFileOps;
using testing::TempDataDir;

TEST(SaveData, RefusesInvalidTextAndTouchesNothing) {
  TempDataDir dir;
  dir.write(dir.data() / "mossfern.json", care_doc("main"));
  dir.write(dir.data() / "mossfern.json.bak", care_doc("bak"));
  // In turn: no events key, no text at all, an array instead of an object, and a document that
  // would pass but for the byte order mark in front.
  for (const std::string text : {R"({"pets":[]})", "", "[]", "\xEF\xBB\xBF{\"pets\":[],\"events\":[]}"}) {
    auto status = save_data(dir.app(), text, "2024-06-30");
    ASSERT_FALSE(status) << text;
    EXPECT_EQ(status.error(), "refusing to save: not valid Mossfern data");
  }
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("main"));
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json.bak"), care_doc("bak"));
  // The refusal comes before any folder is made.
  EXPECT_FALSE(dir.exists(dir.backups()));
}

TEST(SaveData, FirstSaveCreatesMainFileBackupsFolderAndDailyBackup) {
  TempDataDir dir;
  // The trailing newline shows that the text is stored byte for byte, not parsed and written out
  // anew.
  const std::string text = care_doc("first") + "\n";
  ASSERT_TRUE(save_data(dir.app(), text, "2024-06-30"));
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), text);
  // There was no main file before this save, so there is nothing to keep as a previous copy.
  EXPECT_FALSE(dir.exists(dir.data() / "mossfern.json.bak"));
  EXPECT_EQ(dir.read(dir.backups() / "mossfern-2024-06-30.json"), text);
  EXPECT_FALSE(dir.exists(dir.data() / "mossfern.json.tmp"));
}

TEST(SaveData, AcceptsTheEscapedLoneSurrogatesThatThePageWritesForBrokenText) {
  TempDataDir dir;
  // The raw string keeps the escapes as plain ASCII text: a high surrogate with no low one after
  // it, and a low one on its own. Both must come back unchanged.
  const std::string text = R"({"pets":[{"name":"R\ud83d"}],"events":[{"note":"\udc00x"}]})";
  ASSERT_TRUE(save_data(dir.app(), text, "2024-06-30"));
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), text);
}

TEST(SaveData, KeepsTheLastValidMainFileAsThePreviousCopyFlushedBeforeTheReplacement) {
  TempDataDir dir;
  ASSERT_TRUE(save_data(dir.app(), care_doc("one"), "2024-06-30"));
  RecordingFileOps ops;
  // Installed after the first save, so the log holds the second save alone. ops is declared first
  // and therefore outlives the scope object that refers to it.
  ScopedFileOps use(ops);
  ASSERT_TRUE(save_data(dir.app(), care_doc("two"), "2024-06-30"));
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("two"));
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json.bak"), care_doc("one"));
  EXPECT_EQ(dir.read(dir.backups() / "mossfern-2024-06-30.json"), care_doc("two"));
  // The whole list is compared, so an added, dropped or reordered call fails the test. The
  // previous copy is complete under its final name before the main file is touched. One sync of
  // the data folder follows both renames, and the daily backup comes last with a sync of its own
  // folder.
  const std::vector<std::string> expected = {
      "write mossfern.json.json.tmp", "rename mossfern.json.json.tmp mossfern.json.bak",
      "write mossfern.json.tmp", "rename mossfern.json.tmp mossfern.json", "sync com.nimbrel.mossfern",
      "write mossfern-2024-06-30.json.tmp", "rename mossfern-2024-06-30.json.tmp mossfern-2024-06-30.json", "sync backups"};
  EXPECT_EQ(ops.calls, expected);
}

// A disk with room for `room` more bytes: a write that does not fit stops where the disk is full,
// leaving what it wrote, and fails as the system would.
class NearlyFullDisk : public FileOps {
 public:
  explicit NearlyFullDisk(std::size_t room) : room_(room) {}
  // The room is shared by successive writes and is not given back. With 10 bytes left, a 25-byte
  // write stores 10, leaves room 0 and fails; the next write then stores nothing.
  Status write_durably(const std::filesystem::path& path, std::string_view bytes) override {
    const std::size_t fits = std::min(room_, bytes.size());
    room_ -= fits;
    // The part that fits really goes to disk, so a truncated file is there for the store to cope
    // with. Only writes are limited; a rename still works at room 0.
    if (auto written = FileOps::write_durably(path, bytes.substr(0, fits)); !written) return written;
    return fits == bytes.size() ? Status::ok() : Status::fail(system_message(ENOSPC));
  }

 private:
  std::size_t room_;
};

TEST(SaveData, OnAFullDiskTheMainFileAndThePreviousCopyStayWhole) {
  TempDataDir dir;
  ASSERT_TRUE(save_data(dir.app(), care_doc("zero", 3), "2024-06-30"));
  ASSERT_TRUE(save_data(dir.app(), care_doc("one", 3), "2024-06-30"));
  const std::string big = care_doc("two", 40);
  // The three sizes stop the save at different points: nothing fits; the previous copy breaks off
  // halfway, leaving no room for the main file; or the copy fits and the new main text breaks off
  // halfway.
  for (std::size_t room : {std::size_t{0}, care_doc("one", 3).size() / 2, care_doc("one", 3).size() + big.size() / 2}) {
    NearlyFullDisk disk(room);
    ScopedFileOps use(disk);
    auto status = save_data(dir.app(), big, "2024-06-30");
    ASSERT_FALSE(status) << room;
    EXPECT_EQ(status.error(), "No space left on device");
    EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("one", 3)) << room;
    // The copy is the one before the failed save, or, once it fitted, the main file itself.
    const auto copy = dir.read(dir.data() / "mossfern.json.bak");
    EXPECT_TRUE(copy == care_doc("zero", 3) || copy == care_doc("one", 3)) << room << ": " << copy;
  }
  // The limit ended with the loop's scope. Whatever the failed saves left behind must not block
  // this one.
  ASSERT_TRUE(save_data(dir.app(), big, "2024-06-30"));
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json.bak"), care_doc("one", 3));
}

// Copying the damaged text would push out the last valid document, so the older copy has to stay.
TEST(SaveData, AnInvalidMainFileIsReplacedButNotCopied) {
  TempDataDir dir;
  dir.write(dir.data() / "mossfern.json", "{broken");
  dir.write(dir.data() / "mossfern.json.bak", care_doc("bak"));
  ASSERT_TRUE(save_data(dir.app(), care_doc("new"), "2024-06-30"));
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("new"));
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json.bak"), care_doc("bak"));
}

TEST(SaveData, TheDayNamesTheDailyBackupOnlyWhenItParses) {
  // The day is used in the file name as given, so "2024-1-5" stays unpadded. A month of 13 is
  // refused, but 30 February passes, as the day is not held against the length of the month. A
  // refused day skips the backup, and the save still succeeds.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"2024-06-30", true}, {"2024-1-5", true}, {"2024-02-30", true}, {"", false},
      {"2024-13-01", false}, {"2024-1-1-9", false}, {"hôm nay", false}, {"../2024-01-01", false},
  };
  for (const auto& [today, daily] : cases) {
    TempDataDir dir;
    ASSERT_TRUE(save_data(dir.app(), care_doc("x"), today)) << today;
    EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("x"));
    EXPECT_EQ(dir.exists(dir.backups()), daily) << today;
    if (daily) {
      EXPECT_EQ(dir.read(dir.backups() / ("mossfern-" + today + ".json")), care_doc("x"));
    }
  }
}

TEST(SaveData, TwoSavesOnOneDayLeaveOneDailyBackupWithTheSecondText) {
  TempDataDir dir;
  ASSERT_TRUE(save_data(dir.app(), care_doc("a"), "2024-06-30"));
  ASSERT_TRUE(save_data(dir.app(), care_doc("b"), "2024-06-30"));
  EXPECT_EQ(dir.read(dir.backups() / "mossfern-2024-06-30.json"), care_doc("b"));
}

TEST(SaveData, PrunesAfterEachSave) {
  TempDataDir dir;
  for (int day = 1; day <= 30; ++day) {
    // Ten characters for the date and one for the terminating null.
    char today[11];
    std::snprintf(today, sizeof today, "2024-06-%02d", day);
    ASSERT_TRUE(save_data(dir.app(), care_doc(today), today));
  }
  std::size_t count = 0;
  // Counts every entry, so a leftover temporary file would show up as well. Without pruning, the
  // thirty days would leave thirty files.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.backups())) ++count;
  EXPECT_EQ(count, 11u);
}

TEST(SaveData, FailuresGiveTheSystemMessageAndLoseNothing) {
  {  // A file where the data folder must be.
    TempDataDir dir;
    dir.write(dir.data(), "not a folder");
    auto status = save_data(dir.app(), care_doc("x"), "2024-06-30");
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), "Not a directory");
  }
  {  // The main file cannot be written: it keeps its text, the previous copy is refreshed.
    TempDataDir dir;
    dir.write(dir.data() / "mossfern.json", care_doc("old"));
    // A folder at the temporary name makes the main write fail. The previous copy uses another
    // temporary name and is written earlier, so it already holds the old text.
    std::filesystem::create_directories(dir.data() / "mossfern.json.tmp");
    auto status = save_data(dir.app(), care_doc("new"), "2024-06-30");
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), "Is a directory");
    EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("old"));
    EXPECT_EQ(dir.read(dir.data() / "mossfern.json.bak"), care_doc("old"));
    // A failed main write ends the save before the backups folder is created.
    EXPECT_FALSE(dir.exists(dir.backups()));
  }
  {  // A file where the backups folder must be: the main file is already saved.
    TempDataDir dir;
    dir.write(dir.backups(), "not a folder");
    auto status = save_data(dir.app(), care_doc("new"), "2024-06-30");
    // A failed status does not mean that the text was not stored: here the new main file is in
    // place and only the later step failed.
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), "Not a directory");
    EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("new"));
  }
  {  // The previous copy and the daily backup cannot be written: the save still succeeds.
    TempDataDir dir;
    dir.write(dir.data() / "mossfern.json", care_doc("old"));
    // Folders stand where the previous copy and the day's temporary file should go. Failing to
    // write either is not reported, unlike failing to create the backups folder above.
    std::filesystem::create_directories(dir.data() / "mossfern.json.bak");
    std::filesystem::create_directories(dir.backups() / "mossfern-2024-06-30.json.tmp");
    ASSERT_TRUE(save_data(dir.app(), care_doc("new"), "2024-06-30"));
    EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("new"));
  }
}

}  // namespace
}  // namespace mossfern
