/*
 * Drives load_data against a temporary folder and checks both its answer and the files it leaves
 * behind. Each test lays out a main file, a previous copy or backups, loads, and compares texts
 * whose tag names the file they were written to. Together they fix the order of recovery: use a
 * valid main file, otherwise set a damaged one aside, then rebuild from the first valid candidate.
 * Later tests make single steps fail, through replaced file operations or through folders and
 * files placed in the way.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "recording_file_ops.hpp"
#include "store_commands.hpp"
#include "temp_data_dir.hpp"

namespace mossfern {
namespace {

using testing::care_doc;
using testing::RecordingFileOps;
using testing::TempDataDir;

const std::regex kCorruptName(R"(mossfern\.corrupt-[0-9]+\.json)");

// Loads and records a failure without ending the test, since a function that returns a value
// cannot use ASSERT. The caller then goes on with an empty LoadResult.
LoadResult load_ok(const TempDataDir& dir) {
  auto result = load_data(dir.app());
  EXPECT_TRUE(result) << result.error();
  return result ? *result : LoadResult{};
}

TEST(LoadData, FirstStartCreatesTheFolderAndFindsNothing) {
  TempDataDir dir;
  auto result = load_ok(dir);
  EXPECT_TRUE(dir.exists(dir.data()));
  EXPECT_EQ(result.json, "");
  EXPECT_EQ(result.recovered_from, std::nullopt);
  EXPECT_EQ(result.corrupt_saved_as, std::nullopt);
  EXPECT_FALSE(dir.exists(dir.backups()));
}

// The spaces in front and the newline at the end show that the text comes back byte for byte and
// is not parsed and written anew. The valid previous copy must not be preferred.
TEST(LoadData, AValidMainFileIsAnsweredAsItIs) {
  TempDataDir dir;
  const std::string text = "  " + care_doc("main") + "\n";
  dir.write(dir.data() / "mossfern.json", text);
  dir.write(dir.data() / "mossfern.json.bak", care_doc("bak"));
  auto result = load_ok(dir);
  EXPECT_EQ(result.json, text);
  EXPECT_EQ(result.recovered_from, std::nullopt);
  EXPECT_EQ(result.corrupt_saved_as, std::nullopt);
}

struct RecoveryCase {
  const char* what;
  std::map<std::string, bool> files;  // name (backups/ for the folder) -> holds a valid document
  // The bare file name that load_data reports, without "backups/", or nullopt when nothing can be
  // recovered.
  std::optional<std::string> recovered_from;
};

TEST(LoadData, RebuildsTheMainFileFromTheFirstValidCandidate) {
  const std::vector<RecoveryCase> cases = {
      {"previous copy", {{"mossfern.json.bak", true}}, "mossfern.json.bak"},
      {"previous copy wins over a newer daily backup",
       {{"mossfern.json.bak", true}, {"backups/mossfern-2024-06-30.json", true}}, "mossfern.json.bak"},
      {"damaged copy and damaged newest daily are passed over",
       {{"mossfern.json.bak", false}, {"backups/mossfern-2024-06-30.json", false}, {"backups/mossfern-2024-06-29.json", true},
        {"backups/mossfern-2024-06-28.json", true}, {"backups/pre-merge-1700000000.json", true}},
       "mossfern-2024-06-29.json"},
      {"snapshots only when no daily backup is valid, newest seconds first",
       {{"backups/mossfern-2024-06-30.json", false}, {"backups/pre-restore-1700000001.json", true},
        {"backups/pre-merge-1700000005.json", true}},
       "pre-merge-1700000005.json"},
      {"a leftover temporary snapshot is a candidate", {{"backups/pre-merge-1700000005.json.tmp", true}},
       "pre-merge-1700000005.json.tmp"},
      {"a daily backup with a short day is no candidate", {{"backups/mossfern-2024-1-5.json", true}}, std::nullopt},
      {"nothing valid", {{"mossfern.json.bak", false}, {"backups/pre-x-1.json", false}}, std::nullopt},
  };
  for (const auto& c : cases) {
    TempDataDir dir;
    // The invalid text is well-formed JSON that lacks "events", so parsing alone is not enough to
    // accept a candidate. A valid text carries its own path as tag, which later shows which file
    // was used.
    for (const auto& [name, valid] : c.files) dir.write(dir.data() / name, valid ? care_doc(name) : R"({"pets":[]})");
    auto result = load_ok(dir);
    EXPECT_EQ(result.recovered_from, c.recovered_from) << c.what;
    EXPECT_EQ(result.corrupt_saved_as, std::nullopt) << c.what;
    if (c.recovered_from) {
      // Turns the reported name back into a path under the data folder. "mossfern.json.bak" is a
      // key of the case and stays as it is, while "mossfern-2024-06-29.json" is not and becomes
      // "backups/mossfern-2024-06-29.json".
      const std::string source = c.files.count(*c.recovered_from) ? *c.recovered_from : "backups/" + *c.recovered_from;
      EXPECT_EQ(result.json, care_doc(source)) << c.what;
      EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc(source)) << c.what;
      EXPECT_EQ(dir.read(dir.data() / source), care_doc(source)) << c.what;  // the candidate stays
    } else {
      EXPECT_EQ(result.json, "") << c.what;
      // Without a valid candidate no main file may appear, not even an empty one.
      EXPECT_FALSE(dir.exists(dir.data() / "mossfern.json")) << c.what;
    }
  }
}

TEST(LoadData, SetsADamagedMainFileAsideBeforeRebuilding) {
  TempDataDir dir;
  // This parses as JSON, but "events" is an object and not an array, which is enough to count as
  // damaged.
  const std::string damaged = R"({"pets":[],"events":{}})";
  dir.write(dir.data() / "mossfern.json", damaged);
  dir.write(dir.data() / "mossfern.json.bak", care_doc("bak"));
  auto result = load_ok(dir);
  ASSERT_TRUE(result.corrupt_saved_as.has_value());
  EXPECT_TRUE(std::regex_match(*result.corrupt_saved_as, kCorruptName)) << *result.corrupt_saved_as;
  // The damaged bytes must survive unchanged under the new name, so that a person can still rescue
  // something from them.
  EXPECT_EQ(dir.read(dir.data() / *result.corrupt_saved_as), damaged);
  EXPECT_EQ(result.recovered_from, "mossfern.json.bak");
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("bak"));
}

TEST(LoadData, ADamagedMainFileWithoutCandidatesIsSetAsideOnce) {
  TempDataDir dir;
  // These two bytes are not valid UTF-8, so the file fails as text before its structure matters.
  dir.write(dir.data() / "mossfern.json", "\xFF\xFE");
  auto first = load_ok(dir);
  EXPECT_EQ(first.json, "");
  ASSERT_TRUE(first.corrupt_saved_as.has_value());
  EXPECT_FALSE(dir.exists(dir.data() / "mossfern.json"));
  // The set-aside file is neither a main file nor a candidate, so a second load finds the same as
  // a first start and reports nothing.
  auto second = load_ok(dir);
  EXPECT_EQ(second.json, "");
  EXPECT_EQ(second.recovered_from, std::nullopt);
  EXPECT_EQ(second.corrupt_saved_as, std::nullopt);
}

// Fails only the moves of the main file itself, so the rebuilt file can still be placed.
class MainFileStuck : public RecordingFileOps {
 public:
  bool copy_fails = false;
  Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // Only the source name is tested. Moving "mossfern.json" away fails, while moving
    // "mossfern.json.tmp" onto it still works.
    if (from.filename() == "mossfern.json") return failure();
    return RecordingFileOps::rename(from, to);
  }
  Status copy_durably(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (copy_fails) return failure();
    return RecordingFileOps::copy_durably(from, to);
  }
};

TEST(LoadData, ACopyTakesThePlaceOfAFailedMoveAside) {
  TempDataDir dir;
  dir.write(dir.data() / "mossfern.json", "{damaged");
  dir.write(dir.data() / "mossfern.json.bak", care_doc("bak"));
  MainFileStuck ops;
  // Declared after `ops`, so it ends first and the replacement never outlives the object it refers
  // to.
  ScopedFileOps use(ops);
  auto result = load_ok(dir);
  ASSERT_TRUE(result.corrupt_saved_as.has_value());
  EXPECT_TRUE(std::regex_match(*result.corrupt_saved_as, kCorruptName));
  EXPECT_EQ(dir.read(dir.data() / *result.corrupt_saved_as), "{damaged");
  EXPECT_EQ(result.recovered_from, "mossfern.json.bak");
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("bak"));
}

// Recovery matters more than keeping the damaged bytes: they are overwritten here, and the missing
// corrupt_saved_as tells the caller that no copy of them exists.
TEST(LoadData, WhenNeitherMoveNorCopyWorksTheCandidateStillReplacesTheMainFile) {
  TempDataDir dir;
  dir.write(dir.data() / "mossfern.json", "{damaged");
  dir.write(dir.data() / "mossfern.json.bak", care_doc("bak"));
  MainFileStuck ops;
  ops.copy_fails = true;
  ScopedFileOps use(ops);
  auto result = load_ok(dir);
  EXPECT_EQ(result.corrupt_saved_as, std::nullopt);
  EXPECT_EQ(result.recovered_from, "mossfern.json.bak");
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("bak"));
}

TEST(LoadData, AFailedRebuildEndsWithTheSystemMessageAndKeepsTheSetAsideFile) {
  TempDataDir dir;
  dir.write(dir.data() / "mossfern.json", "{damaged");
  dir.write(dir.data() / "mossfern.json.bak", care_doc("bak"));
  // A folder under the temporary name makes writing the rebuilt file fail, after the damaged file
  // has already been moved aside.
  std::filesystem::create_directories(dir.data() / "mossfern.json.tmp");
  auto result = load_data(dir.app());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Is a directory");
  EXPECT_FALSE(dir.exists(dir.data() / "mossfern.json"));
  // The candidate is untouched by the failed rebuild, so a later load can try it again.
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json.bak"), care_doc("bak"));
  bool set_aside = false;
  // The set-aside name contains a number that the test cannot know, and the failed result does not
  // report it, so the folder is searched by pattern.
  for (const auto& entry : std::filesystem::directory_iterator(dir.data())) {
    set_aside |= std::regex_match(entry.path().filename().string(), kCorruptName);
  }
  EXPECT_TRUE(set_aside);
}

TEST(LoadData, AFileWhereTheDataFolderMustBeGivesTheSystemMessage) {
  TempDataDir dir;
  // Puts a plain file at the path of the data folder itself, so the folder cannot be created.
  dir.write(dir.data(), "x");
  auto result = load_data(dir.app());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Not a directory");
}

}  // namespace
}  // namespace mossfern
