/*
 * Checks the GPX writer in three ways: by the exact text it writes, by an XML schema, and by what
 * gpsbabel reads back from the file. The fixture saves into a temporary folder and hands back the
 * bytes, mark included. A test fills a writer with waypoints, or with points between a Begin and
 * an End call, saves it, then compares lines or searches for fragments. The last tests call
 * StreamTo before adding points and check that the target path keeps its old content until SaveAs
 * succeeds.
 */
#include "vrkGPXWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "OutsideTools.h"
#include "TempDir.h"

namespace {

// The value 1304236800 used below comes back out of the writer as 2011-05-01T08:00:00Z.
utFileTime_C UnixTime(int64_t seconds) {
  utFileTime_C time;
  time.SetFromUnix(seconds, 0);
  return time;
}

const std::string kSchema = testsupport::testData("schema/gpx11-garmin.xsd").string();

class GpxWriterTest : public testsupport::TempDirTest {
 protected:
  // Saves the writer's document and returns the file's bytes.
  std::string Save(vrkGPXWriter_C& writer, const std::string& name = "out.gpx") {
    // EXPECT lets the read below go on even after a failed save, so the test reports both. Tests
    // that want a save to fail call SaveAs directly.
    EXPECT_TRUE(writer.SaveAs((tempPath() / name).u16string().c_str()));
    return testsupport::TempDir::readFile(tempPath() / name);
  }
  std::string PathOf(const std::string& name) const { return (tempPath() / name).string(); }
};

// The lines of the document after the mark, each without its CR LF.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  // The UTF-8 mark takes three bytes, so the first line starts at offset 3.
  size_t start = 3;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  // The text after the last CR LF counts as a line too. A document ending in a line end would
  // therefore give one empty line more and miss the expected counts.
  lines.push_back(bytes.substr(start));
  return lines;
}

TEST_F(GpxWriterTest, DocumentHasTheExactShape) {
  vrkGPXWriter_C writer;
  writer.AddWayPoint(u"Hut", 46.5, 7.25, 2100.0, UnixTime(1304236800), u"A hut", u"Shelter");
  writer.BeginTrack(u"Morning");
  writer.AddTrackPoint(25.5, -80.125, -3.5, UnixTime(1304236800), nullptr, nullptr, 72);
  writer.EndTrack();
  const std::string bytes = Save(writer);

  ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  const std::vector<std::string> lines = Lines(bytes);
  // Four opening lines and the 18 in the list below make 22. The assertion must stop the test
  // here, because the lines are indexed without a check afterwards.
  ASSERT_EQ(lines.size(), 22u) << bytes;
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  // The first 55 characters end with the closing quote of the creator attribute; the rest of the
  // line is not compared.
  EXPECT_EQ(lines[1].substr(0, 55), "<gpx version=\"1.1\" creator=\"www.velotrails.example utc\"");
  EXPECT_EQ(lines[2], "<metadata>");
  EXPECT_TRUE(std::regex_match(
      lines[3], std::regex("<time>\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ</time></metadata>")))
      << lines[3];
  const std::vector<std::string> expected = {
      "<wpt lat=\"46.500000000\" lon=\"7.250000000\">",
      "<ele>2100.000000</ele>",
      "<time>2011-05-01T08:00:00Z</time>",
      "<name><![CDATA[Hut]]></name>",
      "<desc><![CDATA[A hut]]></desc>",
      "<extensions><extType xmlns=\"urn:kestav:gpx:waypoint-type\">Shelter</extType></extensions>",
      "</wpt>",
      "<trk>",
      "<name><![CDATA[Morning]]></name>",
      "<trkseg>",
      "<trkpt lat=\"25.500000000\" lon=\"-80.125000000\">",
      "<ele>-3.500000</ele>",
      "<time>2011-05-01T08:00:00Z</time>",
      "<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>72</gpxtpx:hr></gpxtpx:TrackPointExtension></"
      "extensions>",
      "</trkpt>",
      "</trkseg>",
      "</trk>",
      "</gpx>",
  };
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[4 + i], expected[i]) << "line " << 4 + i;
  EXPECT_EQ(bytes.substr(bytes.size() - 8), "\r\n</gpx>");
}

