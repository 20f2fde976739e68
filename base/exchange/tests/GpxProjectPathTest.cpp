// The user's path of a GPX file through a project on disk: import into a new project, save, close,
// reopen, export of every line and POI. The saved rows and the exported file are pinned byte for
// byte (the export's own time in its metadata aside), for the import of the whole file into log
// points built at once and for the import block by block.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ImportGpxTracks.h"
#include "ImportXmlTrackFile.h"
#include "LoggerResult.h"
#include "LoggerTrackBuilding.h"
#include "LongGpxTrack.h"
#include "TempDir.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"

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

enum class Import { kWholeList, kBlocks };

// The file's points through ImportXmlTrackFile and ImportLoggerTracks, or through ImportGpxTracks.
int32_t ImportInto(Import how, vrkProject_C& project, const vrkType_C* lineType,
                   const std::filesystem::path& input, LoggerProgress& progress,
                   utList_C<vrkLine_C*>& lines) {
  if (how == Import::kBlocks)
    return ImportGpxTracks(project, lineType, input.u16string().c_str(), 0, progress, lines);
  LogPointList points(false);
  const int32_t read = ImportXmlTrackFile(input.u16string().c_str(), points, 0, nullptr);
  return read != TrackImportResult::kOk ? read : ImportLoggerTracks(project, lineType, points, lines);
}

// The progress reports of an import; cancels at the report cancelAt (counted from 1).
struct Reports {
  std::vector<int> percents;
  size_t cancelAt = 0;
  static bool Take(int percent, void* userData, int stage, ...) {
    auto* reports = static_cast<Reports*>(userData);
    EXPECT_EQ(stage, LoggerStage::kCreatingLine);
    reports->percents.push_back(percent);
    return reports->percents.size() != reports->cancelAt;
  }
};

class GpxProjectPathTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(NewProject()); }

  // A new project in a new file, with its line type.
  void NewProject() {
    project_.reset();
    std::filesystem::remove(Database());
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(Database().u16string().c_str()));
    lineType_ = project_->GetStore()->CreateType(kVrkTypeD, u"track", u"i", nullptr, 11);
    ASSERT_NE(lineType_, nullptr);
  }

  // The file's way through the new project; a failure when a step fails.
  void RunPath(Import how, const std::filesystem::path& input) {
    const std::u16string database = Database().u16string();
    LoggerProgress progress;
    utList_C<vrkLine_C*> lines;
    ASSERT_EQ(ImportInto(how, *project_, lineType_, input, progress, lines), LoggerResult::kOk);
    ASSERT_TRUE(project_->Save());
    project_.reset();
    rows_ = DumpRows(Database());
    ASSERT_FALSE(rows_.empty());

    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(database.c_str()));
    utList_C<vrkLine_C*> all;
    utList_C<vrkPOI_C*> pois;
    project_->GetLines(all, nullptr, true);
    project_->GetPOIs(pois, nullptr, duGeoRect_C());
    const auto output = tempPath() / "out.gpx";
    ASSERT_TRUE(vrkProjectExporter_C(*project_).ExportGPX(output.u16string().c_str(), all, pois, nullptr,
                                                          nullptr, false, false, 0));
    exported_ = WithoutExportTime(testsupport::TempDir::readFile(output));
  }
  std::filesystem::path Database() const { return tempPath() / "project.db"; }
  // Lines and POIs of the project.
  int32_t Objects() {
    utList_C<vrkLine_C*> lines;
    utList_C<vrkPOI_C*> pois;
    return project_->GetLines(lines, nullptr, true) + project_->GetPOIs(pois, nullptr, duGeoRect_C());
  }

  std::unique_ptr<vrkProject_C> project_;
  const vrkType_C* lineType_ = nullptr;
  std::string rows_;
  std::string exported_;
};

// Two tracks (the first of two segments, with a named point, an untimed point, a point too fast
// to keep and Garmin's extensions) and two waypoints around them.
TEST_F(GpxProjectPathTest, SavedRowsAndExportAreAsPinned) {
  for (const Import how : {Import::kWholeList, Import::kBlocks}) {
    SCOPED_TRACE(how == Import::kBlocks ? "blocks" : "whole list");
    ASSERT_NO_FATAL_FAILURE(NewProject());
    ASSERT_NO_FATAL_FAILURE(RunPath(how, testsupport::testData("gpx/project-path.gpx")));
    EXPECT_EQ(rows_, testsupport::TempDir::readFile(testsupport::testData("gpx/project-path.rows.txt")));
    EXPECT_EQ(exported_,
              testsupport::TempDir::readFile(testsupport::testData("gpx/project-path.export.gpx")));
  }
}

