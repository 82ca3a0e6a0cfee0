/*
 * Checks the exact JSON text that to_json gives for load results and backup lists. Whole strings
 * are compared, so a changed key order, or an absent value left out and not written as null, fails
 * the test.
 */
#include <gtest/gtest.h>

#include "store_commands.hpp"

namespace mossfern {
namespace {

TEST(StoreJson, LoadResultKeepsKeyOrderAndWritesAbsentNamesAsNull) {
  EXPECT_EQ(to_json(LoadResult{"", std::nullopt, std::nullopt}).dump(), R"({"json":"","recoveredFrom":null,"corruptSavedAs":null})");
  EXPECT_EQ(to_json(LoadResult{"{\"pets\":[]}\n", "mossfern.json.bak", "mossfern.corrupt-17.json"}).dump(),
            R"({"json":"{\"pets\":[]}\n","recoveredFrom":"mossfern.json.bak","corruptSavedAs":"mossfern.corrupt-17.json"})");
}

TEST(StoreJson, BackupInfoKeepsKeyOrderAndWritesASnapshotDateAsNull) {
  // The event count is the largest unsigned 64-bit number, which would come out changed if it
  // passed through a signed integer or a double.
  std::vector<BackupInfo> infos = {{"mossfern-2024-06-30.json", "2024-06-30", 1719792000, 2, 18446744073709551615ull},
                                   {"pre-merge-17.json", std::nullopt, 0, 0, 0}};
  EXPECT_EQ(to_json(infos).dump(),
            R"([{"name":"mossfern-2024-06-30.json","date":"2024-06-30","modified":1719792000,"pets":2,"events":18446744073709551615},)"
            R"({"name":"pre-merge-17.json","date":null,"modified":0,"pets":0,"events":0}])");
  // An empty list must be written as an empty array, not as null.
  EXPECT_EQ(to_json(std::vector<BackupInfo>{}).dump(), "[]");
}

}  // namespace
}  // namespace mossfern
