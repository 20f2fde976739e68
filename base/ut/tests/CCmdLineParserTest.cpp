#include "CCmdLineParser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Switches = std::map<std::u16string, std::u16string>;

Switches All(const CCmdLineParser& parser) {
  Switches all;
  std::u16string name;
  std::u16string value;
  for (CCmdLineParser::Position it = parser.Begin(); !parser.AtEnd(it);) {
    parser.Next(it, name, value);
    all.emplace(name, value);
  }
  return all;
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string Show(const Switches& switches) {
  std::string text;
  for (const auto& [name, value] : switches) text += "[" + Narrow(name) + "=" + Narrow(value) + "]";
  return text;
}

TEST(CCmdLineParserTest, ParsesArgumentText) {
  struct Case {
    const char* name;
    const char16_t* text;
    Switches expected;
  } cases[] = {
      {"switch after a word", u"prog /readLog", {{u"readlog", u""}}},
      {"value after a colon", u"-log:C:\\tmp\\a.cmd", {{u"log", u"C:\\tmp\\a.cmd"}}},
      {"slash switch with value", u"/x:value /y", {{u"x", u"value"}, {u"y", u""}}},
      {"quoted value keeps blanks",
       u"-log:\"C:\\my files\\a.cmd\" -dump",
       {{u"log", u"C:\\my files\\a.cmd"}, {u"dump", u""}}},
      {"quoted value without closing quote", u"-log:\"C:\\my files -x", {{u"log", u"C:\\my files -x"}}},
      {"empty quoted value", u"-a:\"\" -b", {{u"a", u""}, {u"b", u""}}},
      {"second dash belongs to the name", u"--Restart", {{u"-restart", u""}}},
      {"doubled dash before other switches", u"--Restart /readLog", {{u"-restart", u""}, {u"readlog", u""}}},
      {"first of a repeated switch wins", u"-a -a:1", {{u"a", u""}}},
      {"first value wins", u"/x:1 /X:2", {{u"x", u"1"}}},
      {"trailing colon", u"-x:", {{u"x", u""}}},
      {"trailing colon then more", u"-x: -y", {{u"x", u""}, {u"y", u""}}},
      {"lone dash at the end", u"-a -", {{u"a", u""}}},
      {"a dash after a dash is a name", u"-a --", {{u"a", u""}, {u"-", u""}}},
      {"empty name is not stored", u"-:v /", {}},
      {"no switches", u"just words", {}},
      {"empty text", u"", {}},
      {"dash inside a value starts a switch", u"-a:x -b:c-d", {{u"a", u"x"}, {u"b", u"c-d"}}},
      {"value without blank runs to the end", u"-play:/tmp/a.cmd", {{u"play", u"/tmp/a.cmd"}}},
  };
  for (const Case& c : cases) {
    CCmdLineParser parser(c.text);
    EXPECT_EQ(Show(All(parser)), Show(c.expected)) << c.name;
  }
}

TEST(CCmdLineParserTest, LookUpIgnoresCaseUnlessCaseSensitive) {
  CCmdLineParser parser(u"/readLog -log:A.cmd");
  for (const char16_t* name : {u"readLog", u"READLOG", u"readlog"}) {
    EXPECT_TRUE(parser.HasKey(name)) << Narrow(name);
    EXPECT_FALSE(parser.HasValue(name)) << Narrow(name);
    ASSERT_NE(parser.GetVal(name), nullptr) << Narrow(name);
    EXPECT_EQ(std::u16string(parser.GetVal(name)), u"");
  }
  EXPECT_TRUE(parser.HasValue(u"LOG"));
  EXPECT_EQ(std::u16string(parser.GetVal(u"Log")), u"A.cmd") << "values keep their case";

  CCmdLineParser sensitive(u"/readLog", true);
  EXPECT_TRUE(sensitive.HasKey(u"readLog"));
  EXPECT_FALSE(sensitive.HasKey(u"readlog"));
}

TEST(CCmdLineParserTest, AbsentSwitchAndNullText) {
  CCmdLineParser parser(nullptr);
  EXPECT_TRUE(parser.AtEnd(parser.Begin()));
  EXPECT_EQ(parser.GetVal(u"log"), nullptr);
  std::u16string value = u"kept";
  EXPECT_FALSE(parser.GetVal(u"log", value));
  EXPECT_EQ(value, u"kept");

  parser.Parse(u"-log:x");
  parser.Parse(nullptr);  // a null text leaves the last result
  EXPECT_TRUE(parser.GetVal(u"log", value));
  EXPECT_EQ(value, u"x");
  parser.Parse(u"-dump");  // a new text replaces it
  EXPECT_FALSE(parser.HasKey(u"log"));
  EXPECT_EQ(parser.CommandLine(), u"-dump");
}

TEST(CCmdLineParserTest, WalkGivesNamesInOrderAndEmptiesTheNameAtTheEnd) {
  CCmdLineParser parser(u"-b:2 -a:1 -c");
  CCmdLineParser::Position it = parser.Begin();
  std::u16string name;
  std::u16string value;
  std::vector<std::u16string> names;
  while (!parser.AtEnd(it)) {
    parser.Next(it, name, value);
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"b", u"c"}));
  value = u"left";
  parser.Next(it, name, value);
  EXPECT_EQ(name, u"");
  EXPECT_EQ(value, u"left");
}

