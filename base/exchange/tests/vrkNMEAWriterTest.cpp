/*
 * Checks the NMEA text that a writer gathers point by point and saves as one file. Tests feed
 * WriteSentence a position, height, speed, course and the two halves of a file time, save through
 * the fixture, then compare the saved text or search it for fields. The coordinate formatters are
 * also called on their own, and the last test has gpsbabel read a saved file back, so the output
 * is judged by an outside reader too.
 */
#include "vrkNMEAWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OutsideTools.h"
#include "TempDir.h"
#include "utFileTime.h"
#include "utUtf8Text.h"

namespace {

utFileTime_C At(int64_t unixSeconds, int32_t milliseconds) {
  utFileTime_C time;
  time.SetFromUnix(unixSeconds, milliseconds);
  return time;
}

// "$body*HH" with the XOR of the body, as a reader checks it.
std::string Framed(const std::string& body) {
  // The sum covers the bytes between $ and *, neither of them included. XOR of bytes stays within
  // 0 to 255, so two hex digits and the terminating null fill the three chars exactly.
  unsigned sum = 0;
  for (unsigned char c : body) sum ^= c;
  char hex[3];
  snprintf(hex, sizeof hex, "%02X", sum);
  return "$" + body + "*" + hex + "\r\n";
}

class vrkNMEAWriterTest : public testsupport::TempDirTest {
 protected:
  std::string Save(const vrkNMEAWriter_C& writer, const char* name = "out.nmea") {
    // Kept in path_ because the gpsbabel test hands the saved file to another program afterwards.
    path_ = (tempPath() / name).string();
    EXPECT_TRUE(writer.SaveAs(utFromUtf8(path_).c_str()));
    return testsupport::TempDir::readFile(path_);
  }
  std::string path_;
};

TEST_F(vrkNMEAWriterTest, CoordinateFields) {
  struct Case {
    const char* name;
    double value;
    bool latitude;
    const char16_t* expected;
  };
  // Degrees take two digits for a latitude and three for a longitude, then come minutes with two
  // digits and four decimals: 48.1173 leaves 0.1173 * 60 = 7.0380, hence 4807.0380. For 47.9999999
  // the minutes are 59.999994, which round to 60.0000 and must become a further degree, not the
  // field 4760.0000.
  const Case cases[] = {
      {"north", 48.1173, true, u"4807.0380,N"},
      {"south", -33.5, true, u"3330.0000,S"},
      {"east, three degree digits", 151.05, false, u"15103.0000,E"},
      {"minutes below ten", 8.01, false, u"00800.6000,E"},
      {"west", -122.25, false, u"12215.0000,W"},
      {"latitude 0 is north", 0.0, true, u"0000.0000,N"},
      {"negative zero is east", -0.0, false, u"00000.0000,E"},
      {"minutes rounding up carry into the degrees", 47.9999999, true, u"4800.0000,N"},
      {"carry on the west side", -8.99999999, false, u"00900.0000,W"},
      {"the poles", -90.0, true, u"9000.0000,S"},
  };
  for (const Case& c : cases) {
    const std::u16string text = c.latitude ? vrkNMEAWriter_C::FormatNMEALatitude(c.value)
                                           : vrkNMEAWriter_C::FormatNMEALongitude(c.value);
    EXPECT_EQ(utToUtf8(text.c_str()), utToUtf8(c.expected)) << c.name;
  }
}

TEST_F(vrkNMEAWriterTest, FourSentencesOfOnePoint) {
  vrkNMEAWriter_C writer;
  // 2012-03-07 12:34:56.789 UTC.
  const utFileTime_C t = At(1331123696, 789);
  // Speed goes in as km/h and comes out in knots, 18.52 / 1.852 = 10, and 56.789 seconds are
  // rounded to 56.79. One accepted point yields all four sentences, in the order below.
  ASSERT_TRUE(writer.WriteSentence(48.1173, 11.5166667, 545.4, 18.52, 84.4, t.high, t.low));
  EXPECT_EQ(Save(writer),
            Framed("GPGGA,123456.79,4807.0380,N,01131.0000,E,1,00,0.0,545.400000,M,0.0,M,,") +
                Framed("GPRMC,123456.79,A,4807.0380,N,01131.0000,E,10.000000,84.400000,070312,,") +
                Framed("GPGLL,4807.0380,N,01131.0000,E,123456.79,A,") +
                "$GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0*32\r\n");
  // Ties Framed itself to a literal checksum, so a mistake in the helper cannot cancel out an
  // equal one in the writer.
  EXPECT_EQ(Framed("GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0"), "$GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0*32\r\n");
}

// A logged height is held as a float: the GGA sentence shows the height the logger gave.
TEST_F(vrkNMEAWriterTest, AFloatHeightIsWrittenWithoutNoise) {
  vrkNMEAWriter_C writer;
  const utFileTime_C t = At(1331123696, 0);
  // Widened to double, 72.8f is about 72.80000305, which six plain decimals would show as
  // 72.800003.
  ASSERT_TRUE(writer.WriteSentence(48.1173, 11.5166667, 72.8f, 0, 0, t.high, t.low));
  EXPECT_NE(Save(writer).find(",1,00,0.0,72.800000,M,"), std::string::npos) << Save(writer);
}

TEST_F(vrkNMEAWriterTest, TimeAndDateFields) {
  struct Case {
    const char* name;
    int64_t unixSeconds;
    int32_t milliseconds;
    const char* clock;
    const char* date;
  };
  // Rounding to hundredths has to reach the date as well as the clock: 23:59:59.995 on 31 December
  // 1999 becomes 000000.00 with the date 010100. Four milliseconds after the 1970 epoch round down
  // to 000000.00.
  const Case cases[] = {
      {"plain", 1331123696, 789, "123456.79", "070312"},
      {"a hair below the next second", 1331123696, 996, "123457.00", "070312"},
      {"carry through minute, hour and day", 946684799, 995, "000000.00", "010100"},
      {"before 2000", 929448000, 0, "120000.00", "150699"},
      {"1970", 0, 4, "000000.00", "010170"},
  };
  for (const Case& c : cases) {
    vrkNMEAWriter_C writer;
    const utFileTime_C t = At(c.unixSeconds, c.milliseconds);
    ASSERT_TRUE(writer.WriteSentence(1, 2, 3, 0, 0, t.high, t.low)) << c.name;
    const std::string text = Save(writer);
    EXPECT_NE(text.find(std::string("$GPRMC,") + c.clock + ",A,"), std::string::npos) << c.name << "\n"
                                                                                      << text;
    // Speed and course were passed as 0, so their two fields in front of the date tie the search
    // to the RMC sentence.
    EXPECT_NE(text.find(std::string(",0.000000,0.000000,") + c.date + ",,*"), std::string::npos) << c.name;
    EXPECT_NE(text.find(std::string("$GPGGA,") + c.clock + ","), std::string::npos) << c.name;
  }
}

TEST_F(vrkNMEAWriterTest, PointsWithoutPositionOrDateAddNothing) {
  vrkNMEAWriter_C writer;
  const utFileTime_C t = At(1331123696, 0);
  EXPECT_FALSE(writer.WriteSentence(-5000, -5000, 0, 0, 0, t.high, t.low));
  EXPECT_FALSE(writer.WriteSentence(NAN, 8, 0, 0, 0, t.high, t.low));
  EXPECT_FALSE(writer.WriteSentence(47, 180.5, 0, 0, 0, t.high, t.low));
  // The position is valid here, so the refusal comes from the time alone.
  EXPECT_FALSE(writer.WriteSentence(47, 8, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu));
  // No point was accepted, and a writer without sentences refuses to save.
  EXPECT_FALSE(writer.SaveAs(utFromUtf8((tempPath() / "empty.nmea").string()).c_str()));
}

TEST_F(vrkNMEAWriterTest, GpsbabelReadsThePointsBack) {
  struct Point {
    double lat, lon, alt, kmh, course;
    int64_t seconds;
    int32_t ms;
  };
  // One point for each pairing of north or south with east or west, with a height below zero and
  // fractions of a second among them.
  const std::vector<Point> points = {
      {47.376887, 8.541694, 408.5, 0.0, 0.0, 1281867630, 0},
      {-33.856784, 151.215297, 3.25, 36.0, 90.5, 1281867631, 500},
      {40.689247, -74.044502, -12.0, 5.5, 359.9, 1281867632, 0},
      {-54.801912, -68.302951, 1000.0, 100.0, 180.0, 1281867633, 250},
  };
  vrkNMEAWriter_C writer;
  for (const Point& p : points) {
    const utFileTime_C t = At(p.seconds, p.ms);
    ASSERT_TRUE(writer.WriteSentence(p.lat, p.lon, p.alt, p.kmh, p.course, t.high, t.low));
  }
  Save(writer);
  const std::string csv = (tempPath() / "back.csv").string();
  const OutsideResult back = GpsbabelToUnicsv("-t", "nmea", path_, csv);
  ASSERT_EQ(back.exitCode, 0);
  const UnicsvTable table = ParseUnicsv(back.output);
  ASSERT_EQ(table.rows.size(), points.size()) << back.output;
  const char* times[] = {"10:20:30", "10:20:31.500", "10:20:32", "10:20:33.250"};
  for (size_t i = 0; i < points.size(); ++i) {
    // Ten-thousandths of a minute: 1.7e-6 degrees.
    EXPECT_NEAR(std::stod(table.Cell(i, "Latitude")), points[i].lat, 2e-6) << i;
    EXPECT_NEAR(std::stod(table.Cell(i, "Longitude")), points[i].lon, 2e-6) << i;
    EXPECT_NEAR(std::stod(table.Cell(i, "Altitude")), points[i].alt, 0.05) << i;
    // The table gives speed in metres per second: 36 km/h reads back as 10.
    EXPECT_NEAR(std::stod(table.Cell(i, "Speed")), points[i].kmh / 3.6, 0.01) << i;
    EXPECT_EQ(table.Cell(i, "Date"), "2010/08/15") << i;
    EXPECT_EQ(table.Cell(i, "Time"), times[i]) << i;
  }
}

}  // namespace
