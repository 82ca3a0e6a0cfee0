/*
 * Tests the rule that decides whether a text is a usable care document and how many live records
 * it holds. Four tables of ValidityCase feed one parameterised test, grouped by document shape,
 * counting, JSON grammar and UTF-8. Separate tests cover very deep and very long texts, which are
 * built in code. The last test goes through read_valid_document and real paths, where an unusable
 * file of whatever kind gives nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include "care_document.hpp"
#include "temp_data_dir.hpp"

namespace mossfern {
namespace {

struct ValidityCase {
  const char* what;
  std::string text;
  std::optional<RecordCounts> expected;  // nothing = invalid
};

// Raw string literals keep "\x01" as four characters, so the bytes under test are passed as an
// ordinary literal between two raw ones. Keeping them apart also stops a hex escape from
// swallowing letters that follow it.
std::string with_bytes(std::string prefix, std::string bytes, std::string suffix) { return prefix + bytes + suffix; }

const std::string kObj = R"({"pets":[],"events":[]})";

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValidityCase. Without it, failures would show the raw bytes of the object.
void PrintTo(const ValidityCase& c, std::ostream* out) { *out << c.what; }

// Test names from the case descriptions: letters and digits, words joined by "_".
std::string case_name(const ::testing::TestParamInfo<ValidityCase>& info) {
  // GoogleTest wants names that are unique within a suite, so two descriptions must differ in more
  // than punctuation. A run of other characters becomes one "_": "counts; arrays" turns into
  // "counts_arrays".
  std::string name;
  for (const char* p = info.param.what; *p; ++p) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    else if (!name.empty() && name.back() != '_') name += '_';
  }
  return name;
}

class CheckCareDocument : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(CheckCareDocument, AppliesTheValidityRule) {
  const auto& c = GetParam();
  // One comparison covers both questions: nothing stands for an invalid text, and a value must
  // match in pets and events alike.
  EXPECT_EQ(check_care_document(c.text), c.expected) << c.what << ": " << c.text;
}

// A valid document without live records, which is not the same as nothing. Pets come first, then
// events.
const RecordCounts kNone{0, 0};

INSTANTIATE_TEST_SUITE_P(
    Shapes, CheckCareDocument,
    ::testing::Values(
        ValidityCase{"empty arrays", kObj, kNone},
        ValidityCase{"further members of any kind", R"({"version":"x","pets":[],"tasks":7,"events":[],"settings":null})", kNone},
        ValidityCase{"white space around", " \t\r\n" + kObj + "\n\n", kNone},
        ValidityCase{"top-level array", "[]", std::nullopt},
        ValidityCase{"literal null", "null", std::nullopt},
        ValidityCase{"pets is an object", R"({"pets":{},"events":[]})", std::nullopt},
        ValidityCase{"no events", R"({"pets":[]})", std::nullopt},
        ValidityCase{"no pets", R"({"events":[]})", std::nullopt},
        ValidityCase{"events nested, not top level", R"({"pets":[],"x":{"events":[]}})", std::nullopt},
        ValidityCase{"second value after", kObj + " {}", std::nullopt},
        ValidityCase{"stray character after", kObj + "x", std::nullopt},
        ValidityCase{"form feed is no JSON white space", kObj + "\f", std::nullopt},
        ValidityCase{"empty text", "", std::nullopt},
        ValidityCase{"only white space", "  \n", std::nullopt},
        ValidityCase{"byte-order mark", "\xEF\xBB\xBF" + kObj, std::nullopt},
        ValidityCase{"escaped key names count", R"({"p\u0065ts":[1],"\u0065vents":[]})", RecordCounts{1, 0}},
        ValidityCase{"a repeated key counts with its last value", R"({"pets":[1,2],"events":[],"pets":[3]})", RecordCounts{1, 0}},
        ValidityCase{"a repeated key whose last value is no array", R"({"pets":[],"events":[],"pets":1})", std::nullopt}),
    case_name);

// An element is left out only when its own last "deleted" member is the boolean true; numbers,
// strings, nulls and arrays count as records. In the first case one of five pets is deleted, which
// leaves 4. In the second, one of four events is, which leaves 3.
INSTANTIATE_TEST_SUITE_P(
    Counts, CheckCareDocument,
    ::testing::Values(
        ValidityCase{"deleted only when the boolean true",
                     R"({"pets":[{"deleted":true},{"deleted":false},{"deleted":"true"},{},7],"events":[]})", RecordCounts{4, 0}},
        ValidityCase{"deleted 1 counts; arrays and nulls count",
                     R"({"pets":[],"events":[{"deleted":1},[{"deleted":true}],null,{"deleted":true}]})", RecordCounts{0, 3}},
        ValidityCase{"a nested deleted does not mark the element",
                     R"({"pets":[{"x":{"deleted":true}}],"events":[{"a":[{"deleted":true}]}]})", RecordCounts{1, 1}},
        ValidityCase{"the last deleted member decides",
                     R"({"pets":[{"deleted":true,"deleted":false},{"deleted":false,"deleted":true}],"events":[]})", RecordCounts{1, 0}},
        ValidityCase{"escaped deleted key", R"({"pets":[{"d\u0065leted":true}],"events":[1,2]})", RecordCounts{0, 2}},
        ValidityCase{"deep nesting inside elements", R"({"pets":[[[[[{}]]]]],"events":[{"a":{"b":{"c":[]}}}]})", RecordCounts{1, 1}}),
    case_name);

// Numbers are checked for form and not for range, so 1e400 passes although a double cannot hold
// it. Lone surrogates are accepted when written as escapes; the Utf8 cases refuse the same code
// point as raw bytes. In "unterminated string" the text runs on to the quote before events, and
// the bare word after it breaks the grammar.
INSTANTIATE_TEST_SUITE_P(
    Grammar, CheckCareDocument,
    ::testing::Values(
        ValidityCase{"escaped lone high surrogate", R"({"pets":["\ud800"],"events":[]})", RecordCounts{1, 0}},
        ValidityCase{"escaped lone low surrogate", R"({"pets":["a\uDC00b"],"events":[]})", RecordCounts{1, 0}},
        ValidityCase{"escaped pair", R"({"pets":["\ud83d\ude00"],"events":[]})", RecordCounts{1, 0}},
        ValidityCase{"every simple escape", R"({"pets":["\"\\\/\b\f\n\r\t"],"events":[]})", RecordCounts{1, 0}},
        ValidityCase{"unknown escape", R"({"pets":["\x"],"events":[]})", std::nullopt},
        ValidityCase{"short unicode escape", R"({"pets":["\u12"],"events":[]})", std::nullopt},
        ValidityCase{"raw control character", with_bytes(R"({"pets":[")", "\x01", R"("],"events":[]})"), std::nullopt},
        ValidityCase{"raw tab in a string", with_bytes(R"({"pets":[")", "\t", R"("],"events":[]})"), std::nullopt},
        ValidityCase{"unterminated string", R"({"pets":["abc],"events":[]})", std::nullopt},
        ValidityCase{"huge numbers are grammar", R"({"pets":[1e400,-0.5E-9999,123456789012345678901234567890],"events":[]})", RecordCounts{3, 0}},
        ValidityCase{"leading zero", R"({"pets":[01],"events":[]})", std::nullopt},
        ValidityCase{"bare minus", R"({"pets":[-],"events":[]})", std::nullopt},
        ValidityCase{"dot without digits", R"({"pets":[1.],"events":[]})", std::nullopt},
        ValidityCase{"exponent without digits", R"({"pets":[1e+],"events":[]})", std::nullopt},
        ValidityCase{"plus sign", R"({"pets":[+1],"events":[]})", std::nullopt},
        ValidityCase{"trailing comma in array", R"({"pets":[1,],"events":[]})", std::nullopt},
        ValidityCase{"trailing comma in object", R"({"pets":[],"events":[],})", std::nullopt},
        ValidityCase{"missing colon", R"({"pets" [],"events":[]})", std::nullopt},
        ValidityCase{"single quotes", R"({'pets':[],"events":[]})", std::nullopt},
        ValidityCase{"unclosed object", R"({"pets":[],"events":[])", std::nullopt},
        ValidityCase{"mismatched bracket", R"({"pets":[},"events":[]})", std::nullopt},
        ValidityCase{"truncated literal", R"({"pets":[tru],"events":[]})", std::nullopt},
        ValidityCase{"capitalised literal", R"({"pets":[True],"events":[]})", std::nullopt},
        ValidityCase{"comment", R"({"pets":[] /* x */,"events":[]})", std::nullopt}),
    case_name);

