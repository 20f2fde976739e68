#include "CStdioFileEx.h"

#include <optional>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

using testsupport::TempDirTest;

class CStdioFileExTest : public TempDirTest {
 protected:
  std::u16string PathOf(const std::string& name) const { return utFromUtf8((tempPath() / name).string()); }

  // Every line ReadString gives for the file, read with the code page.
  std::vector<std::u16string> ReadLines(const std::string& name, int codePage) {
    CStdioFileEx file;
    file.SetFileCodePage(codePage);
    std::vector<std::u16string> lines;
    if (!file.Open(PathOf(name).c_str(), CStdioFileEx::kModeRead | CStdioFileEx::kTypeText)) return lines;
    utWString_C line;
    while (file.ReadString(line)) lines.emplace_back(line.GetStr(), line.GetLength());
    return lines;
  }
};

TEST_F(CStdioFileExTest, ReadsLinesInCodePagesAndUtf16) {
  struct Case {
    const char* label;
    std::string bytes;
    int codePage;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {"CR LF in the ANSI page", "abc\r\ndef\r\n", -1, {u"abc", u"def"}},
      {"CP1252 bytes", "caf\xE9 \x80\n\x81", 1252, {u"caf\u00e9 \u20ac", u"\u0081"}},
      {"CP1250 through iconv", "\xB9\n", 1250, {u"\u0105"}},
      {"CR inside a line stays, a final one goes", "a\rb\r", -1, {u"a\rb"}},
      {"empty line kept", "a\n\nb\n", -1, {u"a", u"", u"b"}},
      {"UTF-8 mark stays with 65001", "\xEF\xBB\xBFx\n", 65001, {u"\ufeffx"}},
      {"UTF-16 file without its mark",
       std::string("\xFF\xFE"
                   "a\0\r\0\n\0b\0",
                   10),
       -1,
       {u"a", u"b"}},
      {"big-endian mark is code-page text", "\xFE\xFFq", 28591, {u"\u00fe\u00ffq"}},
  };
  for (const Case& c : cases) {
    temp().writeFile("in.txt", c.bytes);
    EXPECT_EQ(ReadLines("in.txt", c.codePage), c.lines) << c.label;
  }
}

TEST_F(CStdioFileExTest, LongCodePageLineComesInPieces) {
  temp().writeFile("long.txt", std::string(5000, 'x') + "\n");
  const auto lines = ReadLines("long.txt", -1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 4095u);
  EXPECT_EQ(lines[1].size(), 905u);
}

TEST_F(CStdioFileExTest, Utf16OutputWritesTheMarkOnce) {
  const unsigned flags = CStdioFileEx::kModeWriteUtf16 | CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite;
  EXPECT_EQ(flags, 0x21001u);
  {
    CStdioFileEx file(PathOf("u.htm").c_str(), flags);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_FALSE(file.IsUtf16()) << "a file opened for writing is not tested for a mark";
    EXPECT_TRUE(file.WriteString(u"<p>\r\n"));
    EXPECT_TRUE(file.WriteString(u"\U0001F600"));
  }
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "u.htm"),
            std::string("\xFF\xFE<\0p\0>\0\r\0\n\0\x3D\xD8\x00\xDE", 16));
  {
    CStdioFileEx file(PathOf("empty.htm").c_str(), flags);
    EXPECT_TRUE(file.WriteString(u""));
  }
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "empty.htm"), "\xFF\xFE");
}

TEST_F(CStdioFileExTest, CodePageOutputReplacesMissingCharacters) {
  struct Case {
    const char* label;
    int codePage;
    std::u16string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"ANSI page", -1, u"caf\u00e9 \u20ac \u4e2d", "caf\xE9 \x80 #"},
      {"surrogate pair is one character", 1252, u"a\U0001F600b", "a#b"},
      {"UTF-8 keeps everything", 65001, u"\u00e9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
      {"Cyrillic page", 1251, u"\u0416?", "\xC6?"},
  };
  for (const Case& c : cases) {
    {
      CStdioFileEx file(PathOf("o.txt").c_str(), CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite);
      file.SetFileCodePage(c.codePage);
      ASSERT_TRUE(file.IsOpen()) << c.label;
      EXPECT_TRUE(file.WriteString(c.text.c_str())) << c.label;
    }
    EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "o.txt"), c.bytes) << c.label;
    EXPECT_EQ(CStdioFileEx::NarrowLength(c.text.c_str(), c.codePage), static_cast<int>(c.bytes.size() + 1))
        << c.label;
  }
}

