/*
 * Feeds rows to vrkCSVWriter_C, saves them to a temporary file and compares the text byte for
 * byte, with its CRLF line ends. The constructor takes the local time offset in minutes and,
 * optionally, the variant with marks. Rows gather in the writer until SaveAs, and BeginFile starts
 * over with none.
 */
#include "vrkCSVWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "utFileTime.h"
#include "utUtf8Text.h"

namespace {

// AddRow takes a time as the high and low halves of a utFileTime_C, so the tests build one from
// Unix seconds first.
utFileTime_C At(int64_t unixSeconds, int32_t milliseconds) {
  utFileTime_C time;
  time.SetFromUnix(unixSeconds, milliseconds);
  return time;
}

constexpr const char* kHeader =
    "INDEX,TRACK ID,VALID,UTC DATE,UTC TIME,LOCAL DATE,LOCAL "
    "TIME,MS,LATITUDE,N/S,LONGITUDE,E/W,ALTITUDE,SPEED,"
    "HEADING,G-X,G-Y,G-Z";

class vrkCSVWriterTest : public testsupport::TempDirTest {
 protected:
  std::string Save(const vrkCSVWriter_C& writer) {
    const std::string path = (tempPath() / "out.csv").string();
    EXPECT_TRUE(writer.SaveAs(utFromUtf8(path).c_str()));
    return testsupport::TempDir::readFile(path);
  }
};

TEST_F(vrkCSVWriterTest, RowsWithUtcAndLocalTimes) {
  // 480 minutes are 8 hours ahead: 23:30:15 UTC becomes 7:30:15 on the next day, so the local date
  // changes too.
  vrkCSVWriter_C writer(480);
  writer.BeginFile();
  // 2012-03-07 23:30:15.250 UTC and 2012-03-07 09:05:03 UTC.
  const utFileTime_C a = At(1331163015, 250);
  const utFileTime_C b = At(1331111103, 0);
  // The sign of a coordinate moves into its letter: -12.5 is written as 12.500000,S. The last
  // argument is the mark, which leaves no trace in this variant.
  ASSERT_TRUE(writer.AddRow(1, -12.5, 8.25, 410.5, a.high, a.low, 18.5, 90, 0x0004, 0.5, -1, 2, true));
  ASSERT_TRUE(writer.AddRow(2, 47, -0.5, 0, b.high, b.low, 0, 359.5, 0, 0, 0, 0, false));
  EXPECT_EQ(writer.GetRowCount(), 2);
  EXPECT_EQ(
      Save(writer),
      std::string(kHeader) +
          "\r\n"
          "1,1,DGPS,2012/3/7,23:30:15,2012/3/8,7:30:15,250,12.500000,S,8.250000,E,410.500000,18.500000,"
          "90.000000,0.500000,-1.000000,2.000000\r\n"
          "2,2,FIXED,2012/3/7,9:5:3,2012/3/7,17:5:3,0,47.000000,N,0.500000,W,0.000000,0.000000,359.500000,"
          "0.000000,0.000000,0.000000\r\n");
}

// A logged height is held as a float: the row shows the height the logger gave.
TEST_F(vrkCSVWriterTest, AFloatHeightIsWrittenWithoutNoise) {
  vrkCSVWriter_C writer(0);
  const utFileTime_C a = At(1331163015, 0);
  // As a double, 72.8f is about 72.80000305, which six decimals would show as 72.800003.
  ASSERT_TRUE(writer.AddRow(1, 47, 8, 72.8f, a.high, a.low, 0, 0, 0, 0, 0, 0, false));
  EXPECT_NE(Save(writer).find(",E,72.800000,"), std::string::npos) << Save(writer);
}

TEST_F(vrkCSVWriterTest, MarksVariantAddsALastColumn) {
  // An offset may be negative: 60 minutes back turns 9:5:3 into 8:5:3. Both rows below share track
  // id 1, while the first column goes on counting 1, 2.
  vrkCSVWriter_C writer(-60, vrkCSVWriter_C::kWithMarks);
  writer.BeginFile();
  const utFileTime_C a = At(1331111103, 0);
  ASSERT_TRUE(writer.AddRow(1, 1, 2, 3, a.high, a.low, 4, 5, 0, 0, 0, 0, true));
  ASSERT_TRUE(writer.AddRow(1, 1, 2, 3, a.high, a.low, 4, 5, 0, 0, 0, 0, false));
  EXPECT_EQ(Save(writer),
            std::string(kHeader) +
                ",MARK\r\n"
                "1,1,FIXED,2012/3/7,9:5:3,2012/3/7,8:5:3,0,1.000000,N,2.000000,E,3.000000,4.000000,"
                "5.000000,0.000000,0.000000,0.000000,1\r\n"
                "2,1,FIXED,2012/3/7,9:5:3,2012/3/7,8:5:3,0,1.000000,N,2.000000,E,3.000000,4.000000,"
                "5.000000,0.000000,0.000000,0.000000,0\r\n");
}

TEST_F(vrkCSVWriterTest, FixTexts) {
  struct Case {
    int32_t flags;
    const char16_t* text;
  };
  // Where two bits are set, the lower one decides: 0x0006 reads as 0x0002 and 0x0180 as 0x0080. A
  // bit without a text of its own, 0x0200, reads like no flags at all.
  const Case cases[] = {
      {0, u"FIXED"},
      {0x0001, u"NO FIX"},
      {0x0002, u"SPS"},
      {0x0004, u"DGPS"},
      {0x0006, u"SPS"},
      {0x0008, u"PPS"},
      {0x0010, u"RTK"},
      {0x0020, u"FRTK"},
      {0x0040, u"Estimated (dead reckoning)"},
      {0x0080, u"Manual Input Mode"},
      {0x0100, u"Simulator"},
      {0x0200, u"FIXED"},
      {0x0180, u"Manual Input Mode"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utToUtf8(vrkCSVWriter_C::FixText(c.flags)), utToUtf8(c.text)) << "flags " << c.flags;
  }
}

TEST_F(vrkCSVWriterTest, BeginFileRestartsTheIndexAndBadRowsAreLeftOut) {
  vrkCSVWriter_C writer(0);
  const utFileTime_C a = At(0, 0);
  writer.BeginFile();
  // A position out of range is refused and not counted, so the two good rows after it make a count
  // of 2.
  EXPECT_FALSE(writer.AddRow(1, -5000, -5000, 0, a.high, a.low, 0, 0, 0, 0, 0, 0, false));
  // The last file time is still a date (year 30828).
  ASSERT_TRUE(writer.AddRow(1, 1, 1, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0, 0, 0, 0, false));
  ASSERT_TRUE(writer.AddRow(1, 1, 1, 0, a.high, a.low, 0, 0, 0, 0, 0, 0, false));
  EXPECT_EQ(writer.GetRowCount(), 2);
  writer.BeginFile();
  EXPECT_EQ(writer.GetRowCount(), 0);
  // The path is that of the folder itself, which cannot be written as a file.
  EXPECT_FALSE(writer.SaveAs(utFromUtf8(tempPath().string()).c_str()));
}

}  // namespace
