/*
 * Checks what vrkKMLReader_C puts into a LogPointList from KML text and from sample files. Inline
 * documents go through ReadText, which stores them in the test's temporary folder before the
 * reader opens them; the sample files are read where they lie. Each case starts with its own list,
 * checks the result code and the count, and only then looks at single points. One test also hands
 * the stored document to gpsbabel and compares altitudes row by row. Throughout, a height of -5000
 * stands for a point without altitude.
 */
#include "carvello/vrkKMLReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "OutsideTools.h"
#include "TempDir.h"
#include "utWString.h"

namespace {

// Gives each test its own temporary folder and a ReadText that returns the reader's result code
// untouched, so that the same helper serves successes and failures.
class KmlReaderTest : public testsupport::TempDirTest {
 protected:
  // Writes a KML document and reads it; the reader's result.
  int32_t ReadText(const std::string& text, LogPointList& points) {
    // The name is fixed: a second call in one test overwrites the first document, and the gpsbabel
    // test relies on finding its input under this name afterwards.
    const std::filesystem::path path = tempPath() / "in.kml";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before ReadFile opens it.
    std::ofstream(path) << text;
    return vrkKMLReader_C().ReadFile(path.u16string().c_str(), points);
  }
};

// Wraps a body in the XML declaration and a kml root with its namespace, so that a case needs to
// spell out just the part it is about. The failure cases skip this helper because they need a
// broken or different root.
std::string Kml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">" + body +
         "</kml>";
}

// Turns a null name into an empty string, so a nameless point can be compared by content with an
// expected u"" and a null pointer never reaches the string constructor.
std::u16string NameOf(const LogPoint* point) { return point->name ? point->name : u""; }

TEST_F(KmlReaderTest, RealFilesGivePointsLineVerticesAndTrackPoints) {
  struct Case {
    const char* file;
    // The counts overlap rather than add up to the total. In the Garmin file 9 markers, 8 timed
    // gx:Track points and 8 untimed LineString points make 25, of which marked counts 9 and timed
    // 8.
    int32_t points;
    int32_t marked;
    int32_t timed;
    const char16_t* firstName;
    double firstLat;
    double firstLon;
    float firstHeight;
  };
  const Case cases[] = {
      {"kml/kml-points.kml", 9, 9, 0, u"GCEBB", 35.972033, -87.1347, -5000.0f},
      {"kml/gpx_garmin_extensions-kml_track.kml", 25, 9, 8, u"LAP001", 51.506172, -0.035187, 0.14f},
      // One gx:Track of 451 positions, written by a phone's tracker.
      {"kml/google_ext.kml", 451, 0, 451, u"Track", 30.244696, -97.8586, 274.2f},
  };
  for (const Case& c : cases) {
    LogPointList points(false);
    const std::u16string path = testsupport::testData(c.file).u16string();
    // Result and count are asserted, not just expected: a failure ends the test here, before the
    // loop and GetAt(0) work on a list of the wrong size.
    ASSERT_EQ(vrkKMLReader_C().ReadFile(path.c_str(), points), 0) << c.file;
    ASSERT_EQ(points.GetCount(), c.points) << c.file;
    int32_t marked = 0;
    int32_t timed = 0;
    for (int32_t i = 0; i < points.GetCount(); ++i) {
      const LogPoint* point = points.GetAt(i);
      if (point->kind == LogPoint::kMarkerOnly) ++marked;
      if (point->time != 0) ++timed;
      EXPECT_EQ(point->validity, 1) << c.file << " point " << i;
    }
    EXPECT_EQ(marked, c.marked) << c.file;
    EXPECT_EQ(timed, c.timed) << c.file;
    const LogPoint* first = points.GetAt(0);
    EXPECT_EQ(NameOf(first), c.firstName) << c.file;
    EXPECT_DOUBLE_EQ(first->latitude, c.firstLat) << c.file;
    EXPECT_DOUBLE_EQ(first->longitude, c.firstLon) << c.file;
    EXPECT_FLOAT_EQ(first->height, c.firstHeight) << c.file;
  }
}

