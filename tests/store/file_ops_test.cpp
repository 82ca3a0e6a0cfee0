/*
 * Checks that whole-file reads return exact bytes for ordinary files and also for files whose
 * reported size is no guide.
 */
#include <gtest/gtest.h>

#include <string>

#include "file_ops.hpp"
#include "temp_data_dir.hpp"

namespace mossfern {
namespace {

TEST(ReadWholeFile, GivesEveryByteWhateverTheSize) {
  testing::TempDataDir dir;
  for (const std::size_t size : {0u, 1u, 4095u, 4096u, 4097u, 65536u, 200001u}) {
    std::string bytes(size, '\0');
    // The pattern repeats after 251 bytes, which does not divide 4096, so a lost, doubled or
    // swapped block changes the result.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    const auto path = dir.root() / ("f" + std::to_string(size));
    dir.write(path, bytes);
    EXPECT_EQ(read_whole_file(path), bytes) << size;
  }
}

TEST(ReadWholeFile, ReadsOnPastTheSizeTheFileClaims) {
  // Process files claim a size of 0; this one is several probe buffers long.
  const auto smaps = read_whole_file("/proc/self/smaps");
  ASSERT_TRUE(smaps.has_value());
  EXPECT_GT(smaps->size(), 8192u);
  EXPECT_EQ(smaps->back(), '\n');
  EXPECT_NE(smaps->find("[stack]"), std::string::npos);
}

}  // namespace
}  // namespace mossfern
