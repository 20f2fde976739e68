/*
 * Checks the reading of GPX files into log points, from single helpers up to whole files. The time
 * parser and the test for UTC creators are tried on tables of cases; documents built in memory go
 * through a temporary file into a LogPointList, whose points are then compared field by field.
 * Other tests read back what the project's own GPX writer saves, and compare sample files with
 * what gpsbabel reads from them. Failed imports must leave the list as it was, and the last test
 * reads through a sink instead of a list to count the routes left out.
 */
#include "ImportXmlTrackFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "OutsideTools.h"
#include "TempDir.h"
#include "vrkGPXWriter.h"

namespace {

// The time cases are written as this midnight plus hours, so that the shift each one expects can
// be read off.
constexpr int64_t k20110501 = 1304208000;  // 2011-05-01 00:00:00 UTC

// The root declares the gpxtpx prefix, so bodies may use gpxtpx elements and stay well-formed.
// Creator and body go in unescaped: a caller must pass text that is already valid XML there.
std::string GpxDocument(const std::string& creator, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"" + creator +
         "\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
         "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n" +
         body + "\n</gpx>\n";
}

// The layout is that of a unicsv date cell, a space and a time cell, so the result can be compared
// with gpsbabel's output as text.
std::string UtcText(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &parts);
  return text;
}

// A null text becomes an empty one, so a field that was never set fails a comparison instead of
// crashing it. Where null itself is expected, a test must look at the pointer.
std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

// Import writes each document under the same name, so in a loop a case replaces the file of the
// case before it.
class TrackImportTest : public testsupport::TempDirTest {
 protected:
  // Imports a document written to the temporary folder; the result code.
  int32_t Import(const std::string& bytes, LogPointList& points, int32_t offsetHours = 0,
                 int32_t* utc = nullptr) {
    const auto path = temp().writeFile("in.gpx", bytes);
    return ImportXmlTrackFile(path.u16string().c_str(), points, offsetHours, utc);
  }
};

// The offset is subtracted from a time that ends in Z or has no zone: 08:00 with offset 8 gives
// midnight. A zone written in the text wins over the offset: 08:00+02:00 with offset 5 gives
// 06:00, and 08:00-01:30 gives 09:30.
TEST(ParseGpxTime, Forms) {
  struct Case {
    const char16_t* text;
    int32_t offsetHours;
    // Seconds since 1970, where 0 stands for a text that is no usable time. Times before 1970 are
    // negative and valid, as the case with -1 shows, so a caller must test for 0 and not for a
    // value below 1.
    int64_t expected;
  };
  // Besides the plain forms, the cases hold the edges: days that a month or year lacks (1900 has
  // no 29 February, 2000 has one), missing seconds or minutes, a date without a time, and trailing
  // text. A leap second is accepted but counts as the second before it: 23:59:60 at the end of
  // 2016 gives 1483228799, one less than the first second of 2017. A second of 61 is refused.
  const Case cases[] = {
      {u"2011-05-01T08:00:00Z", 8, k20110501},
      {u"2011-05-01T08:00:00Z", 0, k20110501 + 8 * 3600},
      {u" 2011-05-01T08:00:00.750Z\n", 0, k20110501 + 8 * 3600},
      {u"2011-05-01T08:00:00", 0, k20110501 + 8 * 3600},
      {u"2011-05-01T08:00:00+02:00", 5, k20110501 + 6 * 3600},
      {u"2011-05-01T08:00:00-01:30", 5, k20110501 + 9 * 3600 + 1800},
      {u"2012-02-29T00:00:00Z", 0, 1330473600},
      {u"1969-12-31T23:59:59Z", 0, -1},
      {u"1600-12-31T23:59:59Z", 0, 0},
      {u"2011-05-01", 0, 0},
      {u"2011-13-01T08:00:00Z", 0, 0},
      {u"2011-05-01T24:00:00Z", 0, 0},
      {u"2024-02-31T00:00:00Z", 0, 0},
      {u"2023-02-29T12:00:00Z", 0, 0},
      {u"2024-02-29T12:00:00Z", 0, 1709208000},
      {u"1900-02-29T00:00:00Z", 0, 0},
      {u"2000-02-29T00:00:00Z", 0, 951782400},
      {u"2024-04-31T00:00:00Z", 0, 0},
      {u"2024-04-30T00:00:00Z", 0, 1714435200},
      {u"2024-12-32T00:00:00Z", 0, 0},
      {u"2024-00-10T00:00:00Z", 0, 0},
      {u"2024-01-00T00:00:00Z", 0, 0},
      {u"2024-01-10T23:60:00Z", 0, 0},
      {u"2016-12-31T23:59:60Z", 0, 1483228799},
      {u"2016-12-31T23:59:61Z", 0, 0},
      {u"2011-05-01T08:30Z", 0, k20110501 + 8 * 3600 + 1800},
      {u"2011-05-01T08Z", 2, k20110501 + 6 * 3600},
      {u"2011-05-01T08:30+01:00", 0, k20110501 + 7 * 3600 + 1800},
      {u"2011-05-01T08:Z", 0, 0},
      {u"2011-05T08:00:00Z", 0, 0},
      {u"2011T08:00:00Z", 0, 0},
      {u"2011-05-01T08:00:00Zjunk", 0, 0},
      {u"", 0, 0},
      {nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseGpxTime(c.text, c.offsetHours), c.expected)
        << std::string(Text(c.text).begin(), Text(c.text).end()) << " offset " << c.offsetHours;
  }
}

