/*
 * Checks the track exports to NMEA, track point text, PCX5 and CSV, and what they have in common
 * with the GPX and KML exports. Most tests use the same two lines, handed over with the later one
 * first and containing one waypoint without a log record. So one set of data shows the order by
 * time, the points left out, and how course and units are worked out. The expected lines are
 * written out in full where the format is exact, and the NMEA file is also read back through
 * gpsbabel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ExportProjectFixture.h"
#include "OutsideTools.h"
#include "vrkProjectExporter.h"

namespace {

// MakeTwoLines() has to be called before late_ and early_ are used. Tests that need other data
// fill lines_ themselves.
class vrkProjectTrackExportTest : public ExportProjectFixture {
 protected:
  // Two lines handed over later first: "late" starts at 2010-08-15 10:20:30, "early" 25 hours before.
  void MakeTwoLines() {
    // The middle point has time -1. It is not written as a point of its own, but it still bends
    // the track, so the directions expected below depend on it.
    late_ = Line(u"late", {{8.0, 47.0, 400, 1281867630, 36},
                           {8.001, 47.0, 401, -1},  // no log record
                           {8.001, 47.001, 402, 1281867632, 18.52}});
    // Has one single point, so there is no second position to take a course from. The negative
    // position tests the letters for south and west, and the height of -4000 must become 0.
    early_ = Line(u"early", {{-70.0, -33.0, -4000, 1281777630, 10, -0x0004}});
    lines_.AddTail(late_);
    lines_.AddTail(early_);
  }

  vrkLine_C* late_ = nullptr;
  vrkLine_C* early_ = nullptr;
  utList_C<vrkLine_C*> lines_;
};

TEST_F(vrkProjectTrackExportTest, EmptyLineListOrClosedProjectWritesNoFile) {
  struct Case {
    const char* name;
    // The list is not const because the CSV export sorts it in place.
    std::function<bool(vrkProject_C&, const char16_t*, utList_C<vrkLine_C*>&)> run;
  };
  const Case cases[] = {
      {"nmea", [](vrkProject_C& p, const char16_t* f,
                  utList_C<vrkLine_C*>& l) { return vrkProjectExporter_C(p).ExportNMEA(f, l); }},
      {"text", [](vrkProject_C& p, const char16_t* f,
                  utList_C<vrkLine_C*>& l) { return vrkProjectExporter_C(p).ExportTrackPointText(f, l); }},
      {"pcx5", [](vrkProject_C& p, const char16_t* f,
                  utList_C<vrkLine_C*>& l) { return vrkProjectExporter_C(p).ExportPCX5(f, l); }},
      {"csv", [](vrkProject_C& p, const char16_t* f,
                 utList_C<vrkLine_C*>& l) { return vrkProjectExporter_C(p).ExportCSV(f, l, 0); }},
      {"csv marks",
       [](vrkProject_C& p, const char16_t* f, utList_C<vrkLine_C*>& l) {
         return vrkProjectExporter_C(p).ExportCSVWithMarks(f, l, 0);
       }},
      {"kml",
       [](vrkProject_C& p, const char16_t* f, utList_C<vrkLine_C*>& l) {
         return vrkProjectExporter_C(p).ExportKMLWithPoints(f, l, true);
       }},
  };
  utList_C<vrkLine_C*> none;
  utList_C<vrkLine_C*> some;
  // The closed project gets a list with a logged point, so the refusal can come only from the
  // project and not from an empty list.
  some.AddTail(Line(u"l", {{8, 47, 0, 1281867630}}));
  vrkProject_C closed(nullptr);
  for (const Case& c : cases) {
    EXPECT_FALSE(c.run(*project_, WidePath(c.name).c_str(), none)) << c.name;
    EXPECT_FALSE(c.run(closed, WidePath(c.name).c_str(), some)) << c.name << " on a closed project";
    // Checked after both calls, as a file left behind by either of them would be an error.
    EXPECT_FALSE(std::filesystem::exists(PathOf(c.name))) << c.name;
  }
  // Takes no list of lines, so only the closed project can be tested here.
  EXPECT_FALSE(vrkProjectExporter_C(closed).ExportKML(WidePath("closed.kml").c_str(), nullptr, nullptr));
  EXPECT_FALSE(std::filesystem::exists(PathOf("closed.kml")));
}

TEST_F(vrkProjectTrackExportTest, NMEAEarliestLineFirstWithCourses) {
  MakeTwoLines();
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportNMEA(WidePath("out.nmea").c_str(), lines_));
  const std::vector<std::string> lines = Lines(Read("out.nmea"));
  // Three logged points with four sentences each; the points start at index 0, 4 and 8.
  ASSERT_EQ(lines.size(), 12u);
  // The earlier line's one point first, with course 0; its altitude of -4000 m is written as 0.
  EXPECT_EQ(lines[0].rfind("$GPGGA,092030.00,3300.0000,S,07000.0000,W,1,00,0.0,0.000000,M,", 0), 0u)
      << lines[0];
  EXPECT_NE(lines[1].find(",0.000000,140810,,*"), std::string::npos) << lines[1];
  // The later line's first point: course 0, then the course from the untimed waypoint (due north).
  EXPECT_NE(lines[5].find(",19.438445,0.000000,150810,,*"), std::string::npos) << lines[5];
  // Course 0 is the way from the unlogged waypoint at 8.001, 47.0 to 47.001. Measured from the
  // previous logged point at 8.0, 47.0 it would point north-east.
  EXPECT_NE(lines[9].find(",10.000000,0.000000,150810,,*"), std::string::npos) << lines[9];
  // This export leaves the caller's list in its order, although the file is sorted; the CSV export
  // below does not.
  EXPECT_EQ(Items(lines_), (std::vector<vrkLine_C*>{late_, early_}));

  const OutsideResult back = GpsbabelToUnicsv("-t", "nmea", PathOf("out.nmea"), PathOf("back.csv"));
  ASSERT_EQ(back.exitCode, 0);
  const UnicsvTable table = ParseUnicsv(back.output);
  ASSERT_EQ(table.rows.size(), 3u) << back.output;
  const double expected[][3] = {{-33.0, -70.0, 0}, {47.0, 8.0, 400}, {47.001, 8.001, 402}};
  for (size_t i = 0; i < 3; ++i) {
    // NMEA gives minutes with four decimals. One step is 0.0001/60, about 1.7e-6 degrees, so the
    // tolerance is just above it.
    EXPECT_NEAR(std::stod(table.Cell(i, "Latitude")), expected[i][0], 2e-6) << i;
    EXPECT_NEAR(std::stod(table.Cell(i, "Longitude")), expected[i][1], 2e-6) << i;
    EXPECT_NEAR(std::stod(table.Cell(i, "Altitude")), expected[i][2], 0.01) << i;
  }
}

TEST_F(vrkProjectTrackExportTest, TrackPointTextHasCountZeroAndTheTimedPoints) {
  MakeTwoLines();
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportTrackPointText(WidePath("out.txt").c_str(), lines_));
  const std::vector<std::string> lines = Lines(Read("out.txt"));
  // Five header lines, the count and the three logged points.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5], "0");
  EXPECT_EQ(lines[6], "-33.000000,-70.000000,0,0,40404.389236,2010/08/14,09:20:30");
  // The fourth value is the height in whole feet, cut and not rounded: 402 m are 1318.9 feet and
  // give 1318 in the next line. The fifth is a day number with the time as its fraction: 10:20:30
  // is 37230 of 86400 seconds, 0.430903.
  EXPECT_EQ(lines[7], "47.000000,8.000000,0,1312,40405.430903,2010/08/15,10:20:30");
  EXPECT_EQ(lines[8], "47.001000,8.001000,0,1318,40405.430926,2010/08/15,10:20:32");
}

TEST_F(vrkProjectTrackExportTest, PCX5OneBlockPerLine) {
  MakeTwoLines();
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportPCX5(WidePath("out.pcx").c_str(), lines_));
  const std::string text = Read("out.pcx");
  EXPECT_EQ(text.rfind("\xEF\xBB\xBFH  SOFTWARE NAME & VERSION\r\n", 0), 0u);
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[11], "H  TN early");
  EXPECT_EQ(lines[13], "T  S33 0.00000 W70 0.00000 14-AUG-10 09:20:30 0");
  EXPECT_EQ(lines[15], "H  TN late");
  EXPECT_EQ(lines[17], "T  N47 0.00000 E8 0.00000 15-AUG-10 10:20:30 400");
  // Degrees and decimal minutes: 0.001 degrees are 0.06 minutes. The waypoint without a log record
  // has no line between this one and the one before.
  EXPECT_EQ(lines[18], "T  N47 0.06000 E8 0.06000 15-AUG-10 10:20:32 402");
}

TEST_F(vrkProjectTrackExportTest, CSVSortsTheCallersListAndNumbersLinesByTime) {
  MakeTwoLines();
  // The latest line, put at the front, so the list starts fully out of order by time.
  vrkLine_C* single = Line(u"single", {{1, 1, 1, 1281953630}});
  lines_.AddHead(single);
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportCSV(WidePath("out.csv").c_str(), lines_, 60));
  // The caller's own list is now sorted by time. Code that still needs its old order has to copy
  // it before the export.
  EXPECT_EQ(Items(lines_), (std::vector<vrkLine_C*>{early_, late_, single}));
  const std::vector<std::string> lines = Lines(Read("out.csv"));
  ASSERT_EQ(lines.size(), 5u);
  // The first number counts the rows, the second the lines. The offset of 60 minutes changes only
  // the second date and time, 9:20:30 to 10:20:30. The position has no sign but a letter.
  EXPECT_EQ(lines[1],
            "1,1,DGPS,2010/8/14,9:20:30,2010/8/14,10:20:30,0,33.000000,S,70.000000,W,0.000000,10.000000,"
            "0.000000,0.000000,0.000000,0.000000");
  // Heading toward the next waypoint (the untimed one, due east), then kept by the last point.
  EXPECT_EQ(lines[2].substr(0, 48), "2,2,FIXED,2010/8/15,10:20:30,2010/8/15,11:20:30,");
  EXPECT_NE(lines[2].find(",400.000000,36.000000,89.999"), std::string::npos) << lines[2];
  // The last point has no next waypoint and keeps the direction east of the logged point before
  // it, not the direction north of the final leg, which is what the NMEA export gives.
  EXPECT_NE(lines[3].find(",402.000000,18.520000,89.999"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4].substr(0, 4), "4,3,");
  EXPECT_NE(lines[4].find(",1.000000,0.000000,0.000000,"), std::string::npos) << lines[4];
}

TEST_F(vrkProjectTrackExportTest, CSVWithMarksFlagsThePointsWithAVP) {
  vrkLine_C* line = Line(u"l", {{8, 47, 0, 1281867630}, {8.1, 47, 0, 1281867631}});
  vrkPOI_C* poi = Poi(u"cafe", 8.1, 47, 0);
  // Attached to the last waypoint, so the flag must be 1 in the second row and 0 in the first.
  ASSERT_NE(
      AttachPOIToLine(project_.get(), u"cafe", type_, line, poi, vrkLine::GetLastWayPoint(line), nullptr),
      nullptr);
  lines_.AddTail(line);
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportCSVWithMarks(WidePath("out.csv").c_str(), lines_, 0));
  const std::vector<std::string> lines = Lines(Read("out.csv"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 8), "G-Z,MARK");
  EXPECT_EQ(lines[1].back(), '0');
  EXPECT_EQ(lines[2].back(), '1');
}

TEST_F(vrkProjectTrackExportTest, LinesWithoutLoggedPointsGiveNoNMEA) {
  lines_.AddTail(Line(u"drawn", {{8, 47, 0, -1}, {8.1, 47, 0, -1}}));
  // The two formats differ here: NMEA has nothing to write and reports failure, while the text
  // export succeeds with its header and the count line as the last one.
  EXPECT_FALSE(vrkProjectExporter_C(*project_).ExportNMEA(WidePath("out.nmea").c_str(), lines_));
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportTrackPointText(WidePath("out.txt").c_str(), lines_));
  EXPECT_EQ(Lines(Read("out.txt")).back(), "0");
}

// Each export that walks a line's waypoints calls its hook after every block of them, so that an
// export on the interface thread lets it handle its events on the way.
TEST_F(vrkProjectTrackExportTest, ExportsCallTheirHookAfterEachBlockOfWaypoints) {
  constexpr size_t kBlocks = 3;
  std::vector<Pt> points;
  // Three full blocks and five points more. The rest does not fill a block, so it must not add a
  // call.
  for (size_t i = 0; i < kBlocks * vrkProjectExporter_C::kBlockPoints + 5; ++i)
    points.push_back({8.0 + 1e-5 * static_cast<double>(i), 47.0, 400, 1281867630 + static_cast<int64_t>(i), 5});
  lines_.AddTail(Line(u"long", points));
  using Export_F = std::function<bool(vrkProjectExporter_C&, const char16_t*, utList_C<vrkLine_C*>&)>;
  const struct {
    const char* name;
    Export_F run;
  } cases[] = {
      {"gpx", [](vrkProjectExporter_C& e, const char16_t* f, utList_C<vrkLine_C*>& l) {
         return e.ExportGPX(f, l, utList_C<vrkPOI_C*>(), nullptr, nullptr, false, false, 0);
       }},
      {"nmea", [](vrkProjectExporter_C& e, const char16_t* f, utList_C<vrkLine_C*>& l) { return e.ExportNMEA(f, l); }},
      {"kml", [](vrkProjectExporter_C& e, const char16_t* f,
                 utList_C<vrkLine_C*>& l) { return e.ExportKMLWithPoints(f, l, false); }},
      {"csv", [](vrkProjectExporter_C& e, const char16_t* f, utList_C<vrkLine_C*>& l) { return e.ExportCSV(f, l, 0); }},
  };
  for (const auto& c : cases) {
    // A new exporter and a new counter for each format, so that neither the hook nor its count
    // carries over to the next case.
    vrkProjectExporter_C exporter(*project_);
    size_t calls = 0;
    exporter.SetBetweenBlocks([&calls] { ++calls; });
    ASSERT_TRUE(c.run(exporter, WidePath(c.name).c_str(), lines_)) << c.name;
    EXPECT_EQ(calls, kBlocks) << c.name;
  }
}

}  // namespace