// C0 AF and E0 80 AF are both overlong forms of "/". ED A0 80 would be the surrogate U+D800, and
// F4 90 80 80 would be U+110000, one past the last code point. E1 BA lacks its third byte, so the
// closing quote arrives where a continuation is due. C2 A0 is well-formed UTF-8 for a no-break
// space, but JSON does not take that as white space.
INSTANTIATE_TEST_SUITE_P(
    Utf8, CheckCareDocument,
    ::testing::Values(
        ValidityCase{"Vietnamese text", R"({"pets":["Rắn hổ mang 🐍"],"events":[]})", RecordCounts{1, 0}},
        ValidityCase{"stray continuation byte", with_bytes(R"({"pets":[")", "\x80", R"("],"events":[]})"), std::nullopt},
        ValidityCase{"overlong slash", with_bytes(R"({"pets":[")", "\xC0\xAF", R"("],"events":[]})"), std::nullopt},
        ValidityCase{"overlong three bytes", with_bytes(R"({"pets":[")", "\xE0\x80\xAF", R"("],"events":[]})"), std::nullopt},
        ValidityCase{"encoded surrogate", with_bytes(R"({"pets":[")", "\xED\xA0\x80", R"("],"events":[]})"), std::nullopt},
        ValidityCase{"beyond U+10FFFF", with_bytes(R"({"pets":[")", "\xF4\x90\x80\x80", R"("],"events":[]})"), std::nullopt},
        ValidityCase{"truncated sequence at the end", with_bytes(R"({"pets":[")", "\xE1\xBA", R"("],"events":[]})"), std::nullopt},
        ValidityCase{"byte 0xFF", with_bytes(R"({"pets":[")", "\xFF", R"("],"events":[]})"), std::nullopt},
        ValidityCase{"non-ASCII outside strings", with_bytes(R"({"pets":[],"events":[]})", "\xC2\xA0", ""), std::nullopt}),
    case_name);

