#include "uniFile.h"

#include <string>
#include <vector>

#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

using testsupport::TempDirTest;

class uniFileTest : public TempDirTest {
 protected:
  std::u16string PathOf(const std::string& name) const { return utFromUtf8((tempPath() / name).string()); }
  std::string Bytes(const std::string& name) const {
    return testsupport::TempDir::readFile(tempPath() / name);
  }

  // The first `count` results of ReadLine on the file.
  std::vector<std::u16string> Lines(const std::string& name, int encoding, int count) {
    uniFile_C file;
    std::vector<std::u16string> lines;
    if (!file.Open(PathOf(name).c_str(), uniFile_C::kModeRead, encoding)) return lines;
    for (int i = 0; i < count; ++i) {
      const char16_t* line = nullptr;
      const int n = file.ReadLine(&line);
      EXPECT_NE(line, nullptr);
      lines.emplace_back(line, static_cast<size_t>(n));
    }
    return lines;
  }
};

constexpr char kReadCharReport[] = "Assertion failed in file ..\\..\\utDM\\uniFile, line 193.\n\n";
constexpr char kReadLineReport[] = "Assertion failed in file ..\\..\\utDM\\uniFile, line 233.\n\n";

TEST_F(uniFileTest, OpenForReadingDetectsTheMark) {
  struct Case {
    const char* label;
    std::string bytes;
    int asked;
    bool opens;
    int encoding;
    char first;  // the first byte read
  };
  const Case cases[] = {
      {"FF FE detected",
       std::string("\xFF\xFE"
                   "a\0",
                   4),
       0, true, 3, 'a'},
      {"EF BB BF detected",
       "\xEF\xBB\xBF"
       "b",
       0, true, 2, 'b'},
      {"EF BB then other byte",
       "\xEF\xBB"
       "c",
       0, true, 2, '\xEF'},
      {"no mark is UTF-8", "d", 0, true, 2, 'd'},
      {"UTF-16 asked without mark", "e", 3, false, 3, 0},
      {"UTF-8 without mark never reads", "f", 1, false, 1, 0},
      {"UTF-8 asked, UTF-16 file", std::string("\xFF\xFEg\0", 4), 2, false, 2, 0},
  };
  for (const Case& c : cases) {
    temp().writeFile("r.txt", c.bytes);
    uniFile_C file;
    EXPECT_EQ(file.Open(PathOf("r.txt").c_str(), uniFile_C::kModeRead, c.asked), c.opens) << c.label;
    EXPECT_EQ(file.IsOpen(), c.opens) << c.label;
    EXPECT_EQ(file.GetEncoding(), c.encoding) << c.label;
    if (c.opens) {
      EXPECT_EQ(file.GetSize(), static_cast<int64_t>(c.bytes.size())) << c.label;
      char first = 0;
      EXPECT_EQ(file.ReadBytes(&first, 1), 1) << c.label;
      EXPECT_EQ(first, c.first) << c.label;
    }
  }
  uniFile_C file;
  EXPECT_FALSE(file.Open(PathOf("missing").c_str(), uniFile_C::kModeRead, 0));
  EXPECT_FALSE(file.Open(PathOf("w.txt").c_str(), uniFile_C::kModeWrite, 0)) << "writing needs an encoding";
  EXPECT_EQ(file.ReadChar(), 0xFFFF);
}

