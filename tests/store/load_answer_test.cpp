/*
 * Feeds stored documents through deliver_load_answer with a 256-byte slice limit and checks that
 * the receiver can rebuild exactly what was stored. Pieces plays the receiver: it gathers the
 * slices and the closing answer, then joins them the way a page would. One test covers a long list
 * that goes out sliced. The other loads each special case from two identical folders, once in
 * pieces and once with load_data, and expects the same answer text from both.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "store_commands.hpp"
#include "temp_data_dir.hpp"

namespace mossfern {
namespace {

using testing::care_doc;
using testing::TempDataDir;

// What the page would receive: the slices, then the answer.
struct Pieces final : LoadAnswerSink {
  std::vector<std::string> slices;
  std::string answer_text;
  bool sliced = false;
  // Counted because answer() overwrites the earlier text, so a second answer would otherwise go
  // unnoticed.
  int answers = 0;
  // A string_view does not own its bytes, so each slice is copied before the call returns.
  void events_slice(std::string_view ascii_array) override { slices.emplace_back(ascii_array); }
  void answer(std::string_view ascii_answer, bool with_slices) override {
    answer_text = ascii_answer;
    sliced = with_slices;
    ++answers;
  }
  // The answer as the page puts it together.
  Json assembled() const {
    Json answer = Json::parse(answer_text);
    if (sliced) {
      // A sliced answer must hold an empty events list as the place to fill. Each slice is a
      // complete JSON array, and its elements are appended in order of arrival.
      EXPECT_EQ(answer["json"]["events"], Json::array());
      for (const auto& slice : slices) {
        for (auto& event : Json::parse(slice)) answer["json"]["events"].push_back(event);
      }
    }
    return answer;
  }
};

bool ascii(const std::string& text) {
  // With a signed char, bytes from 0x80 up would be negative and the comparison would miss them.
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

Pieces deliver(const TempDataDir& dir, std::size_t slice_bytes) {
  Pieces pieces;
  auto delivered = deliver_load_answer(dir.app(), pieces, slice_bytes);
  EXPECT_TRUE(delivered) << delivered.error();
  EXPECT_EQ(pieces.answers, 1);
  EXPECT_TRUE(ascii(pieces.answer_text));
  for (const auto& slice : pieces.slices) EXPECT_TRUE(ascii(slice)) << slice;
  return pieces;
}

// Events of every kind of element, spread over lines as a hand-edited file would be, with text
// that needs escapes and keys that look like the list's own.
std::string varied_document(int events) {
  std::string text = "{ \"version\": 3,\n \"pets\": [ {\"id\": \"p\", \"name\": \"B\xC3\xA9 \xF0\x9F\x90\x8D\"} ],\n \"events\" : [\n";
  for (int i = 0; i < events; ++i) {
    // Separators alternate between a bare comma (i = 3, 6, ...) and one with white space and a
    // line break around it.
    if (i) text += i % 3 ? " ,\n  " : ",";
    switch (i % 4) {
      // The element has its own events key holding nested arrays, which must not be taken for the
      // outer list or its end.
      case 0: text += "{\"id\":\"e" + std::to_string(i) + "\",\"text\":\"chu\xE1\xBB\x99t\",\"events\":[1,[2]]}"; break;
      case 1: text += "[\"odd\", {\"deleted\": true}]"; break;
      case 2: text += std::to_string(i) + ".5e1"; break;
      // An escaped quote followed by a bracket, all inside one string: a scan that loses track of
      // the escape would end the list here.
      default: text += "\"\\u00e9\\\"]\"";
    }
  }
  return text + "\n ],\n \"tasks\": [], \"settings\": {\"x\": \"\xE1\xBB\x87\"} }\n";
}

TEST(LoadAnswer, ALongEventsListGoesOutInSlicesThatMakeUpTheDocument) {
  TempDataDir dir;
  const std::string text = varied_document(200);
  dir.write(dir.data() / "mossfern.json", text);
  const Pieces pieces = deliver(dir, 256);
  EXPECT_TRUE(pieces.sliced);
  // The 200 events take up roughly 5,000 bytes, so a limit of 256 has to give well over ten
  // slices.
  EXPECT_GT(pieces.slices.size(), 10u);
  EXPECT_EQ(pieces.assembled(), (Json{{"json", Json::parse(text)}, {"recoveredFrom", nullptr}, {"corruptSavedAs", nullptr}}));
  // The stored file is not touched.
  EXPECT_EQ(dir.read(dir.data() / "mossfern.json"), text);
}

TEST(LoadAnswer, OtherwiseTheAnswerIsLoadDataAnswerWhole) {
  const std::string bak = varied_document(3);
  struct Case {
    const char* what;
    std::string main;
    bool slices_first;  // slices went out before the answer, and count for nothing
  };
  const std::string long_list = varied_document(200);
  // The last closing bracket in long_list belongs to its empty tasks list. The repeated-key case
  // is cut there and completed with a second events key.
  const std::vector<Case> cases = {
      {"a list that fits in one slice", varied_document(3), false},
      {"an empty list", care_doc("empty"), false},
      {"a repeated events key, whose last value counts",
       long_list.substr(0, long_list.rfind(']')) + R"(], "events": [7] })", true},
      {"a file that turns damaged after many events", long_list.substr(0, 3000), true},
      {"a list of events in a file that is no object", "[" + long_list + "]", false},
      {"a long list in which a key may read __proto__, which goes whole as text",
       long_list.substr(0, long_list.rfind(']')) + R"(, {"id":"x","__proto__":{"deleted":true}}], "tasks": [] })", false},
      {"no main file", "", false},
  };
  for (const auto& c : cases) {
    TempDataDir sliced, plain;
    // Two folders are needed because loading can set a damaged main file aside, so a second load
    // of the same folder would not start from the same state.
    for (const auto* dir : {&sliced, &plain}) {
      std::filesystem::create_directories(dir->data());
      // An empty text means that no main file is written, which leaves only the previous copy to
      // load.
      if (!c.main.empty()) dir->write(dir->data() / "mossfern.json", c.main);
      dir->write(dir->data() / "mossfern.json.bak", bak);
    }
    const Pieces pieces = deliver(sliced, 256);
    EXPECT_EQ(!pieces.slices.empty(), c.slices_first) << c.what;
    auto expected = load_data(plain.app());
    ASSERT_TRUE(expected) << c.what;
    // The flag is what tells the receiver to drop slices it already holds.
    EXPECT_FALSE(pieces.sliced) << c.what;
    // A set-aside file is named after the clock, the same second in both folders or the next.
    const std::regex corrupt(R"(mossfern\.corrupt-[0-9]+\.json)");
    EXPECT_EQ(std::regex_replace(pieces.answer_text, corrupt, "C"),
              std::regex_replace(spliced_ascii_answer(*expected), corrupt, "C"))
        << c.what;
    EXPECT_EQ(sliced.read(sliced.data() / "mossfern.json"), plain.read(plain.data() / "mossfern.json")) << c.what;
  }
}

}  // namespace
}  // namespace mossfern