TEST_F(GpxWriterTest, PointValuesChooseTheirElements) {
  struct Case {
    const char* name;
    // An elevation of -5000 means unset and gives no element, as does NaN, while 0 and -4000 are
    // written. The value 72.8f widened to double would print as 72.800003; the writer must give
    // 72.800000 for it. The double 72.8000031 is not exactly a single-precision value, so its
    // digits stay.
    double elevation;
    int64_t unixTime;  // -1: no time
    const char16_t* pointName;
    // A "]]>" inside a text would end its CDATA section early. The writer closes the section after
    // "]]" and opens a new one for ">", so "a]]>b" becomes two sections that read back as one
    // text.
    const char16_t* description;
    // Values below 1 write no extension at all, and values above 255 are written as 255.
    int32_t heartRate;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"unset elevation",
       -5000.0,
       1304236800,
       nullptr,
       nullptr,
       0,
       {"<time>"},
       {"<ele>", "<extensions>", "<name>"}},
      {"zero elevation", 0.0, -1, nullptr, nullptr, 0, {"<ele>0.000000</ele>"}, {"<time>"}},
      {"elevation that is no number", std::nan(""), -1, nullptr, nullptr, 0, {}, {"<ele>"}},
      {"deep elevation kept", -4000.0, -1, nullptr, nullptr, 0, {"<ele>-4000.000000</ele>"}, {}},
      {"an elevation logged in single precision as it was logged",
       static_cast<double>(72.8f),
       -1,
       nullptr,
       nullptr,
       0,
       {"<ele>72.800000</ele>"},
       {"72.800003"}},
      {"a finer elevation kept", 72.8000031, -1, nullptr, nullptr, 0, {"<ele>72.800003</ele>"}, {}},
      {"no heart rate below one", 10.0, -1, nullptr, nullptr, -3, {}, {"<extensions>"}},
      {"heart rate capped to a byte", 10.0, -1, nullptr, nullptr, 300, {"<gpxtpx:hr>255</gpxtpx:hr>"}, {}},
      {"cdata end split",
       10.0,
       -1,
       u"a]]>b",
       u"]]>",
       0,
       {"<name><![CDATA[a]]]]><![CDATA[>b]]></name>", "<desc><![CDATA[]]]]><![CDATA[>]]></desc>"},
       {}},
      {"non-ASCII as UTF-8",
       10.0,
       -1,
       u"Z\u00fcrich \u6771\u4eac",
       nullptr,
       0,
       {"<name><![CDATA[Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC]]></name>"},
       {}},
  };
  for (const Case& c : cases) {
    vrkGPXWriter_C writer;
    writer.BeginTrack(u"t");
    writer.AddTrackPoint(1.0, 2.0, c.elevation, c.unixTime < 0 ? utFileTime_C() : UnixTime(c.unixTime),
                         c.pointName, c.description, c.heartRate);
    writer.EndTrack();
    const std::string bytes = Save(writer);
    // The search begins at the first track point because the metadata before it has its own <time>
    // and the track its own <name>, which would upset the checks for absent text.
    const std::string point = bytes.substr(bytes.find("<trkpt"));
    for (const std::string& text : c.present)
      EXPECT_NE(point.find(text), std::string::npos) << c.name << ": " << text;
    for (const std::string& text : c.absent)
      EXPECT_EQ(point.find(text), std::string::npos) << c.name << ": " << text;
  }
}

