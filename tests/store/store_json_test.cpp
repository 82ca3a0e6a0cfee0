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

TEST(StoreJson, SplicedAnswerCarriesTheDocumentAsItsOwnValueInAscii) {
  // Escapes, white space and key order stay as stored; only non-ASCII characters (two bytes,
  // three, and four, which become a surrogate pair) are written as escapes.
  const std::string stored = " {\"pets\":[{\"name\":\"B\\u00e9 \\\"Mochi\\\" Bé\"}],\"events\":[],\"note\":\"chuột 🐍\"}\n";
  const std::string answer = spliced_ascii_answer(LoadResult{stored, "mossfern-2026-01-02.json", std::nullopt});
  EXPECT_EQ(answer,
            "{\"json\": {\"pets\":[{\"name\":\"B\\u00e9 \\\"Mochi\\\" B\\u00e9\"}],\"events\":[],"
            "\"note\":\"chu\\u1ed9t \\ud83d\\udc0d\"}\n,\"recoveredFrom\":\"mossfern-2026-01-02.json\",\"corruptSavedAs\":null}");
  EXPECT_EQ(Json::parse(answer), (Json{{"json", Json::parse(stored)}, {"recoveredFrom", "mossfern-2026-01-02.json"},
                                       {"corruptSavedAs", nullptr}}));
}

TEST(StoreJson, SplicedAnswerWithoutADocumentIsTheUsualAnswer) {
  for (const auto& result : {LoadResult{"", std::nullopt, std::nullopt},
                             LoadResult{"", "mossfern.json.bak", "mossfern.corrupt-\"1\".json"}}) {
    EXPECT_EQ(spliced_ascii_answer(result), to_json(result).dump());
  }
  // Non-ASCII file names are escaped as well.
  EXPECT_EQ(spliced_ascii_answer(LoadResult{"", "pre-\xC3\xA9t\xC3\xA9-1.json", std::nullopt}),
            R"({"json":"","recoveredFrom":"pre-\u00e9t\u00e9-1.json","corruptSavedAs":null})");
}

TEST(StoreJson, ADocumentWhoseKeyMayReadProtoIsSplicedAsItsText) {
  // A script literal takes such a key for the object's prototype; as text it stays a field.
  for (const std::string stored : {R"({"pets":[{"id":"p","name":"Mochi","__proto__":{"deleted":true}}],"events":[]})",
                                   R"({"pets":[],"events":[],"\u005F_proto__":{}})",
                                   R"({"pets":[],"events":[],"__pr\u006fto__":{}})"}) {
    const Json answer = Json::parse(spliced_ascii_answer(LoadResult{stored, std::nullopt, std::nullopt}));
    EXPECT_EQ(answer, (Json{{"json", stored}, {"recoveredFrom", nullptr}, {"corruptSavedAs", nullptr}})) << stored;
  }
  // Other escapes and a "proto" that is no such key leave the document spliced.
  const std::string other = R"({"pets":[],"events":[],"proto":"\u00e9\n_proto_"})";
  EXPECT_EQ(Json::parse(spliced_ascii_answer(LoadResult{other, std::nullopt, std::nullopt}))["json"], Json::parse(other));
}

}  // namespace
}  // namespace mossfern
