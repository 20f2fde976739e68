/*
 * Builds small projects in a temporary directory, exports them to GPX and checks the result by its
 * exact text, against the GPX schema, through gpsbabel and through the program's own importer. The
 * fixture opens a new project for each test, Line() fills it with predictable track points, and
 * Export() writes out.gpx, validates it and returns its text. That file is shared state: a later
 * Export() overwrites it, so whatever reads OutPath() has to run before the next export. The last
 * two tests start from imported GPX tracks instead of made-up points, one of them after saving and
 * reopening the project.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ImportXmlTrackFile.h"
#include "LoggerResult.h"
#include "LoggerTrackBuilding.h"
#include "LongGpxTrack.h"
#include "OutsideTools.h"
#include "TempDir.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"
#include "vrkValueDef.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int64_t k20110501 = 1304236800;  // 2011-05-01 08:00:00 UTC
// Set during static initialisation, before main() runs, so testData() must not depend on anything
// that main() sets up.
const std::string kSchema = testsupport::testData("schema/gpx11-garmin.xsd").string();

// Gives the time for whole seconds since 1970. The tests use a default-constructed utFileTime_C
// instead where a point shall have no time.
utFileTime_C UnixTime(int64_t seconds) {
  utFileTime_C time;
  time.SetFromUnix(seconds, 0);
  return time;
}

// Holds an open project with one type for lines and one for placemarks. gtest creates a new
// fixture object for each test, so nothing a test adds to the project reaches the next one.
class ProjectGpxExportTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    project_ = std::make_unique<vrkProject_C>(nullptr);
    // A failed ASSERT returns from SetUp() at once, and gtest then skips the test body, so no test
    // runs with a project that did not open or with a null type.
    ASSERT_TRUE(project_->Open(utFromUtf8((tempPath() / "p.db").string()).c_str()));
    lineType_ = project_->GetStore()->CreateType(kVrkTypeD, u"track", u"i", nullptr, 11);
    poiType_ = project_->GetStore()->CreateType(kVrkTypeD, u"Place Mark", u"i", nullptr, 9);
    ASSERT_NE(lineType_, nullptr);
    ASSERT_NE(poiType_, nullptr);
  }

  // Exports and returns the file's text; empty when the export failed.
  std::string Export(const utList_C<vrkLine_C*>& lines, const utList_C<vrkPOI_C*>& pois, bool asRoute = false,
                     bool visibleOnly = false, int32_t offsetMinutes = 0,
                     const vrkValD_C* description = nullptr, const vrkValD_C* type = nullptr) {
    // The name is the same for each call, so a second export in one test replaces the first. A
    // test that compares two exports keeps the returned texts.
    const auto path = tempPath() / "out.gpx";
    if (!vrkProjectExporter_C(*project_).ExportGPX(path.u16string().c_str(), lines, pois, description, type,
                                                   asRoute, visibleOnly, offsetMinutes))
      return std::string();
    // EXPECT and not ASSERT, because ASSERT contains a plain return, which does not compile in a
    // function returning a string. A schema error therefore fails the test, but the text still
    // goes back to the caller for its own checks.
    EXPECT_EQ(ValidateWithSchema(kSchema, path.string()).exitCode, 0);
    return testsupport::TempDir::readFile(path);
  }
  // The file of the latest Export() call, for gpsbabel and the importer, which want a path and not
  // the text.
  std::string OutPath() const { return (tempPath() / "out.gpx").string(); }

  // Makes a line whose point i lies at longitude 8 + i/1000, latitude 47 + i/1000 and height 400 +
  // i, i seconds after 08:00:00. The expected texts below follow from this: point 2 has height 402
  // and time 08:00:02. With points = 0 the line exists but has no waypoints.
  vrkLine_C* Line(const char16_t* name, int points) {
    int32_t counter = 0;
    vrkLine_C* line = CreateTrackLine(*project_, name, lineType_, UnixTime(k20110501), counter);
    for (int i = 0; i < points; ++i) {
      TrackPointValues_S values;
      // The fraction shows how the export turns the rate into a whole number: 72.9 must appear as
      // 72, while rounding would give 73.
      values.heartRate = 72.9;
      AppendTrackPoint(*project_, line, 8.0 + i * 0.001, 47.0 + i * 0.001, 400.0 + i, UnixTime(k20110501 + i),
                       3.0, values);
    }
    return line;
  }

  std::unique_ptr<vrkProject_C> project_;
  vrkType_C* lineType_ = nullptr;
  vrkType_C* poiType_ = nullptr;
};

// A track point bound to a placemark carries the placemark's name; the others carry none.
TEST_F(ProjectGpxExportTest, TrackPointsOfPlacemarksCarryTheirNames) {
  vrkLine_C* line = Line(u"Walk", 5);
  std::vector<const vrkWayPoint_C*> points;
  // Collects the waypoints in line order first, so that the marks can address them by index.
  for (const vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = vrkWayPoint::GetNext(w, -1))
    points.push_back(w);
  ASSERT_EQ(points.size(), 5u);
  const struct {
    int index;
    // The marks are made in the order 3, 1, against the order of the track, so a name has to be
    // found by its waypoint and not by the order in which the placemarks were created.
    const char16_t* name;
  } marks[] = {{3, u"Bridge"}, {1, u"Gate"}};
  for (const auto& mark : marks) {
    const vrkWayPoint_C* w = points[static_cast<size_t>(mark.index)];
    ASSERT_NE(AddPushToLogPOI(*project_, mark.name, w, vrkWayPoint::GetCoordinate(w), nullptr), nullptr);
  }
  utList_C<vrkLine_C*> lines;
  lines.AddTail(line);
  const std::string text = Export(lines, utList_C<vrkPOI_C*>());
  std::vector<std::string> names;
  for (size_t at = text.find("<trkpt "); at != std::string::npos; at = text.find("<trkpt ", at + 1)) {
    const size_t end = text.find("</trkpt>", at);
    const size_t name = text.find("<name>", at);
    // find() looks past the end of the point. If this point has no name, the hit lies in a later
    // point or is npos, the largest size_t; both are not below end, so the entry becomes empty.
    // For a named point the text runs from the opening tag up to, but without, the closing one.
    names.push_back(name < end ? text.substr(name, text.find("</name>", name) - name) : "");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"", "<name><![CDATA[Gate]]>", "", "<name><![CDATA[Bridge]]>", ""}));
}

TEST_F(ProjectGpxExportTest, WaypointsAndTracksWithTheirTexts) {
  // The coordinate takes longitude first, then latitude and height, while the GPX text has lat
  // before lon: 7.25, 46.5 is expected as lat 46.5, lon 7.25. The height of -4000 must come out as
  // 0.
  vrkPOI_C* hut = CreatePOI(project_.get(), u"Hut <1>", poiType_, duPoint_C(),
                            duCoordinate_C(7.25, 46.5, -4000.0), nullptr, 0);
  vrkPOI_C* spring = CreatePOI(project_.get(), u"Spring", poiType_, duPoint_C(),
                               duCoordinate_C(7.5, 46.75, 1200.0), nullptr, 0);
  ASSERT_NE(hut, nullptr);
  ASSERT_NE(spring, nullptr);
  // Both value definitions belong to the placemark type. Only the hut gets values for them, so the
  // spring shows what is written when a definition is passed but the object has no value.
  vrkValD_C* description = CreateValueDef(project_.get(), u"Description", poiType_, 1, nullptr, false);
  vrkValD_C* type = CreateValueDef(project_.get(), u"PlacemarkTypeField", poiType_, 1, nullptr, false);
  ASSERT_NE(SetObjectValue(project_.get(), u"dry & warm", hut, description), nullptr);
  ASSERT_NE(SetObjectValue(project_.get(), u"Shelter", hut, type), nullptr);
  utList_C<vrkPOI_C*> pois;
  pois.AddTail(hut);
  pois.AddTail(spring);
  utList_C<vrkLine_C*> lines;
  lines.AddTail(Line(u"Morning", 3));
  // A line without points is still exported, as a track with an empty segment.
  lines.AddTail(Line(u"Empty", 0));

  const std::string text = Export(lines, pois, false, false, 0, description, type);
  ASSERT_FALSE(text.empty());
  // The name and the description stand in CDATA sections, so <1> and & appear unescaped there. The
  // type text goes into an extension element in a namespace of its own.
  EXPECT_NE(
      text.find("<wpt lat=\"46.500000000\" lon=\"7.250000000\">\r\n<ele>0.000000</ele>\r\n"
                "<name><![CDATA[Hut <1>]]></name>\r\n<desc><![CDATA[dry & warm]]></desc>\r\n"
                "<extensions><extType xmlns=\"urn:kestav:gpx:waypoint-type\">Shelter</extType></extensions>"),
      std::string::npos)
      << text;
  // The closing tag directly after the name proves that neither an empty description nor an empty
  // extension was written.
  EXPECT_NE(text.find("<name><![CDATA[Spring]]></name>\r\n</wpt>"), std::string::npos)
      << "no values, no texts";
  EXPECT_NE(
      text.find(
          "<trkpt lat=\"47.000000000\" lon=\"8.000000000\">\r\n<ele>400.000000</ele>\r\n"
          "<time>2011-05-01T08:00:00Z</time>\r\n<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>72<"),
      std::string::npos)
      << text;
  // The empty line keeps its segment element, although there is no point to put in it.
  EXPECT_NE(text.find("<name><![CDATA[Empty]]></name>\r\n<trkseg>\r\n</trkseg>"), std::string::npos);

  // Reads the tracks only, so the two waypoints do not count. The three rows are the points of
  // "Morning"; the empty track adds none.
  const UnicsvTable track = ParseUnicsv(GpsbabelToUnicsv("-t", "gpx", OutPath(), OutPath() + ".csv").output);
  ASSERT_EQ(track.rows.size(), 3u);
  // Row 2 is the third point: two seconds after the start, and 400 + 2 m high.
  EXPECT_EQ(track.Cell(2, "Date") + " " + track.Cell(2, "Time"), "2011/05/01 08:00:02");
  EXPECT_EQ(track.Cell(2, "Altitude"), "402.0");
}

// Names hold whatever an import or the user gave them, also a UTF-16 surrogate without its pair:
// every written file stays well-formed UTF-8 XML, the lone unit left out.
TEST_F(ProjectGpxExportTest, ALoneSurrogateLeavesEveryFileWellFormed) {
  // 0xD83D is the first half of a pair but is followed by 'i', and 0xDEB2 is a second half with no
  // first half before it. With both left out, "Ride" remains. The units are listed one by one
  // because in a string literal the escape \xDEB2 would also take the hex digits d and e after it.
  const char16_t name[] = {u'R', 0xD83D, u'i', 0xDEB2, u'd', u'e', 0};
  vrkPOI_C* poi = CreatePOI(project_.get(), name, poiType_, duPoint_C(), duCoordinate_C(7.25, 46.5, 10.0), nullptr, 0);
  ASSERT_NE(poi, nullptr);
  vrkValD_C* description = CreateValueDef(project_.get(), u"Description", poiType_, 1, nullptr, false);
  ASSERT_NE(SetObjectValue(project_.get(), name, poi, description), nullptr);
  utList_C<vrkPOI_C*> pois;
  pois.AddTail(poi);
  utList_C<vrkLine_C*> lines;
  lines.AddTail(Line(name, 2));
  for (const bool asRoute : {false, true}) {
    // The one definition serves as description and as type, so the broken text passes through the
    // name, the description and the extension of the waypoint, once beside a track and once beside
    // a route.
    const std::string text = Export(lines, pois, asRoute, false, 0, description, description);
    ASSERT_FALSE(text.empty()) << asRoute;
    EXPECT_NE(text.find("<name><![CDATA[Ride]]></name>"), std::string::npos) << text;
    EXPECT_NE(text.find("<desc><![CDATA[Ride]]></desc>"), std::string::npos) << text;
  }
  const auto kml = tempPath() / "out.kml";
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKML(kml.u16string().c_str(), nullptr, nullptr));
  EXPECT_EQ(ValidateWithSchema(testsupport::testData("schema/ogckml22.xsd").string(), kml.string()).exitCode, 0);
  // Overwrites the file of the export above, which has been validated by then. The first call
  // writes the whole project, this one the given lists with the description.
  ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportKMLWithPlaceMarks(kml.u16string().c_str(), lines, pois,
                                                                       description, nullptr));
  EXPECT_EQ(ValidateWithSchema(testsupport::testData("schema/ogckml22.xsd").string(), kml.string()).exitCode, 0);
}

TEST_F(ProjectGpxExportTest, RoutesOffsetsAndLevels) {
  vrkLine_C* line = Line(u"Plan", 3);
  // Starts with no points so that the next call can add one with neither time nor height, as a
  // line drawn by hand would have.
  vrkLine_C* untimed = Line(u"Drawn", 0);
  // A height of -5000 means none here and leaves out the elevation element. Compare the hut above,
  // whose -4000 is written as an elevation of 0.
  AppendTrackPoint(*project_, untimed, 9.0, 45.0, -5000.0, utFileTime_C(), 0.0);
  utList_C<vrkLine_C*> lines;
  lines.AddTail(line);
  lines.AddTail(untimed);
  const utList_C<vrkPOI_C*> none;

  const std::string route = Export(lines, none, true);
  EXPECT_EQ(route.find("<trk>"), std::string::npos);
  EXPECT_NE(route.find("<rte>\r\n<name><![CDATA[Plan]]></name>\r\n<rtept lat=\"47.000000000\""),
            std::string::npos);
  // The points of "Plan" do have a rate of 72.9, as Line() sets it, so the absence comes from the
  // route format and not from the data.
  EXPECT_EQ(route.find("<gpxtpx:hr>"), std::string::npos) << "route points carry no heart rate";

  const std::string shifted = Export(lines, none, false, false, 90);
  EXPECT_NE(shifted.find("creator=\"www.velotrails.example local\""), std::string::npos);
  // The first point is at 08:00:00, and the offset of 90 minutes moves it to 09:30:00. The text
  // still ends in Z.
  EXPECT_NE(shifted.find("<time>2011-05-01T09:30:00Z</time>"), std::string::npos);
  // The closing tag directly after the opening one shows that the point has no child at all: no
  // elevation, no time even with an offset, and no extension.
  const size_t drawn = shifted.find("<trkpt lat=\"45.000000000\" lon=\"9.000000000\">\r\n</trkpt>");
  EXPECT_NE(drawn, std::string::npos) << "an untimed point stays untimed and has no elevation: " << shifted;

  // Level -1 hides a waypoint from an export with visibleOnly. The first point is then set back to
  // 0, while the point of "Drawn" keeps the level it was created with.
  for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = vrkWayPoint::GetNext(w, -1))
    SetDisplayLevel(w, -1);
  SetDisplayLevel(vrkLine::GetFirstWayPoint(line), 0);
  const std::string visible = Export(lines, none, false, true);
  size_t count = 0;
  for (size_t at = visible.find("<trkpt "); at != std::string::npos; at = visible.find("<trkpt ", at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << "the one shown point of the plan and the drawn point";
}

TEST_F(ProjectGpxExportTest, ClosedProjectWritesNothing) {
  // Constructed but not opened. The export has to refuse before it creates the file, so the test
  // checks the directory as well as the return value.
  vrkProject_C closed(nullptr);
  const utList_C<vrkLine_C*> lines;
  const utList_C<vrkPOI_C*> pois;
  EXPECT_FALSE(vrkProjectExporter_C(closed).ExportGPX((tempPath() / "x.gpx").u16string().c_str(), lines, pois,
                                                      nullptr, nullptr, false, false, 0));
  EXPECT_FALSE(std::filesystem::exists(tempPath() / "x.gpx"));
}

// The real files through the import, the track building and the export: gpsbabel reads the same
// track points from our file as from the original, and our import reads back what it read first.
TEST_F(ProjectGpxExportTest, RealFileRoundTrip) {
  // The last file has times with fractions of a second, which the export drops.
  for (const char* file : {"gpx/height.gpx", "gpx/garmin-edge-800-output.gpx", "gpx/bike_gpx.gpx",
                           "gpx/gpx_subsecond-sample.gpx"}) {
    const std::string original = testsupport::testData(file).string();
    LogPointList points(false);
    ASSERT_EQ(ImportXmlTrackFile(std::filesystem::path(original).u16string().c_str(), points, 0, nullptr),
              TrackImportResult::kOk);
    utList_C<vrkLine_C*> lines;
    // The rounds share one project. The export is still limited to the current file, because it
    // gets the lines just imported and not the whole project.
    ASSERT_EQ(ImportLoggerTracks(*project_, lineType_, points, lines), LoggerResult::kOk) << file;
    const utList_C<vrkPOI_C*> none;
    ASSERT_FALSE(Export(lines, none).empty()) << file;
    // The two gpsbabel outputs get different names, .a.csv and .b.csv, so that neither run
    // replaces the file of the other.
    const UnicsvTable theirs =
        ParseUnicsv(GpsbabelToUnicsv("-t", "gpx", original, OutPath() + ".a.csv").output);
    const UnicsvTable ours =
        ParseUnicsv(GpsbabelToUnicsv("-t", "gpx", OutPath(), OutPath() + ".b.csv").output);
    // Without this check two empty tables would pass, because the loop below would compare
    // nothing.
    ASSERT_GT(theirs.rows.size(), 0u) << file;
    ASSERT_EQ(ours.rows.size(), theirs.rows.size()) << file;
    for (size_t i = 0; i < ours.rows.size(); ++i) {
      for (const char* column : {"Latitude", "Longitude", "Altitude", "Date"})
        EXPECT_EQ(ours.Cell(i, column), theirs.Cell(i, column)) << file << " point " << i << " " << column;
      // Fractions of a second are not written.
      EXPECT_EQ(ours.Cell(i, "Time"), theirs.Cell(i, "Time").substr(0, 8)) << file << " point " << i;
    }

    // Reads out.gpx once more, this time with the program's own importer.
    LogPointList again(false);
    ASSERT_EQ(ImportXmlTrackFile(std::filesystem::path(OutPath()).u16string().c_str(), again, 0, nullptr),
              TrackImportResult::kOk);
    std::vector<const LogPoint*> first, second;
    // Entries of kind kMarkerOnly are not expected as track points in the export, so they are left
    // out of the first reading. The second reading is taken whole: an extra entry of any kind
    // makes the counts differ.
    for (int32_t i = 0; i < points.GetCount(); ++i)
      if (points.GetAt(i)->kind != LogPoint::kMarkerOnly) first.push_back(points.GetAt(i));
    for (int32_t i = 0; i < again.GetCount(); ++i) second.push_back(again.GetAt(i));
    ASSERT_EQ(second.size(), first.size()) << file;
    for (size_t i = 0; i < first.size(); ++i) {
      // The file has nine decimals for degrees, so rounding changes a coordinate by at most
      // 0.5e-9, which is within the tolerance.
      EXPECT_NEAR(second[i]->latitude, first[i]->latitude, 1e-9) << file << " point " << i;
      EXPECT_NEAR(second[i]->longitude, first[i]->longitude, 1e-9) << file << " point " << i;
      EXPECT_NEAR(second[i]->height, first[i]->height, 1e-3) << file << " point " << i;
      EXPECT_EQ(second[i]->time, first[i]->time) << file << " point " << i;
      // The export cuts the rate to a whole number, so the original is cut the same way before the
      // comparison.
      EXPECT_EQ(second[i]->heartRate, std::trunc(first[i]->heartRate)) << file << " point " << i;
    }
    DeleteLineList(lines);
  }
}

// The user's path on a file of a little over 1 MiB (read in two blocks): import, track building
// into the project on disk, save, close, reopen, export of every line. The export reads back to
// the same points, one by one.
TEST_F(ProjectGpxExportTest, SavedAndReopenedProjectExportsEveryPoint) {
  constexpr int kPoints = 6000;
  const std::string text = LongGpxTrack(kPoints);
  // 1 << 20 is 1048576 bytes, so 6000 points need about 175 bytes each. If the track text gets
  // shorter, this check fails instead of the test quietly losing its second block.
  ASSERT_GT(text.size(), size_t{1} << 20);
  const auto input = temp().writeFile("in.gpx", text);
  LogPointList points(false);
  ASSERT_EQ(ImportXmlTrackFile(input.u16string().c_str(), points, 0, nullptr), TrackImportResult::kOk);
  ASSERT_EQ(points.GetCount(), kPoints);

  const auto database = (tempPath() / "path.db").u16string();
  // Replaces the project from SetUp(), which is destroyed here. Its lineType_ must not be used
  // with the new project, so the type is created again below; poiType_ is not renewed and stays
  // unused in this test.
  project_ = std::make_unique<vrkProject_C>(nullptr);
  ASSERT_TRUE(project_->Open(database.c_str()));
  lineType_ = project_->GetStore()->CreateType(kVrkTypeD, u"track", u"i", nullptr, 11);
  utList_C<vrkLine_C*> made;
  ASSERT_EQ(ImportLoggerTracks(*project_, lineType_, points, made), LoggerResult::kOk);
  ASSERT_TRUE(project_->Save());
  // Destroys the project that made the lines before the same database is opened again. The
  // pointers in "made" are not used after this; the lines are fetched anew from what Save()
  // stored.
  project_ = std::make_unique<vrkProject_C>(nullptr);
  ASSERT_TRUE(project_->Open(database.c_str()));
  utList_C<vrkLine_C*> lines;
  // The whole track must come back as one line, not split at a block border.
  ASSERT_EQ(project_->GetLines(lines, nullptr, true), 1);
  const utList_C<vrkPOI_C*> none;
  ASSERT_FALSE(Export(lines, none).empty());

  LogPointList again(false);
  ASSERT_EQ(ImportXmlTrackFile(std::filesystem::path(OutPath()).u16string().c_str(), again, 0, nullptr),
            TrackImportResult::kOk);
  ASSERT_EQ(again.GetCount(), kPoints);
  // ASSERT stops at the first differing point; EXPECT could print thousands of messages for one
  // cause.
  for (int32_t i = 0; i < kPoints; ++i) {
    const LogPoint& in = *points.GetAt(i);
    const LogPoint& out = *again.GetAt(i);
    ASSERT_EQ(out.latitude, in.latitude) << "point " << i;
    ASSERT_EQ(out.longitude, in.longitude) << "point " << i;
    ASSERT_NEAR(out.height, in.height, 1e-6) << "point " << i;
    ASSERT_EQ(out.time, in.time) << "point " << i;
    // Checks the input itself. Comparing only the two readings would miss an error that both make
    // in the same way, so the time is also held against the known one second per point.
    ASSERT_EQ(in.time, k20110501 + i) << "point " << i;
    ASSERT_EQ(out.heartRate, in.heartRate) << "point " << i;
  }
}

}  // namespace
