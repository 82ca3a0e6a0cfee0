/*
 * Checks that notification bodies are escaped as plain text and that markup support is read from
 * the server's capability list.
 */
#include "notification_text.hpp"

#include <gtest/gtest.h>

namespace mossfern::shell {
namespace {

// Escaping does not look for existing entities: a typed &amp; becomes &amp;amp;, so the reader
// sees what was typed. Quotes stay.
TEST(NotificationText, OnlyTheMarkupCharactersOfABodyAreEscaped) {
  const struct {
    const char* body;
    const char* sent;
  } cases[] = {
      {"Cho ăn: chuột đông lạnh", "Cho ăn: chuột đông lạnh"},
      {"<b>đậm</b>", "&lt;b&gt;đậm&lt;/b&gt;"},
      {"<a href=\"https://x.example\">bấm</a>", "&lt;a href=\"https://x.example\"&gt;bấm&lt;/a&gt;"},
      {"Tôm & dế", "Tôm &amp; dế"},
      {"&amp; đã viết sẵn", "&amp;amp; đã viết sẵn"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_body_markup(c.body), c.sent) << c.body;
}

// An empty capability list counts as no markup.
TEST(NotificationText, MarkupIsReadOnlyWhenTheServerSaysSo) {
  EXPECT_TRUE(reads_body_as_markup({"actions", "body", "body-markup"}));
  EXPECT_FALSE(reads_body_as_markup({"actions", "body", "body-hyperlinks"}));
  EXPECT_FALSE(reads_body_as_markup({}));
}

}  // namespace
}  // namespace mossfern::shell