TEST(CCmdLineParserTest, ParsesProgramArguments) {
  struct Case {
    const char* name;
    std::vector<const char*> argv;
    Switches expected;
  } cases[] = {
      {"program path with dash and slash is no switch",
       {"/opt/Tools-2/Velorit", "/readLog"},
       {{u"readlog", u""}}},
      {"value with blanks from the shell",
       {"prog", "-log:/tmp/my files/a.cmd"},
       {{u"log", u"/tmp/my files/a.cmd"}}},
      {"value with quotes kept by the caller",
       {"prog", "-log:\"/tmp/my files/a.cmd\""},
       {{u"log", u"/tmp/my files/a.cmd"}}},
      {"slash switch with value", {"prog", "/x:value"}, {{u"x", u"value"}}},
      {"doubled dash", {"prog", "--Restart"}, {{u"-restart", u""}}},
      {"repeated switch, first wins", {"prog", "-a", "-A:1", "-b:1", "-b:2"}, {{u"a", u""}, {u"b", u"1"}}},
      {"plain arguments are no switches", {"prog", "track.gpx", "a-b"}, {}},
      {"lone dash, empty name, trailing colon",
       {"prog", "-", "-:x", "--", "-x:"},
       {{u"-", u""}, {u"x", u""}}},
      {"UTF-8 value", {"prog", "-log:/tmp/\xc3\xa4\xe2\x82\xac.cmd"}, {{u"log", u"/tmp/\u00e4\u20ac.cmd"}}},
      {"invalid UTF-8 does not fault", {"prog", "-x:\xff\xfe", "-y"}, {{u"x", u"\ufffd\ufffd"}, {u"y", u""}}},
      {"null argument is skipped", {"prog", nullptr, "-y"}, {{u"y", u""}}},
  };
  for (const Case& c : cases) {
    CCmdLineParser parser(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(Show(All(parser)), Show(c.expected)) << c.name;
  }
  CCmdLineParser none(0, nullptr);
  EXPECT_TRUE(none.AtEnd(none.Begin()));
}

TEST(CCmdLineParserTest, AnyMixOfSwitchCharactersParsesIntoNonEmptyLowerCaseNames) {
  const std::u16string alphabet = u"-/: \"aB\t";
  uint32_t state = 7;
  for (int round = 0; round < 2000; ++round) {
    std::u16string text;
    const int length = round % 24;
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245 + 12345;
      text += alphabet[(state >> 16) % alphabet.size()];
    }
    CCmdLineParser parser(text.c_str());
    for (const auto& [name, value] : All(parser)) {
      EXPECT_FALSE(name.empty()) << Narrow(text);
      EXPECT_EQ(name.find(u'B'), std::u16string::npos) << Narrow(text);
      EXPECT_EQ(name.find_first_of(u" :"), std::u16string::npos) << Narrow(text);
    }
  }
}

}  // namespace
