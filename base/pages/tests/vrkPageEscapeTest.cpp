/*
 * Checks the writers that put text into pages as script strings, element text, attribute values,
 * addresses and query values, and the tests for ratings and icon names. One table of difficult
 * texts runs through three small helpers, each calling one writer on an empty buffer and returning
 * UTF-8, so a row shows how the same text differs by context. A later test reads the table again
 * for general properties of the output, so a new row has to satisfy both.
 */
#include "vrkPageEscape.h"

#include <gtest/gtest.h>

#include <string>

#include "utUtf8Text.h"

namespace {

using namespace vrkPageEscape;

std::string Js(const char16_t* text) {
  std::u16string out;
  AppendJsString(out, text);
  return utToUtf8(out);
}

std::string Html(const char16_t* text) {
  std::u16string out;
  AppendHtmlText(out, text);
  return utToUtf8(out);
}

std::string Attr(const char16_t* text) {
  std::u16string out;
  AppendHtmlAttr(out, text);
  return utToUtf8(out);
}

// The hostile names of imported files: each must stay inside the context it is written into.
struct Case {
  const char* name;
  const char16_t* text;
  const char* js;
  const char* html;
  const char* attr;
};

// Script text writes "<", ">" and "&" as \x escapes, so "</script>" becomes "\x3c/script\x3e". In
// element text "\r\n" and "\n\r" each become one "<br />", while the attribute form keeps both
// characters as numeric references. Control characters such as \x01 vanish from both HTML forms
// but stay as escapes in script.
const Case kCases[] = {
    {"null", nullptr, "", "", ""},
    {"plain", u"Lake Zug", "Lake Zug", "Lake Zug", "Lake Zug"},
    {"script end", u"</script><script>alert(1)</script>",
     "\\x3c/script\\x3e\\x3cscript\\x3ealert(1)\\x3c/script\\x3e",
     "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;",
     "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
    {"upper-case script end", u"</SCRIPT >", "\\x3c/SCRIPT \\x3e", "&lt;/SCRIPT &gt;", "&lt;/SCRIPT &gt;"},
    {"quotes", u"O'Neil \"Pub\"", "O\\'Neil \\\"Pub\\\"", "O&#39;Neil &quot;Pub&quot;",
     "O&#39;Neil &quot;Pub&quot;"},
    {"ampersand", u"Fish & Chips &amp;", "Fish \\x26 Chips \\x26amp;", "Fish &amp; Chips &amp;amp;",
     "Fish &amp; Chips &amp;amp;"},
    {"cdata end", u"a]]>b", "a]]\\x3eb", "a]]&gt;b", "a]]&gt;b"},
    {"backslash", u"C:\\photos\\a.jpg", "C:\\\\photos\\\\a.jpg", "C:\\photos\\a.jpg", "C:\\photos\\a.jpg"},
    {"line ends", u"one\r\ntwo\tthree\n\r", "one\\r\\ntwo\\tthree\\n", "one<br />two\tthree<br />",
     "one&#13;&#10;two&#9;three&#10;&#13;"},
    {"controls", u"a\x01\x1F\x7F", "a\\x01\\x1f\\x7f", "a", "a"},
    {"line separators",
     u"a\x2028"
     u"b\x2029",
     "a\\u2028b\\u2029",
     "a\xE2\x80\xA8"
     "b\xE2\x80\xA9",
     "a\xE2\x80\xA8"
     "b\xE2\x80\xA9"},
    {"beyond the BMP", u"\xD83D\xDEB2 \x4E2D", "\xF0\x9F\x9A\xB2 \xE4\xB8\xAD",
     "\xF0\x9F\x9A\xB2 \xE4\xB8\xAD", "\xF0\x9F\x9A\xB2 \xE4\xB8\xAD"},
};

TEST(vrkPageEscapeTest, HostileNamesStayInsideTheirContext) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Js(c.text), c.js) << c.name;
    EXPECT_EQ(Html(c.text), c.html) << c.name;
    EXPECT_EQ(Attr(c.text), c.attr) << c.name;
  }
}