// A file of 10,000 points, more than two blocks of the import, with and without Garmin's
// extensions, and a name of its trk that comes after its points.
TEST_F(GpxProjectPathTest, LongTrackIsAsPinned) {
  struct Case {
    bool extensions;
    uint64_t rows;
    uint64_t exported;
  };
  const Case cases[] = {
      {true, 11905495117883835692u, 4686120791390574791u},
      {false, 3551377286397397890u, 12258237880937522847u},
  };
  for (const Case& c : cases) {
    const std::string inOrder = LongGpxTrack(10000, c.extensions);
    std::string late = inOrder;
    late.replace(late.find("<trk><name>Ride</name>"), 22, "<trk>");
    late.replace(late.find("</trkseg></trk>"), 15, "</trkseg><name>Ride</name></trk>");
    for (const Import how : {Import::kWholeList, Import::kBlocks}) {
      for (const std::string* text : {&inOrder, static_cast<const std::string*>(&late)}) {
        SCOPED_TRACE(std::string(c.extensions ? "extensions, " : "plain, ") +
                     (how == Import::kBlocks ? "blocks" : "whole list") + (text == &late ? ", late name" : ""));
        ASSERT_NO_FATAL_FAILURE(NewProject());
        ASSERT_NO_FATAL_FAILURE(RunPath(how, temp().writeFile("in.gpx", *text)));
        EXPECT_EQ(Fingerprint(rows_), c.rows);
        EXPECT_EQ(Fingerprint(exported_), c.exported);
      }
    }
  }
}

// The import reports the share of the file read after each block, below its target; a cancel
// stops it, and it leaves no line or placemark of the file behind.
TEST_F(GpxProjectPathTest, BlockImportReportsProgressAndCancels) {
  std::string text = LongGpxTrack(3 * kGpxImportBlockPoints);
  text.insert(text.find("<trk>"), "<wpt lat=\"46.5\" lon=\"7.25\"><name>Hut</name></wpt>\n");
  const auto input = temp().writeFile("in.gpx", text);
  Reports reports;
  LoggerProgress progress(&Reports::Take, &reports, 10, 50);
  utList_C<vrkLine_C*> lines;
  ASSERT_EQ(ImportGpxTracks(*project_, lineType_, input.u16string().c_str(), 0, progress, lines),
            LoggerResult::kOk);
  ASSERT_EQ(reports.percents.size(), 4u);
  for (size_t i = 1; i < reports.percents.size(); ++i)
    EXPECT_GE(reports.percents[i], reports.percents[i - 1]);
  EXPECT_GT(reports.percents.front(), 10);
  EXPECT_LT(reports.percents.front(), 49);
  EXPECT_EQ(reports.percents.back(), 49);
  EXPECT_EQ(lines.GetCount(), 1);
  EXPECT_EQ(Objects(), 2);

  lines.RemoveAll();
  ASSERT_NO_FATAL_FAILURE(NewProject());
  Reports cancelling;
  cancelling.cancelAt = 2;
  LoggerProgress cancelled(&Reports::Take, &cancelling, 0, 100);
  EXPECT_EQ(ImportGpxTracks(*project_, lineType_, input.u16string().c_str(), 0, cancelled, lines),
            LoggerResult::kCancelled);
  EXPECT_EQ(cancelling.percents.size(), 2u);
  EXPECT_TRUE(lines.IsEmpty());
  EXPECT_EQ(Objects(), 0);
}

// The file is read ahead of the blocks taken: a cancel at the first block, with more blocks read
// and waiting than are let wait, ends the read and leaves nothing.
TEST_F(GpxProjectPathTest, CancelStopsTheReadAhead) {
  const auto input = temp().writeFile("in.gpx", LongGpxTrack(12 * kGpxImportBlockPoints, false));
  Reports cancelling;
  cancelling.cancelAt = 1;
  LoggerProgress cancelled(&Reports::Take, &cancelling, 0, 100);
  utList_C<vrkLine_C*> lines;
  EXPECT_EQ(ImportGpxTracks(*project_, lineType_, input.u16string().c_str(), 0, cancelled, lines),
            LoggerResult::kCancelled);
  EXPECT_EQ(cancelling.percents.size(), 1u);
  EXPECT_TRUE(lines.IsEmpty());
  EXPECT_EQ(Objects(), 0);
}

// A file broken after its first blocks: the read fails as the whole-list import does, and the points
// taken before the fault are gone again.
TEST_F(GpxProjectPathTest, BrokenFileLeavesNothing) {
  std::string text = LongGpxTrack(2 * kGpxImportBlockPoints + 10);
  text.resize(text.size() - 30);
  text += "<trkpt lat=\"1\" lon=\"2\"></trk>";
  const auto input = temp().writeFile("in.gpx", text);
  utList_C<vrkLine_C*> lines;
  for (const Import how : {Import::kWholeList, Import::kBlocks}) {
    LoggerProgress progress;
    EXPECT_EQ(ImportInto(how, *project_, lineType_, input, progress, lines), TrackImportResult::kUnreadable);
    EXPECT_TRUE(lines.IsEmpty());
    EXPECT_EQ(Objects(), 0);
  }
}

}  // namespace
