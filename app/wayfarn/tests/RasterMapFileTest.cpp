/*
 * Feeds calibration texts in two formats, GMI and OziExplorer, to their readers and checks the
 * image name, size and reference points that come out. A reader returns an empty optional for a
 * file it refuses. Helpers build the OziExplorer texts line by line, so that a test can spoil a
 * single field. Line splitting and the handling of image names are tested on their own first.
 */
#include "wayfarn/RasterMapFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using RasterMapFile::ReadGmi;
using RasterMapFile::ReadOziMap;

// Gives the nine lines that come before the first point line; the title is the second and the
// image path the third.
std::string OziHeader(const std::string& version = "2.2") {
  return "OziExplorer Map Data File Version " + version + "\r\nTrip map\r\nD:\\Maps\\x.png\r\n1 ,Map Code,\r\n"
         "WGS 84,WGS 84,   0.0000,   0.0000,WGS 84\r\nReserved 1\r\nReserved 2\r\n"
         "Magnetic Variation,,,E\r\nMap Projection,Latitude/Longitude,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\r\n";
}

// The minutes and hemispheres are fixed at 30.0 S and 15.0 W, so 25 and 121 degrees mean -25.5 and
// -121.25. The grid columns stay blank.
std::string OziPoint(int n, const std::string& x, const std::string& y, const std::string& latDeg,
                     const std::string& lonDeg) {
  char name[16];
  std::snprintf(name, sizeof name, "Point%02d", n);
  return std::string(name) + ",xy," + x + "," + y + ",in, deg," + latDeg + ", 30.0,S," + lonDeg +
         ", 15.0,W, grid,   ,           ,           ,N\r\n";
}

// A point line with its name but with neither pixels nor degrees, as for a point that was not set.
std::string OziBlank(int n) { return OziPoint(n, "     ", "     ", "    ", "    "); }

}  // namespace

TEST(RasterMapFileTest, SplitsLinesAtAnyLineEndAndDecodesEach) {
  // "Kärnten" as UTF-8, then "Öl" as Windows-1252, CR LF, LF and a lone CR.
  const std::string bytes = "K\xC3\xA4rnten\r\n\xD6l\nthird\rlast";
  // The encoding is chosen per line: the first is valid UTF-8, while in the second the byte D6 is
  // not followed by a continuation byte, so that line is read as Windows-1252. The last line
  // counts without a line end.
  const auto lines = RasterMapFile::SplitLines(bytes);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], u"K\u00E4rnten");
  EXPECT_EQ(lines[1], u"\u00D6l");
  EXPECT_EQ(lines[2], u"third");
  EXPECT_EQ(lines[3], u"last");
}

TEST(RasterMapFileTest, KeepsImageNamesInsideTheFolder) {
  struct Case {
    std::u16string name, inside;
  } cases[] = {{u"x.png", u"x.png"},           {u"sub\\x.png", u"sub/x.png"}, {u"../x.png", u""},
               {u"a/../../x.png", u""},        {u"/etc/x.png", u""},          {u"D:\\Maps\\x.png", u""},
               {u"\\\\server\\x.png", u""},    {u"", u""}};
  // Backslashes become slashes, and a name that would lead out of the map's folder gives an empty
  // text: a step up, even after a subfolder, a root, a drive or a server path.
  for (const Case& c : cases) EXPECT_EQ(RasterMapFile::InsideName(c.name), c.inside);
  EXPECT_EQ(RasterMapFile::FileNameOf(u"D:\\Maps\\x.png"), u"x.png");
  EXPECT_EQ(RasterMapFile::FileNameOf(u"/a/b/y.jpg"), u"y.jpg");
}

TEST(RasterMapFileTest, GmiWithTwoPointsAndNoBorder) {
  // A point line is x;y;longitude;latitude, and text after the words of the header line is
  // accepted.
  const auto map = ReadGmi("Calibration data file v1\nmap.png\n1000\n800\n10;20;120.5;23.25\n900;700;121.5;22.5\n");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->imageName, u"map.png");
  EXPECT_EQ(map->width, 1000);
  EXPECT_EQ(map->height, 800);
  ASSERT_EQ(map->points.size(), 2u);
  EXPECT_EQ(map->points[1].x, 900);
  EXPECT_EQ(map->points[1].y, 700);
  EXPECT_DOUBLE_EQ(map->points[1].lon, 121.5);
  EXPECT_DOUBLE_EQ(map->points[1].lat, 22.5);
}

TEST(RasterMapFileTest, GmiBorderAddsTheImageCorners) {
  // The Border line puts latitude first, the reverse of the point lines: 23.5;120.0 belongs to the
  // top left corner and 22.0;122.0 to the bottom right, at pixel 1000, 800.
  const auto map = ReadGmi("Calibration data file\r\nmap.png\r\n1000\r\n800\r\n10;20;120.5;23.25\r\n"
                           "900;700;121.5;22.5\r\nBorder\r\n23.5;120.0;22.0;122.0\r\n");
  ASSERT_TRUE(map);
  ASSERT_EQ(map->points.size(), 4u);
  EXPECT_EQ(map->points[2].x, 0);
  EXPECT_DOUBLE_EQ(map->points[2].lon, 120.0);
  EXPECT_DOUBLE_EQ(map->points[2].lat, 23.5);
  EXPECT_EQ(map->points[3].x, 1000);
  EXPECT_EQ(map->points[3].y, 800);
  EXPECT_DOUBLE_EQ(map->points[3].lon, 122.0);
  EXPECT_DOUBLE_EQ(map->points[3].lat, 22.0);
}