// What AppendHtmlText wrote comes back as the text it was given; markup of other writers stays.
TEST(vrkPageEscapeTest, PlainTextComesBackFromItsHtml) {
  // The text "<br />" is written as "&lt;br /&gt;" and so must come back as those characters, not
  // as a line end. Likewise "&#39;" becomes "&amp;#39;", which must be decoded one level and no
  // further. "\r\n" is not in the list, since its "<br />" cannot tell it from "\n".
  const char16_t* const texts[] = {u"", u"Lake Zug", u"</script><script>alert(1)</script>", u"O'Neil \"Pub\"",
                                   u"Fish & Chips &amp; &#39;", u"a]]>b <br />", u"one\ntwo\tthree\n",
                                   u"\xD83D\xDEB2 \x4E2D"};
  for (const char16_t* text : texts) {
    const std::u16string html = utFromUtf8(Html(text));
    EXPECT_EQ(utToUtf8(PlainOfHtmlText(html.c_str())), utToUtf8(text)) << utToUtf8(text);
  }
  // "<br/>" lacks the blank of the "<br />" that AppendHtmlText writes, so it is left as it is,
  // and so is "&nbsp;".
  EXPECT_EQ(utToUtf8(PlainOfHtmlText(u"<b>x</b>&nbsp;<br/>")), "<b>x</b>&nbsp;<br/>");
  EXPECT_EQ(utToUtf8(PlainOfHtmlText(nullptr)), "");
}

TEST(vrkPageEscapeTest, UnpairedSurrogatesBecomeEscapesInScript) {
  // A lone surrogate has no valid UTF-8 form, so a script escape has to carry it. In reversed both
  // halves are present, but the low one comes first, so they still do not pair.
  const char16_t lone[] = {u'a', 0xD83D, u'b', 0xDEB2, 0};
  EXPECT_EQ(Js(lone), "a\\ud83db\\udeb2");
  const char16_t reversed[] = {0xDEB2, 0xD83D, 0};
  EXPECT_EQ(Js(reversed), "\\udeb2\\ud83d");
}

TEST(vrkPageEscapeTest, EscapedScriptTextHoldsNoMarkupOrBareQuote) {
  for (const Case& c : kCases) {
    const std::string js = Js(c.text);
    for (const char forbidden : std::string("<>&\r\n")) {
      EXPECT_EQ(js.find(forbidden), std::string::npos) << c.name << " holds " << int(forbidden);
    }
    // A backslash guards the character after it, so both are stepped over; a quote met outside
    // such a pair would end the script string early.
    for (size_t i = 0; i < js.size(); ++i) {
      if (js[i] == '\\') {
        ++i;
      } else {
        EXPECT_TRUE(js[i] != '\'' && js[i] != '"') << c.name << " has a bare quote at " << i;
      }
    }
    // A bare "&" is not searched for, because the references that replace the other characters
    // begin with it.
    const std::string html = Attr(c.text);
    EXPECT_EQ(html.find_first_of("<>\"'\n"), std::string::npos) << c.name;
  }
}

