// The user's path of a GPX file through a project on disk: import into a new project, save, close,
// reopen, export of every line and POI. The saved rows and the exported file are pinned byte for
// byte (the export's own time in its metadata aside).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "ImportXmlTrackFile.h"
#include "LoggerResult.h"
#include "LoggerTrackBuilding.h"
#include "TempDir.h"
#include "vrkObjStore.h"
#include "vrkProject.h"

namespace {

// Every row of every table of the database, tables by name, rows by rowid, one typed value after
// the other; empty when the file cannot be read.
std::string DumpRows(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* tables = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &tables,
                     nullptr);
  while (tables && sqlite3_step(tables) == SQLITE_ROW) {
    const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
    out += "== " + table + "\n";
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &rows, nullptr);
    while (rows && sqlite3_step(rows) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(rows); ++column) {
        char number[40];
        switch (sqlite3_column_type(rows, column)) {
          case SQLITE_INTEGER:
            out += std::to_string(sqlite3_column_int64(rows, column));
            break;
          case SQLITE_FLOAT:
            std::snprintf(number, sizeof number, "%.17g", sqlite3_column_double(rows, column));
            out += number;
            break;
          case SQLITE_TEXT:
            out += '"';
            out += reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
            out += '"';
            break;
          case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(rows, column));
            out += "x'";
            for (int i = 0; i < sqlite3_column_bytes(rows, column); ++i) {
              std::snprintf(number, sizeof number, "%02x", bytes[i]);
              out += number;
            }
            out += '\'';
            break;
          }
          default:
            out += "null";
        }
        out += column + 1 < sqlite3_column_count(rows) ? "|" : "\n";
      }
    }
    sqlite3_finalize(rows);
  }
  sqlite3_finalize(tables);
  sqlite3_close(db);
  return out;
}

// The export with the time of its own making in the metadata cut out.
std::string WithoutExportTime(std::string gpx) {
  const size_t start = gpx.find("<metadata>");
  const size_t end = gpx.find("</metadata>");
  if (start != std::string::npos && end != std::string::npos && end > start) gpx.erase(start, end - start);
  return gpx;
}

// FNV-1a of the bytes, for texts too long to keep beside the test.
uint64_t Fingerprint(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ull;
  }
  return hash;
}

class GpxProjectPathTest : public testsupport::TempDirTest {
 protected:
  // The file's way through a new project; a failure when a step fails.
  void RunPath(const std::filesystem::path& input) {
    const std::u16string database = Database().u16string();
    auto project = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project->Open(database.c_str()));
    const vrkType_C* lineType = project->GetStore()->CreateType(kVrkTypeD, u"track", u"i", nullptr, 11);
    LogPointList points(false);
    ASSERT_EQ(ImportXmlTrackFile(input.u16string().c_str(), points, 0, nullptr), TrackImportResult::kOk);
    utList_C<vrkLine_C*> lines;
    ASSERT_EQ(ImportLoggerTracks(*project, lineType, points, lines), LoggerResult::kOk);
    ASSERT_TRUE(project->Save());
    project.reset();
    rows_ = DumpRows(Database());
    ASSERT_FALSE(rows_.empty());

    project = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project->Open(database.c_str()));
    utList_C<vrkLine_C*> all;
    utList_C<vrkPOI_C*> pois;
    project->GetLines(all, nullptr, true);
    project->GetPOIs(pois, nullptr, duGeoRect_C());
    const auto output = tempPath() / "out.gpx";
    ASSERT_TRUE(project->ExportGPX(output.u16string().c_str(), all, pois, nullptr, nullptr, false, false, 0));
    exported_ = WithoutExportTime(testsupport::TempDir::readFile(output));
  }
  std::filesystem::path Database() const { return tempPath() / "project.db"; }

  std::string rows_;
  std::string exported_;
};

// Two tracks (the first of two segments, with a named point, an untimed point, a point too fast
// to keep and Garmin's extensions) and two waypoints around them.
TEST_F(GpxProjectPathTest, SavedRowsAndExportAreAsPinned) {
  ASSERT_NO_FATAL_FAILURE(RunPath(testsupport::testData("gpx/project-path.gpx")));
  EXPECT_EQ(rows_, testsupport::TempDir::readFile(testsupport::testData("gpx/project-path.rows.txt")));
  EXPECT_EQ(exported_, testsupport::TempDir::readFile(testsupport::testData("gpx/project-path.export.gpx")));
}

// A file of 10,000 points, more than any block the path takes at once.
TEST_F(GpxProjectPathTest, LongTrackIsAsPinned) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n"
      "<trk><name>Ride</name><trkseg>\n";
  for (int i = 0; i < 10000; ++i) {
    char point[320];
    std::snprintf(point, sizeof point,
                  "<trkpt lat=\"%.9f\" lon=\"%.9f\"><ele>%.3f</ele><time>2011-05-01T%02d:%02d:%02dZ</time>"
                  "<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>%d</gpxtpx:hr>"
                  "</gpxtpx:TrackPointExtension></extensions></trkpt>\n",
                  47.0 + i * 1e-5, 8.0 + (i % 700) * 1e-4, 400.0 + (i % 300) * 0.25, 8 + i / 3600,
                  i / 60 % 60, i % 60, 90 + i % 80);
    text += point;
  }
  text += "</trkseg></trk>\n</gpx>\n";
  ASSERT_NO_FATAL_FAILURE(RunPath(temp().writeFile("in.gpx", text)));
  EXPECT_EQ(Fingerprint(rows_), 11905495117883835692u);
  EXPECT_EQ(Fingerprint(exported_), 17910331446007425567u);
}

}  // namespace
