// Points of the outside sample files, read by gpsbabel, written again by our writers and read
// back by gpsbabel: the same points must come out.

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "OutsideTools.h"
#include "TempDir.h"
#include "utFileTime.h"
#include "utUtf8Text.h"
#include "vrkKMLWriter.h"
#include "vrkNMEAWriter.h"

namespace {

// One sample file and the way it travels: gpsbabel reads it in the given format, our writer named
// by writeAs writes it, and gpsbabel reads the result with the same format and selection.
struct Case {
  const char* file;
  const char* format;
  const char* selection;  // gpsbabel's "-w" or "-t"
  const char* writeAs;    // "nmea", "kml points" or "kml line"
};

// An empty cell counts as 0, so a point without altitude or course can still be handed to a
// writer. Text that is not a number makes std::stod throw.
double Number(const UnicsvTable& table, size_t row, const char* column) {
  const std::string cell = table.Cell(row, column);
  return cell.empty() ? 0.0 : std::stod(cell);
}

// "2004/08/07" and "03:29:08.379" as a file time; false when either is missing.
bool TimeOf(const UnicsvTable& table, size_t row, utFileTime_C& out) {
  int year, month, day, hour, minute;
  double seconds;
  // The seconds are read as a double to keep their fraction.
  if (std::sscanf(table.Cell(row, "Date").c_str(), "%d/%d/%d", &year, &month, &day) != 3 ||
      std::sscanf(table.Cell(row, "Time").c_str(), "%d:%d:%lf", &hour, &minute, &seconds) != 3) {
    return false;
  }
  std::tm parts{};
  // std::tm counts years from 1900 and months from 0: 2004/08 becomes 104 and 7.
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  const int whole = static_cast<int>(seconds);
  parts.tm_sec = whole;
  // timegm takes the parts as UTC, so the result does not depend on the time zone of the machine.
  // Adding 0.5 rounds the milliseconds: 8.379 s leaves about 0.379, which might otherwise be cut
  // to 378.
  out.SetFromUnix(timegm(&parts), static_cast<int32_t>((seconds - whole) * 1000 + 0.5));
  return true;
}

class FixtureRoundTripTest : public testsupport::TempDirTest {};

TEST_F(FixtureRoundTripTest, OutsidePointsComeBackUnchanged) {
  const Case cases[] = {
      {"nmea/sample.nmea", "nmea", "-t", "nmea"},
      {"kml/google_ext.kml", "kml", "-t", "kml line"},
      {"kml/gpx_garmin_extensions-kml_track.kml", "kml", "-t", "kml line"},
      {"kml/gpx_garmin_extensions-kml_track.kml", "kml", "-w", "kml points"},
      {"kml/kml-points.kml", "kml", "-w", "kml points"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.file) + " as " + c.writeAs;
    const std::string source = testsupport::testData(c.file).string();
    // The first letter of writeAs tells NMEA from KML, here and in the checks below. The cases
    // share these file names; each table is already parsed when the next case overwrites its file.
    const std::string ours =
        (tempPath() / (std::string("ours.") + (c.writeAs[0] == 'n' ? "nmea" : "kml"))).string();
    const UnicsvTable original =
        ParseUnicsv(GpsbabelToUnicsv(c.selection, c.format, source, (tempPath() / "in.csv").string()).output);
    // Keeps a failed or empty read from passing, since the loops below would then have nothing to
    // compare.
    ASSERT_GT(original.rows.size(), 3u) << name;

    if (std::string(c.writeAs) == "nmea") {
      vrkNMEAWriter_C writer;
      for (size_t i = 0; i < original.rows.size(); ++i) {
        utFileTime_C time;
        ASSERT_TRUE(TimeOf(original, i, time)) << name << " row " << i;
        // The factor 3.6 turns metres per second into kilometres per hour.
        ASSERT_TRUE(writer.WriteSentence(Number(original, i, "Latitude"), Number(original, i, "Longitude"),
                                         Number(original, i, "Altitude"), Number(original, i, "Speed") * 3.6,
                                         Number(original, i, "Course"), time.high, time.low))
            << name;
      }
      ASSERT_TRUE(writer.SaveAs(utFromUtf8(ours).c_str())) << name;
    } else {
      vrkKMLWriter_C writer;
      const bool line = std::string(c.writeAs) == "kml line";
      // A line has to be opened before its first coordinate and closed before SaveAs; placemarks
      // stand alone and need neither.
      if (line) writer.BeginLineString(u"track", nullptr, nullptr);
      for (size_t i = 0; i < original.rows.size(); ++i) {
        const double lon = Number(original, i, "Longitude");
        const double lat = Number(original, i, "Latitude");
        const double alt = Number(original, i, "Altitude");
        if (line) {
          writer.AddCoordinate(lon, lat, alt);
        } else {
          writer.AddPlacemark(utFromUtf8(original.Cell(i, "Name")).c_str(), nullptr,
                              utFromUtf8(original.Cell(i, "Description")).c_str(), lon, lat, alt, 6000, 45,
                              0);
        }
      }
      if (line) writer.EndLineString();
      ASSERT_TRUE(writer.SaveAs(utFromUtf8(ours).c_str())) << name;
      // gpsbabel may read KML that is not quite valid, so the file is also held against the KML
      // 2.2 schema.
      EXPECT_EQ(ValidateWithSchema(testsupport::testData("schema/ogckml22.xsd").string(), ours).exitCode, 0)
          << name;
    }

    const UnicsvTable back =
        ParseUnicsv(GpsbabelToUnicsv(c.selection, c.format, ours, (tempPath() / "back.csv").string()).output);
    // Stops here on a lost or added point, as the loop below uses one row number for both tables.
    ASSERT_EQ(back.rows.size(), original.rows.size()) << name;
    // NMEA keeps ten-thousandths of a minute, KML six decimals of a degree.
    const double tolerance = c.writeAs[0] == 'n' ? 2e-6 : 1e-6;
    for (size_t i = 0; i < back.rows.size(); ++i) {
      EXPECT_NEAR(Number(back, i, "Latitude"), Number(original, i, "Latitude"), tolerance)
          << name << " row " << i;
      EXPECT_NEAR(Number(back, i, "Longitude"), Number(original, i, "Longitude"), tolerance)
          << name << " row " << i;
      EXPECT_NEAR(Number(back, i, "Altitude"), Number(original, i, "Altitude"), 0.05) << name << " row " << i;
      EXPECT_EQ(back.Cell(i, "Name"), original.Cell(i, "Name")) << name << " row " << i;
      EXPECT_EQ(back.Cell(i, "Description"), original.Cell(i, "Description")) << name << " row " << i;
      if (c.writeAs[0] == 'n') {
        // The times are unsigned, so the smaller is taken from the larger to avoid a wrap. The
        // limit of 50000 ticks is 5 ms, half of a hundredth: 08.379 written as 08.38 is off by
        // 10000.
        utFileTime_C a, b;
        ASSERT_TRUE(TimeOf(back, i, b) && TimeOf(original, i, a)) << name << " row " << i;
        // Hundredths of a second in NMEA.
        EXPECT_LE(a.Value() > b.Value() ? a.Value() - b.Value() : b.Value() - a.Value(), 50000u)
            << name << " row " << i;
      }
    }
  }
}

}  // namespace