TEST(CheckCareDocumentLarge, DeepNestingNeedsNoDeepStack) {
  // A million nested arrays inside one element: the scan keeps its own stack.
  std::string deep = R"({"pets":[)" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + R"(],"events":[]})";
  EXPECT_EQ(check_care_document(deep), (RecordCounts{1, 0}));
  // Drops the final brace. All the arrays are closed by then, so the fault shows only at the very
  // end of the text, after the whole depth has been unwound.
  deep.pop_back();
  EXPECT_EQ(check_care_document(deep), std::nullopt);
}

// Each pet counts, giving 1000. Every third event from 0 on is deleted, 667 of 2000, which leaves
// 1333.
TEST(CheckCareDocumentLarge, CountsManyRecordsAcrossLongStrings) {
  std::string text = R"({"pets":[)";
  // Name lengths run from 0 to 36 and repeat, so the closing quotes fall at many different
  // offsets.
  for (int i = 0; i < 1000; ++i) text += (i ? "," : "") + std::string(R"({"name":")") + std::string(i % 37, 'x') + "\"}";
  text += R"(],"events":[)";
  for (int i = 0; i < 2000; ++i) text += (i ? "," : "") + std::string(i % 3 == 0 ? R"({"deleted":true})" : R"({"n":"ăâđêôơư"})");
  text += "]}";
  EXPECT_EQ(check_care_document(text), (RecordCounts{1000, 1333}));
}

TEST(ReadValidDocument, GivesTheExactTextOnlyForValidFiles) {
  testing::TempDataDir dir;
  // The two newlines at the end must come back as well, since the text is returned as stored.
  const std::string valid = "{\"pets\":[],\"events\":[]}\n\n";
  dir.write(dir.root() / "valid.json", valid);
  dir.write(dir.root() / "invalid.json", "{\"pets\":[]}");
  // E9 is "é" in Latin-1, but in UTF-8 it opens a three-byte sequence that the quote breaks off.
  dir.write(dir.root() / "latin1.json", "{\"pets\":[\"\xE9\"],\"events\":[]}");
  std::filesystem::create_directories(dir.root() / "folder.json");
  // An ordinary open for reading waits until a writer appears, and none ever does here, so such a
  // call would hang the test.
  ASSERT_EQ(::mkfifo((dir.root() / "pipe.json").c_str(), 0600), 0);  // must not block

  EXPECT_EQ(read_valid_document(dir.root() / "valid.json"), valid);
  EXPECT_EQ(read_valid_document(dir.root() / "invalid.json"), std::nullopt);
  EXPECT_EQ(read_valid_document(dir.root() / "latin1.json"), std::nullopt);
  EXPECT_EQ(read_valid_document(dir.root() / "missing.json"), std::nullopt);
  EXPECT_EQ(read_valid_document(dir.root() / "folder.json"), std::nullopt);
  EXPECT_EQ(read_valid_document(dir.root() / "pipe.json"), std::nullopt);
}

}  // namespace
}  // namespace mossfern