TEST(RasterMapFileTest, GmiRefusals) {
  // Each text breaks one rule of an otherwise valid file. Two usable points are the minimum, so
  // the last one fails because its first point line is dropped and one point remains.
  const char* files[] = {
      "Some other file\nmap.png\n10\n10\n0;0;1;1\n9;9;2;2\n",                // header
      "Calibration data file\n\n10\n10\n0;0;1;1\n9;9;2;2\n",                 // no image
      "Calibration data file\nmap.png\n0\n10\n0;0;1;1\n9;9;2;2\n",           // width 0
      "Calibration data file\nmap.png\n10\n10\n0;0;1;1\n",                   // one point
      "Calibration data file\n../map.png\n10\n10\n0;0;1;1\n9;9;2;2\n",       // leaves the folder
      "Calibration data file\nmap.png\n10\n10\n0;0;east;north\n9;9;2;2\n",  // no degrees: no point
  };
  for (const char* file : files) EXPECT_FALSE(ReadGmi(file)) << file;
}

TEST(RasterMapFileTest, GmiKeepsAtMost256Points) {
  std::string file = "Calibration data file\nmap.png\n1000\n1000\n";
  // The longitude is the digit 1 followed by i, so the last line says 1254.0. Such values must be
  // kept for the count to work out; a range check in the reader would change the result.
  for (int i = 0; i < 255; ++i) file += std::to_string(i) + ";" + std::to_string(i) + ";1" + std::to_string(i) + ".0;2.0\n";
  file += "Border\n3.0;100.0;1.0;300.0\n";
  const auto map = ReadGmi(file);
  ASSERT_TRUE(map);
  // 255 points and two border corners would make 257. The first corner fills place 256 and the
  // second is dropped.
  ASSERT_EQ(map->points.size(), RasterMapFile::kMaxPoints);
  EXPECT_EQ(map->points.back().x, 0);
  EXPECT_DOUBLE_EQ(map->points.back().lon, 100.0);
}

TEST(RasterMapFileTest, OziPointLineOfThePart) {
  const auto map = ReadOziMap(OziHeader() + OziPoint(1, "100", "200", "25", "121") + OziPoint(2, "300", "400", "26", "122") +
                              OziBlank(3));
  ASSERT_TRUE(map);
  EXPECT_EQ(map->imageName, u"x.png");
  ASSERT_EQ(map->points.size(), 2u);
  EXPECT_EQ(map->points[0].x, 100);
  EXPECT_EQ(map->points[0].y, 200);
  // South and west are negative: 25 degrees 30 minutes S is -(25 + 30 / 60) = -25.5.
  EXPECT_DOUBLE_EQ(map->points[0].lat, -25.5);
  EXPECT_DOUBLE_EQ(map->points[0].lon, -121.25);
}

TEST(RasterMapFileTest, OziPointsEndAtTheFirstUnusableLine) {
  std::string thirty;
  for (int i = 1; i <= 30; ++i) thirty += OziPoint(i, std::to_string(i * 10), "5", "25", "121");
  // These lines follow the points in a full file. The MMPXY and MMPLL lines also carry
  // coordinates, so the count of 30 shows that they are not taken for points.
  const std::string tail = "Projection Setup,,,,,,,,,,\r\nMap Feature = MF ; Map Comment = MC\r\n"
                           "MMPNUM,4\r\nMMPXY,1,0,0\r\nMMPXY,2,999,0\r\nMMPLL,1, 121.0, 25.0\r\nIWH,Map Image Width/Height,1000,800\r\n";
  struct Case {
    const char* what;
    std::string file;
    size_t points;  // 0: refused
  } cases[] = {
      {"version 2.1, thirty points", OziHeader("2.1") + thirty + tail, 30},
      {"blank pixel in Point01", OziHeader() + OziBlank(1) + OziPoint(2, "1", "2", "25", "121") + tail, 0},
      {"grid-only points", OziHeader() + OziPoint(1, "100", "200", "   ", "   ") + OziPoint(2, "1", "2", "   ", "   ") + tail, 0},
      {"no Point01 before a blank line", OziHeader() + "\r\n" + OziPoint(1, "1", "2", "25", "121"), 0},
      {"no title", "OziExplorer Map Data File Version 2.2\r\n\r\nx.png\r\n" + OziPoint(1, "1", "2", "25", "121") +
                       OziPoint(2, "3", "4", "25", "121"), 0},
  };
  for (const Case& c : cases) {
    const auto map = ReadOziMap(c.file);
    EXPECT_EQ(map ? map->points.size() : 0u, c.points) << c.what;
  }
}

TEST(RasterMapFileTest, OziTitleInAnotherCodePageStillLoads) {
  std::string file = OziHeader();
  // These bytes are not valid UTF-8, so the line decodes to other letters, but the title is not
  // empty, and that is enough for the map to load.
  file.replace(file.find("Trip map"), 8, "\xCA\xE0\xF0\xF2\xE0");  // "Карта" in Windows-1251
  const auto map = ReadOziMap(file + OziPoint(1, "1", "2", "25", "121") + OziPoint(2, "3", "4", "26", "122"));
  ASSERT_TRUE(map);
  EXPECT_EQ(map->points.size(), 2u);
}
