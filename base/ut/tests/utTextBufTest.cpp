#include "utTextBuf.h"

#include <filesystem>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

using testsupport::TempDirTest;

TEST(utTextBufTest, GrowsInWholeBlocks) {
  struct Case {
    int hint;
    int capacity;
  };
  for (const Case& c : {Case{0, 8192}, Case{5120, 8192}, Case{10240, 16384}, Case{8192, 16384}}) {
    utTextBuf_C buf(c.hint);
    EXPECT_EQ(buf.GetCapacity(), c.capacity) << c.hint;
    EXPECT_EQ(buf.GetLength(), 0) << c.hint;
  }
  utTextBuf_C buf(0);
  const std::u16string text(8191, u'a');
  EXPECT_TRUE(buf.Append(text.c_str()));
  EXPECT_EQ(buf.GetCapacity(), 16384);
  EXPECT_EQ(buf.GetText()[8191], 0);
  EXPECT_FALSE(buf.Append(nullptr));
  buf.Clear();
  EXPECT_EQ(buf.GetLength(), 0);
  EXPECT_EQ(buf.GetCapacity(), 16384);
  buf.Free();
  EXPECT_EQ(buf.GetCapacity(), 0);
  EXPECT_TRUE(buf.Append(u"ab", 1));
  EXPECT_EQ(std::u16string(buf.GetText()), u"a");
}

TEST(utTextBufTest, AppendLineIndentsAndEndsWithLf) {
  utTextBuf_C buf;
  buf.indent = 2;
  EXPECT_TRUE(buf.AppendLine(u"<a>"));
  EXPECT_TRUE(buf.AppendLine(nullptr));
  buf.indent = 0;
  EXPECT_TRUE(buf.AppendLine(u"xyz", 2));
  EXPECT_EQ(std::u16string(buf.GetText()), u"\t\t<a>\n\t\t\nxy\n");
}

class utTextBufFileTest : public TempDirTest {};

TEST_F(utTextBufFileTest, SavesInEachEncoding) {
  struct Case {
    int encoding;
    std::string bytes;
  };
  const Case cases[] = {
      {3, std::string("\xFF\xFE"
                      "a\0\r\0\n\0\x3D\xD8\x00\xDE",
                      12)},
      {2,
       "\xEF\xBB\xBF"
       "a\n\xF0\x9F\x98\x80"},
      {1, "a\n\xF0\x9F\x98\x80"},
  };
  utTextBuf_C buf;
  buf.Append(u"a\n\U0001F600");
  for (const Case& c : cases) {
    const auto path = tempPath() / "s.txt";
    EXPECT_TRUE(buf.SaveToFile(utFromUtf8(path.string()).c_str(), c.encoding)) << c.encoding;
    EXPECT_EQ(testsupport::TempDir::readFile(path), c.bytes) << c.encoding;
  }
  utTextBuf_C empty;
  const auto path = tempPath() / "e.txt";
  EXPECT_FALSE(empty.SaveToFile(utFromUtf8(path.string()).c_str(), 3));
  EXPECT_EQ(testsupport::TempDir::readFile(path), "\xFF\xFE");
  EXPECT_FALSE(buf.SaveToFile(utFromUtf8((tempPath() / "no/such/x").string()).c_str(), 3));
  EXPECT_FALSE(buf.SaveToFile(utFromUtf8(path.string()).c_str(), 0));
}

// In UTF-8 a high half before ASCII, a lone low half and a high half at the end are left out;
// the text around them is kept whole.
TEST_F(utTextBufFileTest, UnpairedHalvesAmongAsciiAreLeftOut) {
  const std::u16string text =
      u"ab\xD83D"
      u"cd\xDE00"
      u"e\u00E9\U0001F600f\xD83D";
  utTextBuf_C buf;
  ASSERT_TRUE(buf.Append(text.c_str(), static_cast<int>(text.size())));
  const auto path = tempPath() / "h.txt";
  EXPECT_TRUE(buf.SaveToFile(utFromUtf8(path.string()).c_str(), 1));
  EXPECT_EQ(testsupport::TempDir::readFile(path),
            "abcde\xC3\xA9\xF0\x9F\x98\x80"
            "f");
}

TEST_F(utTextBufFileTest, ASaveThatRunsOutOfSpaceKeepsTheFileThatWasThere) {
  const auto path = temp().writeFile("kept.txt", "the saved text");
  utTextBuf_C buf;
  buf.Append(std::u16string(40000, u'x').c_str());
  {
    testsupport::FileSizeLimit full(8192);
    EXPECT_FALSE(buf.SaveToFile(utFromUtf8(path.string()).c_str(), 3));
  }
  EXPECT_EQ(testsupport::TempDir::readFile(path), "the saved text");
  EXPECT_FALSE(std::filesystem::exists(tempPath() / "kept.txt.part"));
}

TEST(utTextLinesTest, WalksLinesInPlaceAndRestoresTheText) {
  struct Case {
    const char* label;
    std::u16string text;
    int pieceLimit;
    std::vector<std::u16string> pieces;
  };
  const Case cases[] = {
      {"lines", u"a\r\nb\n\nc", 100, {u"a\r", u"b", u"", u"c"}},
      {"final LF", u"a\nb\n", 100, {u"a", u"b"}},
      {"over-long line in pieces", u"abcdefg\nh", 3, {u"abc", u"def", u"g", u"h"}},
      {"empty", u"", 10, {}},
  };
  for (const Case& c : cases) {
    utTextLines_C lines(0, c.pieceLimit);
    lines.Append(c.text.c_str());
    EXPECT_EQ(lines.NextLine(), nullptr) << "no walk yet: " << c.label;
    lines.BeginLines();
    std::vector<std::u16string> got;
    while (const char16_t* piece = lines.NextLine()) got.emplace_back(piece);
    EXPECT_EQ(got, c.pieces) << c.label;
    lines.EndLines();
    EXPECT_EQ(std::u16string(lines.GetText()), c.text) << c.label;
  }
}

}  // namespace
