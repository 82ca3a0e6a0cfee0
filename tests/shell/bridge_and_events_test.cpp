/*
 * Pins the texts that pass between the page and the shell, and the number conversions for
 * monitors. Calls from the page are parsed into token, name, args and the deliver mark, or refused
 * with one fixed error; answers, events and documents go back as JSON or as scripts compared
 * character by character. The limits on nesting and size are tested on both sides of the boundary.
 * The event hub test follows listener ids from listen to unlisten.
 */
#include <gtest/gtest.h>

#include "bridge_protocol.hpp"
#include "event_hub.hpp"
#include "monitor_json.hpp"

namespace mossfern::shell {
namespace {

TEST(BridgeProtocol, MessagesAndAnswers) {
  const auto ok = parse_bridge_message(R"({"token":"t","name":"save_data","args":{"json":"{}","today":"2024-01-02"}})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->token, "t");
  EXPECT_EQ(ok->name, "save_data");
  EXPECT_EQ(ok->args.dump(), R"({"json":"{}","today":"2024-01-02"})");
  // A call without args gets an empty object, not null, so a command can look up keys without a
  // check of its own.
  EXPECT_EQ(parse_bridge_message(R"({"token":"t","name":"load_data"})")->args, Json::object());

  // Only a literal true marks a document read.
  EXPECT_TRUE(parse_bridge_message(R"({"token":"t","name":"load_data","args":{},"deliver":true})")->deliver);
  for (const char* plain : {R"({"token":"t","name":"load_data"})", R"({"token":"t","name":"load_data","deliver":1})",
                            R"({"token":"t","name":"load_data","deliver":"true"})"}) {
    EXPECT_FALSE(parse_bridge_message(plain)->deliver) << plain;
  }
  // The JSON text stands unquoted in the call, so the page receives an object and not a string it
  // would have to parse.
  EXPECT_EQ(document_delivery_script(R"({"json":"","recoveredFrom":null,"corruptSavedAs":null})"),
            R"(window.mossfernShell.__deliverRead({"json":"","recoveredFrom":null,"corruptSavedAs":null});)");

  // Missing members and members of the wrong type give the same error as text that is not JSON.
  for (const char* bad : {"", "[]", "nope", R"({"name":"x"})", R"({"token":1,"name":"x"})", R"({"token":"t","name":2})"}) {
    EXPECT_EQ(parse_bridge_message(bad).error(), "malformed shell call") << bad;
  }
  // The JSON reader would stop at a NUL byte and take what stands before it for the whole message.
  using namespace std::string_literals;
  // The s suffix and the single '\0' build a std::string that really holds the NUL; a plain C
  // string would end there and the brackets would never reach the parser.
  EXPECT_EQ(parse_bridge_message(R"({"token":"t","name":"load_data"})"s + '\0' + "[[[").error(), "malformed shell call");
  EXPECT_EQ(answer_value(nullptr), R"({"ok":true,"value":null})");
  EXPECT_EQ(answer_error("Command x not found"), R"({"ok":false,"error":"Command x not found"})");
  // Bytes that are not UTF-8 must not break the answer.
  EXPECT_NO_THROW(answer_value(Json(std::string("\xff"))));

  const auto token = new_bridge_token();
  EXPECT_EQ(token.size(), 32u);
  EXPECT_NE(token, new_bridge_token());
  const auto script = bridge_script(token);
  // The quotes are part of the search: the token has to stand in the script as a complete string
  // literal.
  EXPECT_NE(script.find('"' + token + '"'), std::string::npos);
  EXPECT_EQ(script.find('@'), std::string::npos);
}

// Builds a call whose args are arrays nested this deep: 2 gives "args":[[]]. The whole message is
// one level deeper, because of its own object.
std::string nested_args(std::size_t levels) {
  return R"({"token":"t","name":"load_data","args":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

TEST(BridgeProtocol, DeepOrHugeMessagesAreRefusedBeforeParsing) {
  // Any frame can post a message; 50,000 levels once ended the program on the copy of the tree.
  EXPECT_EQ(parse_bridge_message(nested_args(50'000)).error(), "malformed shell call");
  EXPECT_EQ(parse_bridge_message(std::string(200'000, '{')).error(), "malformed shell call");
  // The message object is the first level.
  const auto deepest = parse_bridge_message(nested_args(kMaxBridgeNesting - 1));
  ASSERT_TRUE(deepest) << deepest.error();
  // Each level dumps as two characters, so the length shows that none was lost: three levels are
  // [[[]]], 6 characters.
  EXPECT_EQ(deepest->args.dump().size(), 2 * (kMaxBridgeNesting - 1));
  EXPECT_EQ(parse_bridge_message(nested_args(kMaxBridgeNesting)).error(), "malformed shell call");

  // Brackets inside texts, escaped quotes included, are not nesting.
  const std::string brackets(100'000, '[');
  // A depth count that ignored quotes would see 100,000 levels here, and one that took \" for the
  // end of a text would count the brackets after it.
  const auto texts = parse_bridge_message(R"({"token":"t\"[","name":"save_data","args":{"json":")" + brackets +
                                          R"(\"{{"}})");
  ASSERT_TRUE(texts) << texts.error();
  EXPECT_EQ(texts->token, "t\"[");
  EXPECT_EQ(texts->args["json"], brackets + "\"{{");

  const std::string head = R"({"token":"t","name":"save_data","args":{"json":")";
  const std::string tail = R"("}})";
  // Padded so that head, filler and tail add up to exactly the limit, which is still accepted; one
  // more byte below is refused.
  const std::string at_limit = head + std::string(kMaxBridgeMessageBytes - head.size() - tail.size(), 'x') + tail;
  EXPECT_TRUE(parse_bridge_message(at_limit));
  const std::string over = head + std::string(kMaxBridgeMessageBytes - head.size() - tail.size() + 1, 'x') + tail;
  EXPECT_EQ(parse_bridge_message(over).error(), "malformed shell call");
}

TEST(EventHub, ListenersAndDispatchScripts) {
  EventHub hub;
  EXPECT_FALSE(hub.has_listener(kWindowMovedEvent));
  const auto first = hub.listen(std::string(kWindowMovedEvent));
  const auto second = hub.listen(std::string(kWindowMovedEvent));
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  // An id counts only together with the event name it was given for, and only once: the second
  // unlisten below returns false.
  EXPECT_FALSE(hub.unlisten("other", first));
  EXPECT_TRUE(hub.unlisten(kWindowMovedEvent, first));
  EXPECT_FALSE(hub.unlisten(kWindowMovedEvent, first));
  EXPECT_TRUE(hub.has_listener(kWindowMovedEvent));
  EXPECT_TRUE(hub.unlisten(kWindowMovedEvent, second));
  EXPECT_FALSE(hub.has_listener(kWindowMovedEvent));

  for (const char* name : {"window|moved", "tauri://move", "a.b-c_d:e"}) EXPECT_TRUE(is_valid_event_name(name)) << name;
  // Names are put between quotes in the dispatch script, so characters that could end or alter
  // that literal are refused.
  for (const char* name : {"", "a b", "x\"y", "x\\y", "</script>"}) EXPECT_FALSE(is_valid_event_name(name)) << name;

  // The script tests window.mossfernShell first, so in a page without it nothing is called and
  // nothing throws.
  EXPECT_EQ(event_dispatch_script("window|moved", Json{{"x", -5}, {"y", 40}}),
            R"(window.mossfernShell && window.mossfernShell.__dispatchEvent("window|moved", {"x":-5,"y":40});)");
  // Line separators and quotes cannot end the literal early.
  EXPECT_EQ(event_dispatch_script("e", Json("\"\u2028</script>")),
            R"(window.mossfernShell && window.mossfernShell.__dispatchEvent("e", "\"\u2028</script>");)");
}

TEST(MonitorJson, PhysicalPixelsFromLogicalOnes) {
  // Every length is multiplied by the scale: x 1920 becomes 3840, and the work area's height 690
  // becomes 1380.
  const MonitorInfo monitor{"Dell U2720Q", {1920, 0, 1280, 720}, {1920, 0, 1280, 690}, 2};
  EXPECT_EQ(monitor_json(monitor).dump(),
            R"({"name":"Dell U2720Q","position":{"x":3840,"y":0},"size":{"width":2560,"height":1440},)"
            R"("workArea":{"position":{"x":3840,"y":0},"size":{"width":2560,"height":1380}},"scaleFactor":2.0})");
  EXPECT_EQ(monitor_json(std::optional<MonitorInfo>{}), Json(nullptr));
  // A scale of 0 counts as 1, here and in the way back below.
  EXPECT_EQ(physical_size(640, 440, 0).dump(), R"({"width":640,"height":440})");

  // Division rounds down, also below zero: 101 / 2 gives 50 and -1 / 2 gives -1, where plain
  // truncation would give 0. The int limits themselves still convert.
  const struct {
    double physical;
    int scale;
    std::optional<int> logical;
  } back[] = {{100, 1, 100},         {101, 2, 50},         {-1, 2, -1},           {-4, 2, -2},
              {7, 0, 7},             {2147483647.0, 1, 2147483647},             {-2147483648.0, 1, -2147483648},
              // Numbers the page may send that no int holds: refused, never converted.
              {2147483648.0, 1, std::nullopt},  {-1e300, 1, std::nullopt},  {1e300, 2, std::nullopt}};
  for (const auto& c : back) EXPECT_EQ(logical_coordinate(c.physical, c.scale), c.logical) << c.physical;

  // Missing or empty parts are left out without a stray space. With neither part, the name is the
  // zero-based index plus one.
  EXPECT_EQ(monitor_name("Dell", "U2720Q", 0), "Dell U2720Q");
  EXPECT_EQ(monitor_name(nullptr, "eDP-1", 0), "eDP-1");
  EXPECT_EQ(monitor_name("", nullptr, 1), "Monitor 2");
}

}  // namespace
}  // namespace mossfern::shell