// The Garmin file holds its track twice: as a gx:Track with times and as a LineString without.
TEST_F(KmlReaderTest, BothTracksOfARealFileCarryAltitudesAndName) {
  LogPointList points(false);
  const std::u16string path = testsupport::testData("kml/gpx_garmin_extensions-kml_track.kml").u16string();
  ASSERT_EQ(vrkKMLReader_C().ReadFile(path.c_str(), points), 0);
  ASSERT_EQ(points.GetCount(), 25);
  // One list serves both runs, since the file gives the two copies of the track the same
  // altitudes.
  const float heights[] = {0.14f, -0.82f, -15.72f, -15.72f, -15.24f, -15.24f, -15.24f, -15.24f};
  struct Run {
    int32_t start;
    const char16_t* name;
    int64_t firstTime;  // 2008-08-20T07:04:48Z, one point a second; 0 for none
  };
  // The first run fills indices 1 to 8 and the second 17 to 24; index 0 and the indices between
  // the runs are not looked at here.
  for (const Run& run : {Run{1, u"2008-08-20T07:04:47Z", 1219215888}, Run{17, u"Path", 0}}) {
    for (int32_t i = 0; i < 8; ++i) {
      const LogPoint* point = points.GetAt(run.start + i);
      EXPECT_EQ(point->kind, LogPoint::kTrackPoint) << run.start << "+" << i;
      EXPECT_FLOAT_EQ(point->height, heights[i]) << run.start << "+" << i;
      // Just the first point of each run carries the start mark. Without it on index 17, the
      // second copy could not be told from a continuation of an earlier track.
      EXPECT_EQ(point->trackStart, i == 0 ? 1 : 0) << run.start << "+" << i;
      // Times rise by one second per point, so i = 3 in the first run expects 1219215891. In the
      // run without times each point must stay at 0, not at 0 + i.
      EXPECT_EQ(point->time, run.firstTime == 0 ? 0 : run.firstTime + i) << run.start << "+" << i;
    }
    EXPECT_EQ(NameOf(points.GetAt(run.start)), run.name);
    // Asserted before the next line, because building a u16string from a null pointer is
    // undefined.
    ASSERT_NE(points.GetAt(run.start)->trackName, nullptr);
    EXPECT_EQ(std::u16string(points.GetAt(run.start)->trackName), run.name) << "the track is named too";
    EXPECT_EQ(points.GetAt(run.start + 1)->name, nullptr);
  }
}

// A position that is not a number is left out; an altitude that is not one is unset.
TEST_F(KmlReaderTest, CoordinatesThatAreNotNumbersAreLeftOut) {
  LogPointList points(false);
  const std::u16string path = testsupport::testData("kml/lake-tour.kml").u16string();
  ASSERT_EQ(vrkKMLReader_C().ReadFile(path.c_str(), points), 0);
  // One summand for each group in file order. The running sums give the indices used below: the
  // third group starts at 2 + 4 = 6 and the last at 2 + 4 + 3 + 3 = 12.
  ASSERT_EQ(points.GetCount(), 2 + 4 + 3 + 3 + 3);
  for (int32_t i = 0; i < points.GetCount(); ++i) {
    const LogPoint* point = points.GetAt(i);
    EXPECT_TRUE(std::isfinite(point->latitude) && std::isfinite(point->longitude)) << i;
    EXPECT_TRUE(std::isfinite(point->height)) << i;
  }
  // "Quai": the tuples with nan as longitude or latitude are gone, the one with nan as altitude
  // stays without altitude.
  EXPECT_DOUBLE_EQ(points.GetAt(6)->longitude, 8.54);
  EXPECT_DOUBLE_EQ(points.GetAt(7)->longitude, 8.542);
  EXPECT_DOUBLE_EQ(points.GetAt(8)->longitude, 8.543);
  EXPECT_FLOAT_EQ(points.GetAt(8)->height, -5000.0f);
  // The gx:Track without its third coord, each point at its own time.
  EXPECT_EQ(points.GetAt(12)->time, 1714806000);
  // The steps are 10 and then 20 seconds. The gap shows that a dropped coord takes its time with
  // it; had the times merely been used up in order, index 14 would carry the dropped point's time.
  EXPECT_EQ(points.GetAt(13)->time, 1714806010);
  EXPECT_EQ(points.GetAt(14)->time, 1714806030);
  EXPECT_DOUBLE_EQ(points.GetAt(14)->longitude, 8.5306);
}