TEST_F(GpxWriterTest, TypeTextIsEscaped) {
  vrkGPXWriter_C writer;
  // A null waypoint name still gives an empty name element, whereas a track point with a null name
  // gets none. The type text is escaped with entities instead of being wrapped in CDATA.
  writer.AddWayPoint(nullptr, 1.0, 2.0, -5000.0, utFileTime_C(), nullptr, u"<a & \"b\">");
  const std::string bytes = Save(writer);
  EXPECT_NE(bytes.find(">&lt;a &amp; &quot;b&quot;&gt;</extType>"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("<name><![CDATA[]]></name>"), std::string::npos) << "a waypoint always has a name";
}

TEST_F(GpxWriterTest, LocalTimesAreNamedInTheCreator) {
  // Passing 120 turns the creator's last word from "utc", seen with the default constructor, into
  // "local".
  vrkGPXWriter_C writer(120);
  EXPECT_NE(Save(writer).find("creator=\"www.velotrails.example local\""), std::string::npos);
}

TEST_F(GpxWriterTest, EmptyDocumentIsValid) {
  vrkGPXWriter_C writer;
  const std::string bytes = Save(writer);
  // The five lines are the XML declaration, the gpx tag, two metadata lines and the closing tag.
  EXPECT_EQ(Lines(bytes).size(), 5u);
  EXPECT_EQ(ValidateWithSchema(kSchema, PathOf("out.gpx")).exitCode, 0);
}

TEST_F(GpxWriterTest, SaveToAMissingFolderFails) {
  vrkGPXWriter_C writer;
  EXPECT_FALSE(writer.SaveAs((tempPath() / "missing" / "out.gpx").u16string().c_str()));
  // A fresh writer makes sure the null path is refused for itself and not because of the earlier
  // failure.
  vrkGPXWriter_C other;
  EXPECT_FALSE(other.SaveAs(nullptr));
}

// Waypoints, a track, a route and hostile texts: the file validates and gpsbabel reads the same
// points back.
TEST_F(GpxWriterTest, OutsideToolsAcceptAndReadBack) {
  struct Point {
    double lat, lon, ele;
    int64_t time;
    const char16_t* name;
  };
  // The second point has no elevation and a name full of markup; the third has negative
  // coordinates and a character outside the 16-bit range.
  const std::vector<Point> points = {
      {47.123456, 8.654321, 412.5, 1304236800, nullptr},
      {47.123556, 8.654421, -5000.0, 1304236810, u"Turn </name> & ]]> here"},
      {-33.5, -70.25, -12.0, 1304236820, u"\u00e9t\u00e9 \U0001F600"},
  };
  vrkGPXWriter_C writer;
  writer.AddWayPoint(u"Start & <go>", 47.1, 8.6, 400.0, UnixTime(1304236700), u"desc ]]> end", u"x<y");
  writer.BeginRoute(u"Route");
  // Route points are given an empty time, so the date check further down looks at the track alone.
  for (const Point& p : points) writer.AddRoutePoint(p.lat, p.lon, p.ele, utFileTime_C(), p.name, nullptr);
  writer.EndRoute();
  writer.BeginTrack(u"Track <1>");
  for (const Point& p : points)
    writer.AddTrackPoint(p.lat, p.lon, p.ele, UnixTime(p.time), p.name, p.name, 140);
  writer.EndTrack();
  // A track without points must still satisfy the schema and must add no rows to the table read
  // back.
  writer.BeginTrack(u"Empty");
  writer.EndTrack();
  Save(writer);

  EXPECT_EQ(ValidateWithSchema(kSchema, PathOf("out.gpx")).exitCode, 0);

  // The options -t, -r and -w select tracks, routes and waypoints, so the same file is read three
  // times into separate tables.
  const UnicsvTable track =
      ParseUnicsv(GpsbabelToUnicsv("-t", "gpx", PathOf("out.gpx"), PathOf("t.csv")).output);
  const UnicsvTable route =
      ParseUnicsv(GpsbabelToUnicsv("-r", "gpx", PathOf("out.gpx"), PathOf("r.csv")).output);
  ASSERT_EQ(track.rows.size(), points.size());
  ASSERT_EQ(route.rows.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    for (const UnicsvTable* table : {&track, &route}) {
      EXPECT_NEAR(std::stod(table->Cell(i, "Latitude")), points[i].lat, 1e-6) << i;
      EXPECT_NEAR(std::stod(table->Cell(i, "Longitude")), points[i].lon, 1e-6) << i;
      // The point without elevation is skipped, since std::stod throws on a cell that holds no
      // number.
      if (points[i].ele != -5000.0) {
        EXPECT_NEAR(std::stod(table->Cell(i, "Altitude")), points[i].ele, 0.1) << i;
      }
    }
    EXPECT_EQ(track.Cell(i, "Heartrate"), "140") << i;
  }
  EXPECT_EQ(track.Cell(0, "Date") + " " + track.Cell(0, "Time"), "2011/05/01 08:00:00");
  EXPECT_EQ(track.Cell(1, "Name"), "Turn </name> & ]]> here");

  const UnicsvTable waypoints =
      ParseUnicsv(GpsbabelToUnicsv("-w", "gpx", PathOf("out.gpx"), PathOf("w.csv")).output);
  // One row shows that route and track points are not reported as waypoints as well.
  ASSERT_EQ(waypoints.rows.size(), 1u);
  EXPECT_EQ(waypoints.Cell(0, "Name"), "Start & <go>");
}

// A document far beyond the writer's memory share goes through its temporary file unchanged.
TEST_F(GpxWriterTest, LargeTrackIsWrittenWhole) {
  constexpr int kPoints = 60000;
  vrkGPXWriter_C writer;
  writer.BeginTrack(u"long");
  // The elevation rises by one with each point, so the last one is 100 + 59999 = 60099. Finding
  // that text below shows that the end of the track was written.
  for (int i = 0; i < kPoints; ++i)
    writer.AddTrackPoint(40.0 + i * 1e-6, 9.0, 100.0 + i, UnixTime(1304236800 + i), nullptr, u"some words",
                         0);
  writer.EndTrack();
  const std::string bytes = Save(writer);
  // Without this size the document might fit in memory and the test would pass without reaching
  // the temporary file.
  ASSERT_GT(bytes.size(), vrkGPXWriter_C::kMemoryBytes * 2);
  size_t count = 0;
  for (size_t at = bytes.find("<trkpt "); at != std::string::npos; at = bytes.find("<trkpt ", at + 1))
    ++count;
  EXPECT_EQ(count, static_cast<size_t>(kPoints));
  EXPECT_NE(bytes.find("<ele>60099.000000</ele>"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 8), "\r\n</gpx>");
  EXPECT_EQ(ValidateWithSchema(kSchema, PathOf("out.gpx")).exitCode, 0);
}

}  // namespace

