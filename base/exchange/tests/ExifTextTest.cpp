/*
 * Checks the parsing of ExifTool's "Name : value" text: picking one field from a line, turning
 * dates into file times and exposure times into codes, and filling ExifInfo_S from a text file
 * beside the photo. The later tests build on the earlier ones, since the expected times are
 * themselves made with ParseExifDateTime.
 */
#include "ExifText.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"

namespace {

// Writes the parts without padding, as in "2010:5:1 0:0:0", so the parser has to accept single
// digits as well.
uint64_t Time(int y, int mo, int d, int h, int mi, int s) {
  char text[40];
  std::snprintf(text, sizeof text, "%d:%d:%d %d:%d:%d", y, mo, d, h, mi, s);
  return ParseExifDateTime(text).value();
}

// The line is split at its first colon, which leaves the colons of a time in the value. Names
// match by case, and trailing spaces belong to the value. An empty result means either another
// name or no value.
TEST(ExifTextTest, FieldOfLine) {
  struct Case {
    const char* line;
    const char* name;
    const char* value;
  } cases[] = {
      {"Date/Time Original              : 2009:12:31 23:59:59", "Date/Time Original", "2009:12:31 23:59:59"},
      {"   Make   : Canon", "Make", "Canon"},
      {"make : Canon", "Make", ""},
      {"Make :", "Make", ""},
      {"Make : ", "Make", ""},
      {"Make : Canon  ", "Make", "Canon  "},
      {"Make Canon", "Make", ""},
      {"Model : X", "Make", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetExifField(c.line, c.name), c.value) << c.line;
}

TEST(ExifTextTest, DateTimes) {
  // 1601-01-01 is time 0; one day later is 864000000000.
  EXPECT_EQ(ParseExifDateTime("1601:01:02 00:00:00"), 864000000000ULL);
  // 12917190896 seconds after 1601, times 10000000 ticks.
  EXPECT_EQ(ParseExifDateTime("2010:05:01 12:34:56"), 129171908960000000ULL);
  EXPECT_EQ(ParseExifDateTime("2010:05:01"), Time(2010, 5, 1, 0, 0, 0));
  // 30 February is refused, not carried over into March; the all-zero date is no time either.
  for (const char* bad :
       {"", "0000:00:00 00:00:00", "2010:02:30 00:00:00", "2010:05:01 25:00:00", "garbage"}) {
    EXPECT_FALSE(ParseExifDateTime(bad).has_value()) << bad;
  }
  int y, mo, d, h, mi, s;
  ASSERT_TRUE(FileTimeToParts(Time(2010, 5, 2, 0, 30, 0), y, mo, d, h, mi, s));
  EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({2010, 5, 2, 0, 30, 0}));
}

// Below one second the code is the rounded reciprocal, 1/59.99 giving 60, though 1/8 goes to 10.
// From one second on it is the negated whole seconds, so 2.5 gives -2. Zero and negative times
// give 0.
TEST(ExifTextTest, ExposureCodes) {
  struct Case {
    double seconds;
    int32_t code;
  } cases[] = {{2.5, -2},      {1.0, -1},         {1.0 / 250, 250}, {1.0 / 125, 125}, {1.0 / 8, 10},
               {1.0 / 15, 15}, {1.0 / 59.99, 60}, {0.5, 2},         {0.0, 0},         {-1.0, 0}};
  for (const Case& c : cases) EXPECT_EQ(ExposureCode(c.seconds), c.code) << c.seconds;
}

TEST(ExifTextTest, TextFileBesideThePhoto) {
  testsupport::TempDir dir;
  dir.writeFile("a.exif",
                "Make                            : Canon\n"
                "Camera Model Name               : IXUS\n"
                "Date/Time Original              : 2009:12:31 23:59:59\n"
                "GPS Latitude                    : 33.8675\n"
                "GPS Latitude                    : -33.8675\n"
                "Flash                           : 25\n"
                "Flash                           : 16\n"
                "Exposure Time                   : 0.004\n"
                "ISO                             : 200\n");
  ExifInfo_S info;
  // The path is that of the photo, whose extension is replaced by .exif; a.jpg itself does not
  // exist here.
  ASSERT_TRUE(ParseExifText((dir.path() / "a.jpg").u16string(), info));
  EXPECT_EQ(info.time, Time(2009, 12, 31, 23, 59, 59));
  // Of two latitude lines the later one counts.
  EXPECT_DOUBLE_EQ(info.latitude, -33.8675);
  EXPECT_TRUE(info.hasGPS);
  // Bit 0 of the flash value tells that it fired: set in 25, clear in 16. Unlike the latitude, the
  // later 16 does not undo the 25.
  EXPECT_TRUE(info.flashFired) << "fired when any flash line says so";
  // 1 / 0.004 = 250.
  EXPECT_EQ(info.exposureCode, 250);
  EXPECT_EQ(info.isoSpeed, 200);
  EXPECT_EQ(info.make, u"Canon");
  EXPECT_EQ(info.model, u"IXUS");
  EXPECT_EQ(info.orientation, 1);

  ExifInfo_S empty;
  dir.writeFile("b.exif", "Make : X\n");
  ASSERT_TRUE(ParseExifText((dir.path() / "b.jpg").u16string(), empty));
  EXPECT_FALSE(empty.time.has_value());
  // Fields the text does not have keep their defaults.
  EXPECT_FALSE(empty.flashFired);
  EXPECT_EQ(empty.exposureCode, 0);
  EXPECT_EQ(empty.orientation, 1);
  EXPECT_EQ(empty.exposureCompensation, 0.0);
  ExifInfo_S unfired;
  dir.writeFile("c.exif", "Flash : 16\nExposure Compensation : -0.67\n");
  ASSERT_TRUE(ParseExifText((dir.path() / "c.jpg").u16string(), unfired));
  EXPECT_FALSE(unfired.flashFired);
  EXPECT_DOUBLE_EQ(unfired.exposureCompensation, -0.67);
  // No text belongs to these: a name without extension, an extension without name, a text that is
  // not there, and a dot that is in the folder's name only.
  for (const char* path : {"nodot", ".jpg", "missing.jpg", "x.y/nodot"}) {
    ExifInfo_S none;
    EXPECT_FALSE(ParseExifText((dir.path() / path).u16string(), none)) << path;
  }
  ExifInfo_S none;
  EXPECT_FALSE(ParseExifText(u".jpg", none));
}

}  // namespace
