/*
 * Runs one table of awkward UTF-16 texts through both ways of writing XML text, entity escaping
 * and CDATA sections, and compares the exact output. Both drop characters that XML does not allow,
 * and both append to a utTextBuf_C, reporting success as a bool.
 */
#include "XmlText.h"

#include <gtest/gtest.h>

#include <string>

#include "utUtf8Text.h"

namespace {

struct Case {
  const char* name;
  const char16_t* text;
  const char16_t* escaped;
  const char16_t* cdata;
};

TEST(XmlTextTest, EscapesAndSplitsEveryHostileText) {
  // CDATA cannot hold its own end mark, so the section is closed between the brackets and the >:
  // a]]>b becomes a section with a]] and another with >b. The mark has to be looked for in what is
  // left after dropping: ]] and > with a control between them join into an end mark.
  const Case cases[] = {
      {"null", nullptr, u"", u"<![CDATA[]]>"},
      {"plain", u"Lake Zug", u"Lake Zug", u"<![CDATA[Lake Zug]]>"},
      {"markup", u"<b>&\"'", u"&lt;b&gt;&amp;&quot;&apos;", u"<![CDATA[<b>&\"']]>"},
      {"cdata end", u"a]]>b", u"a]]&gt;b", u"<![CDATA[a]]]]><![CDATA[>b]]>"},
      {"two ends", u"]]>]]>", u"]]&gt;]]&gt;", u"<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>"},
      {"three brackets", u"]]]>", u"]]]&gt;", u"<![CDATA[]]]]]><![CDATA[>]]>"},
      {"end made by a dropped control", u"]]\x01>", u"]]&gt;", u"<![CDATA[]]]]><![CDATA[>]]>"},
      {"controls dropped, tab and line ends kept", u"a\x02\tb\r\n\x1F", u"a\tb\r\n", u"<![CDATA[a\tb\r\n]]>"},
      {"non-characters dropped", u"x\xFFFE\xFFFFy", u"xy", u"<![CDATA[xy]]>"},
      {"beyond the BMP kept", u"\xD83D\xDEB2 \x4E2D", u"\xD83D\xDEB2 \x4E2D",
       u"<![CDATA[\xD83D\xDEB2 \x4E2D]]>"},
      {"lone high surrogate dropped", u"a\xD83D" u"b", u"ab", u"<![CDATA[ab]]>"},
      {"lone low surrogate dropped", u"a\xDEB2" u"b", u"ab", u"<![CDATA[ab]]>"},
      {"reversed pair dropped", u"\xDEB2\xD83D>", u"&gt;", u"<![CDATA[>]]>"},
      {"high surrogate at the end dropped", u"]]\xD83D", u"]]", u"<![CDATA[]]]]>"},
      {"pair after a lone high kept", u"\xD83D\xD83D\xDEB2", u"\xD83D\xDEB2", u"<![CDATA[\xD83D\xDEB2]]>"},
  };
  // Both calls must succeed for a null text too, which counts as empty.
  for (const Case& c : cases) {
    utTextBuf_C escaped;
    utTextBuf_C cdata;
    ASSERT_TRUE(AppendXmlEscaped(escaped, c.text)) << c.name;
    ASSERT_TRUE(AppendCData(cdata, c.text)) << c.name;
    EXPECT_EQ(std::u16string(escaped.GetText()), c.escaped) << c.name;
    EXPECT_EQ(std::u16string(cdata.GetText()), c.cdata) << c.name;
  }
}

// Appending an empty text succeeds and leaves the buffer as it was.
TEST(XmlTextTest, AppendsBehindWhatTheBufferHolds) {
  utTextBuf_C out;
  ASSERT_TRUE(out.Append(u"<name>"));
  ASSERT_TRUE(AppendXmlEscaped(out, u"A&B"));
  ASSERT_TRUE(AppendXmlEscaped(out, u""));
  EXPECT_EQ(std::u16string(out.GetText()), u"<name>A&amp;B");
}

}  // namespace