// The answer comes from the creator attribute and the link text, which may be null. The project's
// own name counts as UTC only with the utc suffix; alone, or with the local suffix, it does not.
TEST(IsUtcGpxFile, Creators) {
  const std::u16string ours = vrkGPXWriter_C::kCreatorName;
  struct Case {
    std::u16string creator;
    const char16_t* link;
    bool utc;
  };
  // The blanks and the line break around the Garmin text show that the link is compared without
  // its surrounding white space.
  const Case cases[] = {
      {ours + u" utc", nullptr, true},
      {ours + u" local", nullptr, false},
      {ours, nullptr, false},
      {u"SportTracks 3.1", nullptr, true},
      {u"GPSBabel - https://www.gpsbabel.org", nullptr, false},
      {u"Garmin Connect", u"  Garmin International\n", true},
      {u"", u"Someone Else", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsUtcGpxFile(c.creator.c_str(), c.link), c.utc)
        << std::string(c.creator.begin(), c.creator.end());
}

// The import must return the time base it found and also apply it: with an offset of 8, a time of
// 08:00 stays 08:00 in a UTC file and becomes 00:00 in a local one.
TEST_F(TrackImportTest, TimeBaseFollowsTheCreator) {
  // Narrows the first 22 units of the creator name to char. The count is written out here and does
  // not follow the name if its length changes.
  const std::string ours(vrkGPXWriter_C::kCreatorName, vrkGPXWriter_C::kCreatorName + 22);
  const std::string point =
      "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><time>2011-05-01T08:00:00Z</time></trkpt></trkseg></trk>";
  const std::string garminLink =
      "<metadata><link href=\"http://www.garmin.com\"><text>Garmin International</text></link></metadata>";
  struct Case {
    const char* name;
    std::string document;
    int32_t utc;
  };
  // The last case places the metadata after a waypoint. By then the link no longer makes the file
  // UTC, so the order of the root's children matters.
  const Case cases[] = {
      {"ours utc", GpxDocument(ours + " utc", point), 1},
      {"ours local", GpxDocument(ours + " local", point), 0},
      {"garmin link", GpxDocument("eTrex", garminLink + point), 1},
      {"garmin link not first", GpxDocument("eTrex", "<wpt lat=\"0\" lon=\"0\"/>" + garminLink + point), 0},
  };
  for (const Case& c : cases) {
    LogPointList points(false);
    // Neither 0 nor 1, so a result that the import did not write is noticed.
    int32_t utc = -1;
    ASSERT_EQ(Import(c.document, points, 8, &utc), TrackImportResult::kOk) << c.name;
    EXPECT_EQ(utc, c.utc) << c.name;
    // The last point is the timed one in each case; in the last case an untimed waypoint comes
    // before it.
    const LogPoint* last = points.GetAt(points.GetCount() - 1);
    ASSERT_NE(last, nullptr) << c.name;
    EXPECT_EQ(last->time, c.utc ? k20110501 + 8 * 3600 : k20110501) << c.name;
  }
}

TEST_F(TrackImportTest, ElementsBecomePointFields) {
  // Each fragment stands for one rule. Points out of range or with a latitude that is no number
  // are dropped, and so is a track point whose unused element is 1. The waypoint with the same
  // mark is kept, and unused 0 keeps a track point.
  const std::string body =
      "<wpt lat=\"10.5\" lon=\"-20.25\"><ele>12</ele><name>Camp</name><desc>by the lake</desc>"
      "<extensions><extType>Tent</extType><unused>1</unused></extensions></wpt>"
      "<trk><name>Run &amp; fun</name><SportMode>Running</SportMode>"
      "<trkseg><trkpt lat=\"1\" lon=\"2\"><ele>100.5</ele><time>2011-05-01T00:00:00Z</time><speed>5</speed>"
      "<temp>21.5</temp><bpm>130</bpm><rpm>88</rpm></trkpt></trkseg>"
      "<trkseg><trkpt lat=\"1.5\" lon=\"2.5\"><name>Peak</name>"
      "<extensions><action>pause</action><gpxtpx:TrackPointExtension><gpxtpx:hr>142</gpxtpx:hr>"
      "<gpxtpx:cad>90</gpxtpx:cad><gpxtpx:atemp>18</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions>"
      "</trkpt>"
      "<trkpt lat=\"91\" lon=\"2\"/><trkpt lat=\"1\" lon=\"-180.5\"/><trkpt lat=\"x\" lon=\"2\"/>"
      "<trkpt lat=\"3\" lon=\"4\"><extensions><unused>1</unused></extensions></trkpt>"
      "<trkpt lat=\"-90\" lon=\"180\"><ele>1e300</ele><speed>nan</speed><bpm>-1e40</bpm>"
      "<extensions><unused>0</unused><action>Pause</action></extensions></trkpt>"
      "</trkseg></trk>"
      "<trk><name>Empty</name><SportMode>Walking</SportMode></trk>"
      "<trk><SportMode>Vehicle</SportMode><trkseg><trkpt lat=\"5\" lon=\"6\"/></trkseg></trk>"
      "<trk><SportMode>running</SportMode><trkseg><trkpt lat=\"7\" lon=\"8\"/></trkseg></trk>";
  LogPointList points(false);
  ASSERT_EQ(Import(GpxDocument("test", body), points), TrackImportResult::kOk);
  // The waypoint, the first point, Peak, the corner at -90/180 and one point from each of the last
  // two tracks. The other four trkpt elements are dropped, and the track named Empty has none.
  ASSERT_EQ(points.GetCount(), 6);

  const LogPoint& camp = *points.GetAt(0);
  EXPECT_EQ(camp.kind, LogPoint::kMarkerOnly);
  EXPECT_EQ(camp.trackStart, 0);
  EXPECT_EQ(camp.time, 0) << "a waypoint without time stays untimed";
  EXPECT_DOUBLE_EQ(camp.latitude, 10.5);
  EXPECT_DOUBLE_EQ(camp.longitude, -20.25);
  EXPECT_FLOAT_EQ(camp.height, 12.0f);
  EXPECT_EQ(Text(camp.name), u"Camp");
  EXPECT_EQ(Text(camp.description), u"by the lake");
  EXPECT_EQ(Text(camp.extensionType), u"Tent");

  const LogPoint& first = *points.GetAt(1);
  EXPECT_EQ(first.kind, LogPoint::kTrackPoint);
  // The sport mode is stored as the code that marks the start of a track: Running gives 3 here,
  // Vehicle 5 further down. Points inside a track have 0.
  EXPECT_EQ(first.trackStart, 3);
  EXPECT_EQ(Text(first.trackName), u"Run & fun");
  EXPECT_EQ(first.time, k20110501);
  EXPECT_FLOAT_EQ(first.height, 100.5f);
  // GPX speeds are in metres per second and the point holds km/h: 5 * 3.6 = 18.
  EXPECT_FLOAT_EQ(first.speed, 18.0f);
  EXPECT_FLOAT_EQ(first.temperature, 21.5f);
  EXPECT_FLOAT_EQ(first.heartRate, 130.0f);
  EXPECT_FLOAT_EQ(first.cadence, 88.0f);

  const LogPoint& peak = *points.GetAt(2);
  // A name makes this track point a flagged one, while the unnamed point before it is a plain
  // track point.
  EXPECT_EQ(peak.kind, LogPoint::kFlaggedPoint);
  EXPECT_EQ(peak.trackStart, 0) << "a second trkseg continues the track";
  EXPECT_EQ(peak.time, 0) << "a point without time stays untimed";
  EXPECT_EQ(Text(peak.name), u"Peak");
  EXPECT_EQ(peak.pause, 1);
  // Heart rate, cadence and temperature come from Garmin's extension here; the first point has
  // them in bpm, rpm and temp elements. Both spellings must fill the same fields.
  EXPECT_FLOAT_EQ(peak.heartRate, 142.0f);
  EXPECT_FLOAT_EQ(peak.cadence, 90.0f);
  EXPECT_FLOAT_EQ(peak.temperature, 18.0f);

  // The limits themselves, -90 and 180, are valid coordinates. The action is Pause with a capital
  // letter, which is not taken as a pause.
  const LogPoint& corner = *points.GetAt(3);
  EXPECT_DOUBLE_EQ(corner.latitude, -90.0);
  EXPECT_DOUBLE_EQ(corner.longitude, 180.0);
  EXPECT_EQ(corner.pause, 0);
  EXPECT_FLOAT_EQ(corner.height, 0.0f) << "a height beyond a float is left alone";
  EXPECT_FLOAT_EQ(corner.speed, 0.0f) << "a value that is no number is left alone";
  EXPECT_FLOAT_EQ(corner.heartRate, 0.0f);

  EXPECT_EQ(points.GetAt(4)->trackStart, 5) << "the track without points left no code behind";
  // Null also shows that the name of the track without points was not carried over to the next
  // one.
  EXPECT_EQ(points.GetAt(4)->trackName, nullptr);
  EXPECT_EQ(points.GetAt(5)->trackStart, 1) << "sport modes are compared exactly";
}

// What the writer puts out comes back: times, heart rates, names, types and untimed points.
TEST_F(TrackImportTest, OwnFilesRoundTrip) {
  vrkGPXWriter_C writer;
  utFileTime_C time;
  time.SetFromUnix(k20110501 + 30, 0);
  // The name holds a CDATA end mark and markup, which break the file if the writer does not escape
  // them. The default time leaves the waypoint without one.
  writer.AddWayPoint(u"Caf\u00e9 ]]> <b>", 46.5, 7.25, 500.0, utFileTime_C(), u"d & d", u"Food & <drink>");
  writer.BeginTrack(u"Ride \U0001F6B2");
  writer.AddTrackPoint(46.5, 7.25, 510.25, time, nullptr, nullptr, 131);
  // No elevation, no time and a heart rate of 0: the point must come back untimed and with heart
  // rate 0, not be lost.
  writer.AddTrackPoint(46.501, 7.251, vrkGPXWriter_C::kNoElevation, utFileTime_C(), u"Top", u"view", 0);
  writer.EndTrack();
  const auto path = tempPath() / "ours.gpx";
  ASSERT_TRUE(writer.SaveAs(path.u16string().c_str()));

  LogPointList points(false);
  int32_t utc = 0;
  // An offset of 5 is passed on purpose. The writer's files count as UTC, so the times below must
  // come back unmoved.
  ASSERT_EQ(ImportXmlTrackFile(path.u16string().c_str(), points, 5, &utc), TrackImportResult::kOk);
  EXPECT_EQ(utc, 1);
  ASSERT_EQ(points.GetCount(), 3);
  const LogPoint& wpt = *points.GetAt(0);
  EXPECT_EQ(wpt.kind, LogPoint::kMarkerOnly);
  EXPECT_EQ(wpt.time, 0);
  EXPECT_EQ(Text(wpt.name), u"Caf\u00e9 ]]> <b>");
  EXPECT_EQ(Text(wpt.description), u"d & d");
  EXPECT_EQ(Text(wpt.extensionType), u"Food & <drink>");
  const LogPoint& a = *points.GetAt(1);
  EXPECT_EQ(a.trackStart, 1);
  EXPECT_EQ(Text(a.trackName), u"Ride \U0001F6B2");
  EXPECT_EQ(a.time, k20110501 + 30);
  EXPECT_FLOAT_EQ(a.heartRate, 131.0f);
  EXPECT_FLOAT_EQ(a.height, 510.25f);
  const LogPoint& b = *points.GetAt(2);
  EXPECT_EQ(b.kind, LogPoint::kFlaggedPoint);
  EXPECT_EQ(b.time, 0);
  EXPECT_FLOAT_EQ(b.heartRate, 0.0f);
  EXPECT_EQ(Text(b.description), u"view");
}

// The real files of other programs: every point gpsbabel reads, we read with the same values.
TEST_F(TrackImportTest, RealFilesMatchGpsbabel) {
  // The number of track starts expected in the file, counted over its points below.
  struct Case {
    const char* file;
    int tracks;
  };
  const Case cases[] = {
      {"gpx/bike_gpx.gpx", 1},
      {"gpx/garmin-edge-800-output.gpx", 1},
      {"gpx/gpx_subsecond-sample.gpx", 1},
      {"gpx/height.gpx", 1},
  };
  for (const Case& c : cases) {
    const std::string file = testsupport::testData(c.file).string();
    LogPointList points(false);
    int32_t utc = -1;
    ASSERT_EQ(ImportXmlTrackFile(std::filesystem::path(file).u16string().c_str(), points, 0, &utc),
              TrackImportResult::kOk)
        << c.file;
    EXPECT_EQ(utc, 0) << c.file;
    // gpsbabel is run twice, for tracks and for waypoints, because our list holds both kinds
    // together and is split by kind below.
    const UnicsvTable track =
        ParseUnicsv(GpsbabelToUnicsv("-t", "gpx", file, (tempPath() / "t.csv").string()).output);
    const UnicsvTable waypoints =
        ParseUnicsv(GpsbabelToUnicsv("-w", "gpx", file, (tempPath() / "w.csv").string()).output);
    std::vector<const LogPoint*> ourTrack, ourWaypoints;
    int starts = 0;
    for (int32_t i = 0; i < points.GetCount(); ++i) {
      const LogPoint* p = points.GetAt(i);
      (p->kind == LogPoint::kMarkerOnly ? ourWaypoints : ourTrack).push_back(p);
      if (p->trackStart != 0) ++starts;
    }
    EXPECT_EQ(starts, c.tracks) << c.file;
    // Without this, a gpsbabel run that gives no rows could match an import that finds nothing.
    ASSERT_GT(track.rows.size(), 0u) << c.file;
    ASSERT_EQ(ourTrack.size(), track.rows.size()) << c.file;
    ASSERT_EQ(ourWaypoints.size(), waypoints.rows.size()) << c.file;
    for (size_t i = 0; i < ourTrack.size(); ++i) {
      const LogPoint& p = *ourTrack[i];
      EXPECT_NEAR(p.latitude, std::stod(track.Cell(i, "Latitude")), 1e-6) << c.file << " point " << i;
      EXPECT_NEAR(p.longitude, std::stod(track.Cell(i, "Longitude")), 1e-6) << c.file << " point " << i;
      // A cell is empty where gpsbabel has no value; std::stod would throw on it. The tolerance, a
      // little over 0.05, allows for values rounded to one decimal.
      if (!track.Cell(i, "Altitude").empty()) {
        EXPECT_NEAR(p.height, std::stod(track.Cell(i, "Altitude")), 0.051) << c.file << " point " << i;
      }
      if (!track.Cell(i, "Speed").empty()) {
        // Back from km/h to the metres per second of the table, with room for rounding to two
        // decimals.
        EXPECT_NEAR(p.speed / 3.6, std::stod(track.Cell(i, "Speed")), 0.0051) << c.file << " point " << i;
      }
      if (!track.Cell(i, "Date").empty()) {
        // Only HH:MM:SS is compared, as the point's time is in whole seconds and a cell may carry
        // a fraction.
        EXPECT_EQ(UtcText(p.time), track.Cell(i, "Date") + " " + track.Cell(i, "Time").substr(0, 8))
            << c.file << " point " << i;
      }
    }
    for (size_t i = 0; i < ourWaypoints.size(); ++i) {
      EXPECT_NEAR(ourWaypoints[i]->latitude, std::stod(waypoints.Cell(i, "Latitude")), 1e-6) << c.file;
      const std::u16string name = Text(ourWaypoints[i]->name);
      // Takes each UTF-16 unit as one char, which gives the right text for ASCII names only.
      EXPECT_EQ(std::string(name.begin(), name.end()), waypoints.Cell(i, "Name")) << c.file;
    }
  }
}

// This file counts as local time, so the offset of 2 hours is taken off its times. Passing null
// for the time base is allowed.
TEST_F(TrackImportTest, LocalTimesMoveByTheOffset) {
  LogPointList points(false);
  ASSERT_EQ(
      ImportXmlTrackFile(testsupport::testData("gpx/height.gpx").u16string().c_str(), points, 2, nullptr),
      TrackImportResult::kOk);
  EXPECT_EQ(UtcText(points.GetAt(0)->time), "2008/07/29 04:53:26");
}

// An import either adds all its points or none. That includes files that fail after a good point
// has been read, such as the one with the overlong text.
TEST_F(TrackImportTest, BadFilesAddNothing) {
  const std::string point = "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>";
  struct Case {
    const char* name;
    std::string document;
    int32_t result;
  };
  // The 150 bytes of the short document end inside the root's start tag. An entity declared in the
  // file makes it unreadable even when it is well-formed XML, so no entity is expanded and no
  // outside file is read into a name. The overlong text is one unit past the limit.
  const Case cases[] = {
      {"not XML", "this is no XML", TrackImportResult::kUnreadable},
      {"empty", "", TrackImportResult::kUnreadable},
      {"cut short", GpxDocument("x", point).substr(0, 150), TrackImportResult::kUnreadable},
      {"not gpx", "<?xml version=\"1.0\"?><kml><trkpt lat=\"1\" lon=\"2\"/></kml>",
       TrackImportResult::kNotGpx},
      {"internal entity",
       "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY n \"Name\">]><gpx><wpt lat=\"1\" "
       "lon=\"2\"><name>&n;</name>"
       "</wpt></gpx>",
       TrackImportResult::kUnreadable},
      {"external entity",
       "<?xml version=\"1.0\"?>\n<!-- c -->\n<!DOCTYPE gpx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<gpx><wpt lat=\"1\" lon=\"2\"><name>&x;</name></wpt></gpx>",
       TrackImportResult::kUnreadable},
      {"undeclared entity", GpxDocument("x", "<wpt lat=\"1\" lon=\"2\"><name>&x;</name></wpt>"),
       TrackImportResult::kUnreadable},
      {"text beyond the limit",
       GpxDocument("x", point + "<wpt lat=\"1\" lon=\"2\"><desc>" + std::string(kMaxTrackTextUnits + 1, 'a') +
                            "</desc></wpt>"),
       TrackImportResult::kUnreadable},
  };
  for (const Case& c : cases) {
    // The second round starts with a point in the list, to tell an import that adds nothing from
    // one that clears the list.
    for (const bool prefilled : {false, true}) {
      LogPointList points(false);
      LogPoint kept;
      kept.latitude = 33.0;
      if (prefilled) points.Add(kept);
      EXPECT_EQ(Import(c.document, points), c.result) << c.name;
      ASSERT_EQ(points.GetCount(), prefilled ? 1 : 0) << c.name;
      if (prefilled) {
        EXPECT_DOUBLE_EQ(points.GetAt(0)->latitude, 33.0) << c.name;
      }
    }
  }
  // A missing file and a null path give the same result as a file that cannot be parsed.
  LogPointList points(false);
  EXPECT_EQ(ImportXmlTrackFile((tempPath() / "missing.gpx").u16string().c_str(), points, 0, nullptr),
            TrackImportResult::kUnreadable);
  EXPECT_EQ(ImportXmlTrackFile(nullptr, points, 0, nullptr), TrackImportResult::kUnreadable);
}

TEST_F(TrackImportTest, PointsFollowThoseAlreadyInTheList) {
  LogPointList points(false);
  LogPoint kept;
  kept.latitude = 33.0;
  points.Add(kept);
  ASSERT_EQ(Import(GpxDocument("x",
                               "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"3\" lon=\"4\"/>"
                               "</trkseg></trk>"),
                   points),
            TrackImportResult::kOk);
  ASSERT_EQ(points.GetCount(), 3);
  EXPECT_DOUBLE_EQ(points.GetAt(0)->latitude, 33.0);
  // The track start belongs to the first point read from the file, not to the first of the list.
  EXPECT_EQ(points.GetAt(1)->trackStart, 1);
  EXPECT_DOUBLE_EQ(points.GetAt(2)->latitude, 3.0);
}

// The same letter is written as two bytes in UTF-8 and as one unit in UTF-16, and both must give
// U+00E9. The UTF-16 document has no namespace on its root and is read all the same.
TEST_F(TrackImportTest, Utf16FilesAreRead) {
  const std::string utf8 = GpxDocument("x", "<wpt lat=\"1\" lon=\"2\"><name>\xC3\xA9</name></wpt>");
  std::string utf16 = "\xFF\xFE";
  for (const char16_t unit : std::u16string(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><gpx><wpt lat=\"1\" "
                                            u"lon=\"2\"><name>\u00e9</name></wpt></gpx>")) {
    // Low byte first, to match the byte order mark FF FE at the start.
    utf16 += static_cast<char>(unit & 0xFF);
    utf16 += static_cast<char>(unit >> 8);
  }
  for (const std::string& bytes : {utf8, utf16}) {
    LogPointList points(false);
    ASSERT_EQ(Import(bytes, points), TrackImportResult::kOk);
    ASSERT_EQ(points.GetCount(), 1);
    EXPECT_EQ(Text(points.GetAt(0)->name), u"\u00e9");
  }
}

// The sink hears of each route of the root that the read leaves out, as it reads the tracks.
TEST_F(TrackImportTest, TheSinkHearsOfTheRoutesLeftOut) {
  struct RouteCount final : GpxPointSink {
    int32_t TakePoints(const LogPointList& block, double) override {
      // Sums over the calls, so the count holds however the points are split into blocks.
      // Returning 0 lets the read go on.
      points += block.GetCount();
      return 0;
    }
    void NameTrack(const char16_t*) override {}
    void SkipRoute() override { ++routes; }
    int32_t points = 0;
    int32_t routes = 0;
  };
  const std::string track = "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>";
  const std::string route =
      "<rte><name>Loop</name><rtept lat=\"1\" lon=\"2\"/><rtept lat=\"3\" lon=\"4\"/></rte>";
  struct Case {
    const char* name;
    std::string body;
    int32_t routes;
  };
  // Only an rte directly below the root counts, with or without a prefix; the one inside a track's
  // extensions does not. The two routes have two rtept each, yet one point is expected in every
  // case, so route points must not reach the sink as points.
  const Case cases[] = {
      {"no route", track, 0},
      {"two routes", route + track + route, 2},
      {"a route with a prefix", "<gpxtpx:rte/>" + track, 1},
      {"an rte that is no route of the file",
       "<trk><extensions><rte/></extensions><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>", 0},
  };
  for (const Case& c : cases) {
    RouteCount sink;
    const auto path = temp().writeFile("routes.gpx", GpxDocument("x", c.body));
    ASSERT_EQ(ReadXmlTrackFile(path.u16string().c_str(), sink, 1, 0), TrackImportResult::kOk) << c.name;
    EXPECT_EQ(sink.points, 1) << c.name;
    EXPECT_EQ(sink.routes, c.routes) << c.name;
  }
}

}  // namespace