TEST_F(uniFileTest, WriteCharsFollowsTheEncoding) {
  struct Case {
    int encoding;
    std::u16string text;
    std::string bytes;
  };
  const Case cases[] = {
      {3, u"a\nb",
       std::string("\xFF\xFE"
                   "a\0\r\0\n\0b\0",
                   10)},
      {2, u"a\nb",
       "\xEF\xBB\xBF"
       "a\nb"},
      {1, u"a\nb", "a\nb"},
      {2, u"\u00e9", "\xEF\xBB\xBF\xC3\xA9"},
      {1, u"\U0001F600", "\xF0\x9F\x98\x80"},
      {1, std::u16string(u"x\0y", 3), std::string("x\0y", 3)},
      {1, u"\xD800z\xDC00", "z"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    uniFile_C file;
    ASSERT_TRUE(file.Open(PathOf("w.txt").c_str(), uniFile_C::kModeWrite, c.encoding)) << i;
    EXPECT_EQ(file.WriteChars(c.text.data(), static_cast<int>(c.text.size())),
              static_cast<int>(c.text.size()));
    file.Close();
    EXPECT_EQ(Bytes("w.txt"), c.bytes) << "case " << i;
  }
}

TEST_F(uniFileTest, UnitsAndLinesOfAUtf16File) {
  temp().writeFile("u16.txt", std::string("\xFF\xFE"
                                          "a\0\r\0\n\0\n\0b\0",
                                          12));
  EXPECT_EQ(Lines("u16.txt", 0, 5), (std::vector<std::u16string>{u"a\r", u"", u"b", u"", u""}))
      << "two LFs in a row give 0, as the end of the file does";
  uniFile_C units;
  ASSERT_TRUE(units.Open(PathOf("u16.txt").c_str(), uniFile_C::kModeRead, 3));
  std::u16string read;
  for (char16_t unit; (unit = units.ReadChar()) != 0;) read += unit;
  EXPECT_EQ(read, u"a\r\n\nb");
  EXPECT_EQ(units.ReadChar(), 0);

  std::u16string longLine(10000, u'x');
  {
    uniFile_C file;
    ASSERT_TRUE(file.Open(PathOf("long.txt").c_str(), uniFile_C::kModeWrite, 3));
    EXPECT_EQ(file.WriteText(longLine.c_str()), 10000);
  }
  const auto pieces = Lines("long.txt", 3, 3);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].size(), 8192u);
  EXPECT_EQ(pieces[1].size(), 1808u);
  EXPECT_TRUE(pieces[2].empty());
}

TEST_F(uniFileTest, AUtf8FileIsNotReadByUnitsOrLines) {
  for (const char* bytes : {"\xEF\xBB\xBF<html>\n", "<html>\n"}) {
    temp().writeFile("u8.txt", bytes);
    uniFile_C file;
    ASSERT_TRUE(file.Open(PathOf("u8.txt").c_str(), uniFile_C::kModeRead, 0));
    testing::internal::CaptureStdout();
    EXPECT_EQ(file.ReadChar(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kReadCharReport);
    const char16_t* line = u"before";
    testing::internal::CaptureStdout();
    EXPECT_EQ(file.ReadLine(&line), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kReadLineReport);
    EXPECT_EQ(std::u16string(line), u"before") << "the pointer is left as it was";
    char first = 0;
    EXPECT_EQ(file.ReadBytes(&first, 1), 1);
    EXPECT_EQ(first, '<') << "the bytes are still there to be read";
  }
  uniFile_C closed;
  const char16_t* line = u"before";
  EXPECT_EQ(closed.ReadLine(&line), -1);
  EXPECT_EQ(line, nullptr);
}

TEST_F(uniFileTest, WriteLineAndFormatLine) {
  struct Case {
    int encoding;
    std::string bytes;
  };
  const Case cases[] = {
      {3, std::string("\xFF\xFE\t\0\t\0x\0\n\0n\0=\0"
                      "4\0\n\0",
                      18)},
      {1, "\t\tx\nn=4\n"},
  };
  for (const Case& c : cases) {
    uniFile_C file;
    ASSERT_TRUE(file.Open(PathOf("l.txt").c_str(), uniFile_C::kModeWrite, c.encoding));
    file.indent = 2;
    EXPECT_EQ(file.WriteLine(true, u"x"), 1);
    file.WriteFormatLine(false, u"n=%d", 4);
    EXPECT_EQ(file.ReadChar(), 0xFFFF);
    file.Close();
    EXPECT_EQ(Bytes("l.txt"), c.bytes) << c.encoding;
    EXPECT_EQ(file.WriteText(u"late"), -1);
  }
}

}  // namespace