TEST_F(KmlReaderTest, DocumentShapesAndTuples) {
  struct Case {
    const char* name;
    std::string body;
    int32_t count;
    // In the table below, 2 is expected for a Point and 0 for the first vertex of a LineString.
    int32_t firstKind;
    // KML writes longitude first, so the text "1,2,3" expects lat 2, lon 1 and height 3.
    double lat;
    double lon;
    float height;
    const char16_t* firstName;
    // Checked on the last point to catch an altitude carried over from an earlier tuple: "1,2,30
    // 4,5" must end with -5000, not 30.
    float lastHeight;
  };
  // Bad tuples fall into two sorts. In "1,2,3 500,95,1 7,8,9" the middle one is out of range and
  // skipped, leaving 2 points; in "1,2,3 42 7,8,9" the lone number stops the reading, leaving 1.
  // An empty longitude or latitude drops its tuple, while an empty altitude after a trailing comma
  // just leaves the height unset.
  const Case cases[] = {
      {"point with altitude",
       "<Document><Placemark><name>A</name><Point><coordinates>-122.08,37.42,0"
       "</coordinates></Point></Placemark></Document>",
       1, 2, 37.42, -122.08, 0.0f, u"A", 0.0f},
      {"point without altitude",
       "<Document><Placemark><Point><coordinates>-122.08,37.42</coordinates>"
       "</Point></Placemark></Document>",
       1, 2, 37.42, -122.08, -5000.0f, u"", -5000.0f},
      {"placemark directly under kml",
       "<Placemark><name>Top</name><Point><coordinates>1,2,3</coordinates>"
       "</Point></Placemark>",
       1, 2, 2, 1, 3, u"Top", 3},
      {"folder directly under kml",
       "<Folder><Placemark><Point><coordinates>1,2,3</coordinates>"
       "</Point></Placemark></Folder>",
       1, 2, 2, 1, 3, u"", 3},
      {"nested containers",
       "<Document><Folder><Document><Folder><Placemark><Point><coordinates>5,6,7"
       "</coordinates></Point></Placemark></Folder></Document></Folder></Document>",
       1, 2, 6, 5, 7, u"", 7},
      {"line of three, name on first",
       "<Document><Placemark><LineString><coordinates>1,2,3 4,5,6 7,8,9"
       "</coordinates></LineString><name>L</name></Placemark></Document>",
       3, 0, 2, 1, 3, u"L", 9},
      {"no altitude after a tuple with one",
       "<Document><Placemark><LineString><coordinates>1,2,30 4,5"
       "</coordinates></LineString></Placemark></Document>",
       2, 0, 2, 1, 30, u"", -5000.0f},
      {"empty fields are not taken from the tuple before",
       "<Document><Placemark><LineString><coordinates>1,2,30 ,5,6 4,,7 4,5,"
       "</coordinates></LineString></Placemark></Document>",
       2, 0, 2, 1, 30, u"", -5000.0f},
      {"tabs and line breaks",
       "<Document><Placemark><LineString><coordinates>\n1,2,3\t4,5,6\r\n7,8,9\n"
       "</coordinates></LineString></Placemark></Document>",
       3, 0, 2, 1, 3, u"", 9},
      {"single number ends the text",
       "<Document><Placemark><LineString><coordinates>1,2,3 42 7,8,9"
       "</coordinates></LineString></Placemark></Document>",
       1, 0, 2, 1, 3, u"", 3},
      {"invalid tuple skipped",
       "<Document><Placemark><LineString><coordinates>1,2,3 500,95,1 7,8,9"
       "</coordinates></LineString></Placemark></Document>",
       2, 0, 2, 1, 3, u"", 9},
      {"fourth field dropped",
       "<Document><Placemark><Point><coordinates>1,2,3,99</coordinates>"
       "</Point></Placemark></Document>",
       1, 2, 2, 1, 3, u"", 3},
      {"all invalid drops the name",
       "<Document><Placemark><name>X</name><Point><coordinates>200,100"
       "</coordinates></Point></Placemark></Document>",
       0, 0, 0, 0, 0, u"", 0},
      {"empty coordinates",
       "<Document><Placemark><Point><coordinates></coordinates></Point></Placemark>"
       "</Document>",
       0, 0, 0, 0, 0, u"", 0},
      {"last coordinates and name win",
       "<Document><Placemark><name>a</name><name>b</name><Point>"
       "<coordinates>1,2</coordinates><coordinates>3,4</coordinates></Point></Placemark></Document>",
       1, 2, 4, 3, -5000.0f, u"b", -5000.0f},
  };
  for (const Case& c : cases) {
    LogPointList points(false);
    ASSERT_EQ(ReadText(Kml(c.body), points), 0) << c.name;
    ASSERT_EQ(points.GetCount(), c.count) << c.name;
    // An empty list has no first or last point to look at; such cases end with the result and
    // count checks.
    if (c.count == 0) continue;
    const LogPoint* first = points.GetAt(0);
    EXPECT_EQ(first->kind, c.firstKind) << c.name;
    EXPECT_DOUBLE_EQ(first->latitude, c.lat) << c.name;
    EXPECT_DOUBLE_EQ(first->longitude, c.lon) << c.name;
    EXPECT_FLOAT_EQ(first->height, c.height) << c.name;
    EXPECT_EQ(NameOf(first), c.firstName) << c.name;
    EXPECT_EQ(first->time, 0) << c.name;
    EXPECT_FLOAT_EQ(points.GetAt(c.count - 1)->height, c.lastHeight) << c.name;
    // The placemark's name belongs to the first vertex alone; the later ones must have a null
    // name, not an empty one.
    for (int32_t i = 1; i < c.count; ++i) EXPECT_EQ(points.GetAt(i)->name, nullptr) << c.name << " " << i;
  }
}