namespace {

// The document without its metadata line, whose time is the time of writing.
std::string WithoutMetadata(const std::string& bytes) {
  std::vector<std::string> lines = Lines(bytes);
  // The mark is kept in the result, so two documents that differ in it do not compare equal.
  std::string text = bytes.substr(0, 3);
  for (const std::string& line : lines)
    if (!line.starts_with("<time>")) text += line + "\n";
  return text;
}

// Fills the writer with a track past several stream blocks.
void AddLongTrack(vrkGPXWriter_C& writer) {
  writer.AddWayPoint(u"start", 47.0, 8.0, 400.0, UnixTime(1304236800), nullptr, nullptr);
  writer.BeginTrack(u"long");
  for (int i = 0; i < 8000; ++i)
    writer.AddTrackPoint(40.0 + i * 1e-6, 9.0, 100.0 + i, UnixTime(1304236800 + i), nullptr, u"words", 0);
  writer.EndTrack();
}

// A streamed document is the same file as one kept until SaveAs; the file at the path stays as it
// was until SaveAs, and only the replacement beside it grows meanwhile.
TEST_F(GpxWriterTest, StreamedDocumentIsTheSameFile) {
  const std::filesystem::path kept = tempPath() / "kept.gpx";
  const std::filesystem::path streamed = tempPath() / "streamed.gpx";
  // The old content makes it visible whether streaming touches the target before SaveAs.
  temp().writeFile("streamed.gpx", "old");
  vrkGPXWriter_C keptWriter;
  AddLongTrack(keptWriter);
  ASSERT_TRUE(keptWriter.SaveAs(kept.u16string().c_str()));

  vrkGPXWriter_C writer;
  ASSERT_TRUE(writer.StreamTo(streamed.u16string().c_str()));
  AddLongTrack(writer);
  EXPECT_EQ(testsupport::TempDir::readFile(streamed), "old");
  // The replacement has to exceed one stream block before SaveAs, which shows that data reaches
  // the disk while points are being added.
  EXPECT_GT(std::filesystem::file_size(ReplacementFileOf(streamed)), vrkGPXWriter_C::kStreamBytes);
  ASSERT_TRUE(writer.SaveAs(streamed.u16string().c_str()));
  EXPECT_FALSE(std::filesystem::exists(ReplacementFileOf(streamed)));
  EXPECT_EQ(WithoutMetadata(testsupport::TempDir::readFile(streamed)),
            WithoutMetadata(testsupport::TempDir::readFile(kept)));
  EXPECT_EQ(ValidateWithSchema(kSchema, streamed.string()).exitCode, 0);
}

// A stream that cannot begin, a save to another path and a writer never saved leave no file and
// the target as it was.
TEST_F(GpxWriterTest, StreamThatIsNotSavedLeavesNothing) {
  const std::filesystem::path missing = tempPath() / "missing" / "out.gpx";
  vrkGPXWriter_C refused;
  EXPECT_FALSE(refused.StreamTo(missing.u16string().c_str()));
  // After a refused StreamTo the writer must not fall back to an ordinary save; SaveResult then
  // names the path and holds an error.
  EXPECT_FALSE(refused.SaveAs(missing.u16string().c_str()));
  EXPECT_EQ(refused.SaveResult().file, missing);
  EXPECT_TRUE(refused.SaveResult().error);

  const std::filesystem::path target = tempPath() / "out.gpx";
  temp().writeFile("out.gpx", "old");
  {
    // The inner blocks destroy both writers before the final checks, because the replacement file
    // is expected to be gone once they no longer exist.
    vrkGPXWriter_C elsewhere;
    ASSERT_TRUE(elsewhere.StreamTo(target.u16string().c_str()));
    AddLongTrack(elsewhere);
    EXPECT_FALSE(elsewhere.SaveAs((tempPath() / "other.gpx").u16string().c_str()));
    EXPECT_FALSE(std::filesystem::exists(tempPath() / "other.gpx"));
  }
  {
    vrkGPXWriter_C unsaved;
    ASSERT_TRUE(unsaved.StreamTo(target.u16string().c_str()));
    AddLongTrack(unsaved);
  }
  EXPECT_EQ(testsupport::TempDir::readFile(target), "old");
  EXPECT_FALSE(std::filesystem::exists(ReplacementFileOf(target)));
}

}  // namespace
