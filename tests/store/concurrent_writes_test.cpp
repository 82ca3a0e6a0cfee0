// Writers that meet on the data folder: links planted at the store's fixed names, and several
// saves running at once inside the program.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "atomic_write.hpp"
#include "care_document.hpp"
#include "file_ops.hpp"
#include "store_commands.hpp"
#include "temp_data_dir.hpp"

namespace mossfern {
namespace {

using testing::care_doc;
using testing::TempDataDir;
namespace fs = std::filesystem;

TEST(PlantedLinks, AreReplacedNeverWrittenThrough) {
  TempDataDir dir;
  ASSERT_TRUE(save_data(dir.app(), care_doc("one"), "2024-06-30"));
  const fs::path outside = dir.root() / "outside.txt";
  dir.write(outside, "not yours");
  // Every name the store writes under its own control: the temporary files and the previous copy.
  for (const fs::path& name : {dir.data() / "mossfern.json.tmp", dir.data() / "mossfern.json.bak",
                               dir.data() / "mossfern.json.json.tmp", dir.backups() / "mossfern-2024-06-30.json.tmp"}) {
    fs::create_symlink(outside, name);
  }
  ASSERT_TRUE(save_data(dir.app(), care_doc("two"), "2024-06-30"));
  EXPECT_EQ(dir.read(outside), "not yours");
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), care_doc("two"));
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json.bak"), care_doc("one"));
  EXPECT_FALSE(fs::is_symlink(dir.data() / "mossfern.json.bak"));
  EXPECT_EQ(dir.read(dir.backups() / "mossfern-2024-06-30.json"), care_doc("two"));

  fs::create_symlink(outside, dir.data() / "pre-x.json.tmp");
  ASSERT_TRUE(atomic_write(dir.data() / "pre-x.json", "snap"));
  EXPECT_EQ(dir.read(outside), "not yours");
  EXPECT_EQ(dir.read(dir.data() / "pre-x.json"), "snap");
}

TEST(ConcurrentSaves, OneWriterAtATimeSoReadersOnlySeeWholeDocuments) {
  TempDataDir dir;
  ASSERT_TRUE(save_data(dir.app(), care_doc("start"), "2024-06-30"));
  std::atomic<int> writers_left{2};
  std::atomic<int> failed_saves{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 300; ++i) {
        // Documents of different sizes, so that a half-written file never looks whole.
        if (!save_data(dir.app(), care_doc("writer" + std::to_string(w) + "-" + std::to_string(i), 1 + i % 7, i % 5),
                       "2024-06-30")) {
          ++failed_saves;
        }
      }
      --writers_left;
    });
  }
  int reads = 0, invalid = 0;
  while (writers_left > 0) {
    const auto text = read_whole_file(dir.data() / "mossfern.json");
    ++reads;
    if (!text || !check_care_document(*text)) ++invalid;
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failed_saves, 0);
  EXPECT_EQ(invalid, 0) << "of " << reads << " reads";
  EXPECT_TRUE(read_valid_document(dir.data() / "mossfern.json.bak"));
  EXPECT_FALSE(fs::exists(dir.data() / "mossfern.json.tmp"));
}

}  // namespace
}  // namespace mossfern
