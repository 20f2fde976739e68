/*
 * Checks the text that vrkTextFile_C produces for its two formats and the input it refuses. The
 * tests that compare text fill an object in memory, save it into a temporary folder through one of
 * the fixture's helpers and read the file back, so rows, header and saving are checked in one
 * pass. The fixed headers are shared constants, which means that a changed header shows up in
 * several tests at once.
 */
#include "vrkTextFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TempDir.h"
#include "utFileTime.h"
#include "utUtf8Text.h"

namespace {

utFileTime_C At(int64_t unixSeconds) {
  utFileTime_C time;
  time.SetFromUnix(unixSeconds, 0);
  return time;
}

class vrkTextFileTest : public testsupport::TempDirTest {
 protected:
  std::string SaveTrackPoints(const vrkTextFile_C& file) {
    const std::string path = (tempPath() / "out.txt").string();
    // A failed save is recorded but does not stop the test: the read and the caller's comparison
    // still run.
    EXPECT_TRUE(file.SaveTrackPointFile(utFromUtf8(path).c_str()));
    return testsupport::TempDir::readFile(path);
  }
  std::string SavePCX5(const vrkTextFile_C& file) {
    const std::string path = (tempPath() / "out.pcx").string();
    EXPECT_TRUE(file.SavePCX5File(utFromUtf8(path).c_str()));
    return testsupport::TempDir::readFile(path);
  }
};

constexpr const char* kTrackPointHeader =
    "Lumetra Track Point File Version 1.1.8\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
    "0,2,255,My Track,0,0,2,8421376\r\n";

// The first three bytes are the UTF-8 byte order mark. The H behind the last escape is no
// hexadecimal digit, so the escape ends there; a letter from A to F in that place would become
// part of it.
constexpr const char* kPCX5Header =
    "\xEF\xBB\xBFH  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n\r\n"
    "H  R DATUM                IDX DA            DF            DX            DY            DZ\r\n"
    "M  G WGS 84               121 +0.000000e+00 +0.000000e+00 +0.000000e+00 +0.000000e+00 "
    "+0.000000e+00\r\n\r\n"
    "H  COORDINATE SYSTEM\r\nU  LAT LON DM\r\n\r\n\r\n";

TEST_F(vrkTextFileTest, TrackPointFileHoldsTheCountGivenAndItsRows) {
  vrkTextFile_C file(vrkTextFile_C::kTrackPointText);
  // The count line is given 0 and still reads 0 after two rows: it comes from the caller, and
  // adding rows does not update it.
  file.WriteTrackPointStart(0);
  const utFileTime_C a = At(86400);       // 1970-01-02 00:00:00
  const utFileTime_C b = At(1281867630);  // 2010-08-15 10:20:30
  ASSERT_TRUE(file.WriteTrackPointRow(47.5, 8.25, 100, a.high, a.low));
  // Metres become whole feet, cut off towards zero: -1.5 m is -4.92 ft and gives -4. The day
  // number counts 1970-01-01 as 25569, so 10:20:30 on the 14836th day after it gives 40405.430903.
  ASSERT_TRUE(file.WriteTrackPointRow(-33.5, -70.125, -1.5, b.high, b.low));
  EXPECT_EQ(file.GetRowCount(), 2);
  EXPECT_EQ(SaveTrackPoints(file), std::string(kTrackPointHeader) +
                                       "0\r\n"
                                       "47.500000,8.250000,0,328,25570.000000,1970/01/02,00:00:00\r\n"
                                       "-33.500000,-70.125000,0,-4,40405.430903,2010/08/15,10:20:30\r\n");
}

TEST_F(vrkTextFileTest, TrackPointStartWritesItsCount) {
  vrkTextFile_C file(vrkTextFile_C::kTrackPointText);
  file.WriteTrackPointStart(12);
  EXPECT_EQ(SaveTrackPoints(file), std::string(kTrackPointHeader) + "12\r\n");
}

TEST_F(vrkTextFileTest, PCX5BlocksAfterTheByteOrderMark) {
  vrkTextFile_C file(vrkTextFile_C::kPCX5);
  const utFileTime_C t = At(1281867630);
  // CR and LF each turn into one space, so the name stays on a single line.
  file.WritePCX5Track(u"Ride\r\nOne");
  // Latitude 47.125 is 47 degrees and 7.5 minutes. The minutes fill eight characters, so 7.50000
  // gets a leading space while 30.00000 stands directly behind the 8 of the longitude. The
  // altitude 99.9 loses its fraction.
  ASSERT_TRUE(file.WritePCX5Row(47.125, 8.5, 99.9, t.high, t.low));
  EXPECT_EQ(SavePCX5(file), std::string(kPCX5Header) +
                                "\r\nH  TN Ride  One\r\n"
                                "H  LATITUDE    LONGITUDE    DATE      TIME     ALT  ;track\r\n"
                                "T  N47 7.50000 E830.00000 15-AUG-10 10:20:30 99\r\n");
}

TEST_F(vrkTextFileTest, PCX5RowFields) {
  struct Case {
    const char* name;
    double lat, lon, alt;
    int64_t unixSeconds;
    const char* row;
  };
  // In the carry case 0.9999999999 degrees are 59.999999994 minutes, which round to 60.00000 at
  // five decimals; the row must then show 47 and 0.00000. A coordinate of exactly 0 takes S and W,
  // so N and E need a value above 0.
  const Case cases[] = {
      {"latitude and longitude 0 are south and west", 0, 0, 0, 1281867630,
       "T  S0 0.00000 W0 0.00000 15-AUG-10 10:20:30 0"},
      {"south and west", -12.5, -77.05, -0.9, 1281867630, "T  S1230.00000 W77 3.00000 15-AUG-10 10:20:30 0"},
      {"minutes carry into the degrees", 46.9999999999, -9.99999999999, 1.5, 1281867630,
       "T  N47 0.00000 W10 0.00000 15-AUG-10 10:20:30 1"},
      {"before 2000", 1, 1, 2, 929448000, "T  N1 0.00000 E1 0.00000 15-JUN-99 12:00:00 2"},
      {"December", 1, 1, 2, 1293839999, "T  N1 0.00000 E1 0.00000 31-DEC-10 23:59:59 2"},
      {"huge altitude is clamped", 1, 1, 1e12, 1293839999,
       "T  N1 0.00000 E1 0.00000 31-DEC-10 23:59:59 2147483647"},
  };
  for (const Case& c : cases) {
    // A new object for each case leaves one row behind the header, so cutting off the header's
    // length yields just that row.
    vrkTextFile_C file(vrkTextFile_C::kPCX5);
    const utFileTime_C t = At(c.unixSeconds);
    ASSERT_TRUE(file.WritePCX5Row(c.lat, c.lon, c.alt, t.high, t.low)) << c.name;
    const std::string text = SavePCX5(file);
    EXPECT_EQ(text.substr(std::string(kPCX5Header).size()), std::string(c.row) + "\r\n") << c.name;
  }
}

TEST_F(vrkTextFileTest, RowsWithoutPositionOrDateAreLeftOut) {
  vrkTextFile_C pcx(vrkTextFile_C::kPCX5);
  vrkTextFile_C text(vrkTextFile_C::kTrackPointText);
  const utFileTime_C t = At(1281867630);
  EXPECT_FALSE(pcx.WritePCX5Row(-5000, -5000, 0, t.high, t.low));
  EXPECT_FALSE(text.WriteTrackPointRow(91, 0, 0, t.high, t.low));
  // NaN is neither below nor above a limit, so a check that only looks for values outside the
  // range would let it through.
  EXPECT_FALSE(text.WriteTrackPointRow(NAN, 0, 0, t.high, t.low));
  EXPECT_EQ(pcx.GetRowCount() + text.GetRowCount(), 0);
}

TEST_F(vrkTextFileTest, SavingIntoAFolderFails) {
  vrkTextFile_C pcx(vrkTextFile_C::kPCX5);
  vrkTextFile_C text(vrkTextFile_C::kTrackPointText);
  // The path names the folder itself, which cannot be opened as a file to write.
  EXPECT_FALSE(pcx.SavePCX5File(utFromUtf8(tempPath().string()).c_str()));
  EXPECT_FALSE(text.SaveTrackPointFile(utFromUtf8(tempPath().string()).c_str()));
}

}  // namespace