// gpsbabel, reading the same line, gives an altitude exactly where the reader does.
TEST_F(KmlReaderTest, AltitudesAsGpsbabelReadsThem) {
  LogPointList points(false);
  ASSERT_EQ(ReadText(Kml("<Document><Placemark><LineString><coordinates>1,2,30 4,5 7,8,9 3,4"
                         "</coordinates></LineString></Placemark></Document>"),
                     points),
            0);
  // Converts the in.kml that ReadText has just left in the temporary folder, so both programs read
  // the same bytes.
  const UnicsvTable back = ParseUnicsv(
      GpsbabelToUnicsv("-t", "kml", (tempPath() / "in.kml").string(), (tempPath() / "back.csv").string())
          .output);
  // Row i is compared with point i, which makes sense only if both sides kept all four tuples.
  ASSERT_EQ(back.rows.size(), 4u);
  ASSERT_EQ(points.GetCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    const std::string altitude = back.Cell(i, "Altitude");
    if (altitude.empty()) {
      EXPECT_FLOAT_EQ(points.GetAt(i)->height, -5000.0f) << "point " << i;
    } else {
      EXPECT_FLOAT_EQ(points.GetAt(i)->height, std::stof(altitude)) << "point " << i;
    }
  }
  // Pins the second tuple, "4,5", as a row without altitude, so the loop is known to have gone
  // through its empty branch.
  EXPECT_EQ(back.Cell(1, "Altitude"), "");
}

TEST_F(KmlReaderTest, FailuresLeaveTheListUntouched) {
  struct Case {
    const char* name;
    std::string text;
    // 11 is expected where no XML document could be read, a missing file included, and 13 where
    // the XML is well-formed but its root is not exactly "kml". The gpx and KML cases hold a valid
    // point, so the root alone is what gets them rejected.
    int32_t result;
  };
  const Case cases[] = {
      {"not well-formed", "<kml><Document><Placemark>", 11},
      {"not XML", "hello", 11},
      {"empty file", "", 11},
      {"other root", "<gpx><Placemark><Point><coordinates>1,2</coordinates></Point></Placemark></gpx>", 13},
      {"root letter case", "<KML><Placemark><Point><coordinates>1,2</coordinates></Point></Placemark></KML>",
       13},
  };
  for (const Case& c : cases) {
    LogPointList points(false);
    // The list starts with one point. A count of 1 afterwards shows that the failed read neither
    // cleared it nor added to it.
    LogPoint kept;
    kept.latitude = 9;
    points.Add(kept);
    EXPECT_EQ(ReadText(c.text, points), c.result) << c.name;
    EXPECT_EQ(points.GetCount(), 1) << c.name;
  }
  LogPointList points(false);
  EXPECT_EQ(vrkKMLReader_C().ReadFile((tempPath() / "missing.kml").u16string().c_str(), points), 11);
  EXPECT_EQ(points.GetCount(), 0);
}

}  // namespace
