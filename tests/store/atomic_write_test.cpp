/*
 * Checks that a JSON file is replaced by way of a temporary file beside it, so that a failed step
 * leaves the old text in the target. Two of the AtomicWrite tests put a RecordingFileOps in place
 * through ScopedFileOps, one to read back the order of the steps and one to make the rename fail.
 * The last one leaves the ordinary operations on and causes its faults with folders and files that
 * stand in the way.
 */
#include <gtest/gtest.h>

#include "atomic_write.hpp"
#include "recording_file_ops.hpp"
#include "temp_data_dir.hpp"

namespace mossfern {
namespace {

using testing::RecordingFileOps;
using testing::TempDataDir;

TEST(TemporaryPath, ReplacesTheExtensionWithJsonTmp) {
  EXPECT_EQ(temporary_path_for("/d/mossfern.json"), "/d/mossfern.json.tmp");
  EXPECT_EQ(temporary_path_for("/d/pre-merge-17.json"), "/d/pre-merge-17.json.tmp");
}

TEST(AtomicWrite, FlushesTheTemporaryFileThenRenamesThenFlushesTheFolder) {
  TempDataDir dir;
  std::filesystem::create_directories(dir.data());
  RecordingFileOps ops;
  // Declared after ops, so it is destroyed before ops is.
  ScopedFileOps use(ops);
  ASSERT_TRUE(atomic_write(dir.data() / "mossfern.json", "new"));
  const std::vector<std::string> expected = {"write mossfern.json.tmp", "rename mossfern.json.tmp mossfern.json",
                                             "sync com.nimbrel.mossfern"};
  EXPECT_EQ(ops.calls, expected);
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), "new");
  EXPECT_FALSE(dir.exists(dir.data() / "mossfern.json.tmp"));
}

TEST(AtomicWrite, AFailedMoveLeavesTheTargetAndTheTemporaryFile) {
  TempDataDir dir;
  dir.write(dir.data() / "mossfern.json", "old");
  RecordingFileOps ops;
  // The rename comes after the write, so the new text is already complete in the temporary file
  // when the step fails, and the target has not been touched.
  ops.failing = {"rename"};
  ScopedFileOps use(ops);
  auto status = atomic_write(dir.data() / "mossfern.json", "new");
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "Input/output error");
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), "old");
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json.tmp"), "new");
}

TEST(AtomicWrite, NaturalFaultsGiveTheSystemMessage) {
  TempDataDir dir;
  // A folder where the temporary file must go.
  std::filesystem::create_directories(dir.data() / "mossfern.json.tmp");
  dir.write(dir.data() / "mossfern.json", "old");
  auto blocked = atomic_write(dir.data() / "mossfern.json", "new");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), "Is a directory");
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), "old");

  // A missing target is created.
  ASSERT_TRUE(atomic_write(dir.data() / "other.json", "made"));
  EXPECT_EQ(dir.read(dir.data() / "other.json"), "made");

  // A file where the folder must be.
  auto no_folder = atomic_write(dir.data() / "mossfern.json" / "x.json", "new");
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error(), "Not a directory");
}

}  // namespace
}  // namespace mossfern