TEST_F(CStdioFileExTest, ConversionHelpers) {
  char16_t wide[8];
  EXPECT_EQ(CStdioFileEx::ToWide("caf\xE9", wide, 8, -1), 4);
  EXPECT_EQ(std::u16string(wide), u"caf\u00e9");
  EXPECT_EQ(CStdioFileEx::ToWide("12345678", wide, 8, -1), 0) << "no room for the terminator";
  EXPECT_EQ(wide[0], 0) << "buffer zeroed";
  EXPECT_EQ(CStdioFileEx::ToWide(nullptr, wide, 8, -1), 0);
  EXPECT_EQ(CStdioFileEx::ToWide("x", wide, 8, 99999), 0) << "unknown code page";
  char narrow[4];
  EXPECT_EQ(CStdioFileEx::ToNarrow(u"\u00e9a", narrow, 4, 1252), 2);
  EXPECT_EQ(std::string(narrow),
            "\xE9"
            "a");
  EXPECT_EQ(CStdioFileEx::ToNarrow(u"abcd", narrow, 4, 1252), 0);
  EXPECT_EQ(CStdioFileEx::ToNarrow(u"a", narrow, 0, 1252), 0);
  EXPECT_EQ(CStdioFileEx::NarrowLength(nullptr, 1252), 0);
}

TEST_F(CStdioFileExTest, MarkDetectionAndCounts) {
  temp().writeFile("w.txt", std::string("\xFF\xFE"
                                        "a\0b\0c\0",
                                        8));
  temp().writeFile("n.txt", "abc");
  temp().writeFile("short.txt", "\xFF");
  EXPECT_TRUE(CStdioFileEx::HasUtf16Mark(PathOf("w.txt").c_str()));
  EXPECT_FALSE(CStdioFileEx::HasUtf16Mark(PathOf("n.txt").c_str()));
  EXPECT_FALSE(CStdioFileEx::HasUtf16Mark(PathOf("short.txt").c_str()));
  EXPECT_FALSE(CStdioFileEx::HasUtf16Mark(PathOf("missing.txt").c_str()));

  CStdioFileEx file;
  EXPECT_EQ(file.CountChars(), 0u);
  utWString_C line;
  EXPECT_FALSE(file.ReadString(line));
  ASSERT_TRUE(file.Open(PathOf("w.txt").c_str(), CStdioFileEx::kTypeText));
  EXPECT_TRUE(file.IsUtf16());
  EXPECT_EQ(file.GetOpenFlags(), CStdioFileEx::kTypeBinary);
  EXPECT_EQ(file.CountChars(), 3u);
  file.Close();
  ASSERT_TRUE(file.Open(PathOf("n.txt").c_str(), CStdioFileEx::kTypeText));
  EXPECT_FALSE(file.IsUtf16());
  EXPECT_EQ(file.CountChars(), 3u);
  EXPECT_FALSE(file.Open(PathOf("n.txt").c_str(), CStdioFileEx::kTypeText)) << "already open";
  file.Close();
  EXPECT_FALSE(file.Open(PathOf("missing.txt").c_str(), CStdioFileEx::kTypeText));
}

}  // namespace

// The locale's language gives the code page Windows gives it; Chinese also looks at the region and
// Serbian at its script.
TEST(CStdioFileExCodePage, TheUsersLocaleGivesItsWindowsAnsiCodePage) {
  struct Case {
    const char* locale;
    int codePage;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", 1252}, {"en_US", 1252},         {"C", 1252},          {"POSIX", 1252},
      {"C.UTF-8", 1252},     {"", 1252},              {"pl_PL.UTF-8", 1250}, {"cs_CZ", 1250},
      {"ru_RU.UTF-8", 1251}, {"uk_UA.KOI8-U", 1251},  {"sr_RS", 1251},       {"sr_RS@latin", 1250},
      {"el_GR.UTF-8", 1253}, {"tr_TR", 1254},         {"he_IL.UTF-8", 1255}, {"ar_EG", 1256},
      {"lt_LT", 1257},       {"vi_VN", 1258},         {"th_TH", 874},        {"ja_JP.eucJP", 932},
      {"ko_KR.UTF-8", 949},  {"zh_CN.UTF-8", 936},    {"zh_SG", 936},        {"zh_TW.UTF-8", 950},
      {"zh_HK", 950},        {"zh", 936},
  };
  for (const Case& c : cases) EXPECT_EQ(CStdioFileEx::AnsiCodePageOfLocale(c.locale), c.codePage) << c.locale;
  EXPECT_EQ(CStdioFileEx::AnsiCodePageOfLocale(nullptr), 1252);
}

// LC_ALL comes before LC_CTYPE, which comes before LANG; an empty one counts as not set.
TEST(CStdioFileExCodePage, TheLocaleIsTakenFromTheEnvironmentInItsOrder) {
  struct Case {
    std::optional<std::string> all, ctype, lang;
    int codePage;
  };
  const Case cases[] = {
      {"ru_RU.UTF-8", "ja_JP.UTF-8", "pl_PL.UTF-8", 1251},
      {std::nullopt, "ja_JP.UTF-8", "pl_PL.UTF-8", 932},
      {"", std::nullopt, "pl_PL.UTF-8", 1250},
      {std::nullopt, std::nullopt, std::nullopt, 1252},
  };
  for (const Case& c : cases) {
    const testsupport::ScopedEnv all("LC_ALL", c.all), ctype("LC_CTYPE", c.ctype), lang("LANG", c.lang);
    EXPECT_EQ(CStdioFileEx::GetUserAnsiCodePage(), c.codePage) << c.codePage;
  }
}