TEST(vrkPageEscapeTest, AddressesArePercentEncodedAndOnlyKnownSchemesPass) {
  struct UrlCase {
    const char* name;
    const char16_t* text;
    bool ok;
    const char* out;
  };
  // Text without a scheme is a path, so "#", "?" and "%" in it are encoded. In a web address "?"
  // and "#" keep their meaning and "&" becomes "&amp;" for the attribute; the "%20" of the file
  // address is not encoded a second time. A colon after a single letter is read as a drive, not as
  // a scheme. A refused address writes nothing, while null passes as an empty one.
  const UrlCase cases[] = {
      {"relative photo", u"photo/p12.jpg", true, "photo/p12.jpg"},
      {"local path with blanks and marks", u"/home/a b/x#1?%.jpg", true, "/home/a%20b/x%231%3f%25.jpg"},
      {"quotes cannot close the attribute", u"a'b\"c<d>e`f", true, "a%27b%22c%3cd%3ee%60f"},
      {"web address keeps its query", u"https://h.example/p?a=1&b=2#top", true,
       "https://h.example/p?a=1&amp;b=2#top"},
      {"file address", u"file:///tmp/a%20b.jpg", true, "file:///tmp/a%20b.jpg"},
      {"non-ASCII as UTF-8", u"\x4E2D\xD83D\xDEB2.jpg", true, "%e4%b8%ad%f0%9f%9a%b2.jpg"},
      {"drive letter is a path", u"C:\\pics\\a.jpg", true, "C:%5cpics%5ca.jpg"},
      {"script scheme refused", u"javascript:alert(1)", false, ""},
      {"mixed-case script scheme refused", u"JaVaScRiPt:alert(1)", false, ""},
      {"data scheme refused", u"data:text/html,<script>", false, ""},
      {"null", nullptr, true, ""},
  };
  for (const UrlCase& c : cases) {
    std::u16string out;
    EXPECT_EQ(AppendUrlAttr(out, c.text), c.ok) << c.name;
    EXPECT_EQ(utToUtf8(out), c.out) << c.name;
  }
}

TEST(vrkPageEscapeTest, QueryValuesKeepOnlyUnreservedCharacters) {
  std::u16string out;
  // The value is one part of a query, so "&", "=" and "/" are encoded as well, unlike in
  // AppendUrlAttr.
  AppendUrlQueryValue(out, u"aZ09-._~ &=?#\"'<>/\x4E2D");
  EXPECT_EQ(utToUtf8(out), "aZ09-._~%20%26%3d%3f%23%22%27%3c%3e%2f%e4%b8%ad");
}

TEST(vrkPageEscapeTest, RatingsAndIconNamesHaveTheirAllowedForms) {
  struct RatingCase {
    const char16_t* text;
    bool ok;
    int32_t value;
  };
  // A rating is a single digit from 1 to 5: "03" is refused although its number would fit, and so
  // is a digit with more text behind it.
  const RatingCase ratings[] = {
      {u"1", true, 1},  {u"3", true, 3},     {u"5", true, 5},   {u"0", false, 0},
      {u"6", false, 0}, {u"-1", false, 0},   {u"03", false, 0}, {u"3\" onerror=\"x", false, 0},
      {u"", false, 0},  {nullptr, false, 0},
  };
  for (const RatingCase& c : ratings) {
    int32_t value = 0;
    EXPECT_EQ(ParseRating(c.text, value), c.ok) << (c.text ? utToUtf8(c.text) : "null");
    // What a refusal leaves in value is not part of the check.
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
  struct IconCase {
    const char16_t* text;
    bool ok;
  };
  // Blanks, "-", "_" and letters outside ASCII may stand in a name; a leading ".", path
  // separators, quotes, markup, ":" and line ends may not.
  const IconCase icons[] = {
      {u"destination.png", true}, {u"my icon-2_b.PNG", true},    {u"\x4E2D.png", true}, {u"", false},
      {nullptr, false},           {u"../x.png", false},          {u".hidden", false},   {u"a/b.png", false},
      {u"a\\b.png", false},       {u"x.png'+alert(1)+'", false}, {u"x\".png", false},   {u"<b>.png", false},
      {u"a&b.png", false},        {u"javascript:x", false},      {u"a\nb", false},
  };
  for (const IconCase& c : icons) EXPECT_EQ(IsIconName(c.text), c.ok) << (c.text ? utToUtf8(c.text) : "null");
  // The longest accepted name has 128 characters.
  EXPECT_TRUE(IsIconName(std::u16string(128, u'a').c_str()));
  EXPECT_FALSE(IsIconName(std::u16string(129, u'a').c_str()));
}

}  // namespace
