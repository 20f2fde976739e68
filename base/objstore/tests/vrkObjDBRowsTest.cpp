// The rows a saved project holds after a fixed history of edits, compared with the rows recorded
// in tests/data/saved-rows.txt: every table of the file, every column with its stored type.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProjectFixture.h"
#include "vrkLineOps.h"
#include "vrkObjOps.h"
#include "vrkPOIOps.h"
#include "vrkTypeDef.h"
#include "vrkValueDef.h"
#include "vrkWayPointOps.h"

namespace {

// One line per row: "i:" integers, "r:" reals (17 digits), "t:" texts, "n" for NULL.
std::string DumpRows(const std::filesystem::path& file) {
  std::string out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
  const auto each = [&](const std::string& sql, const auto& row) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
      while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
    sqlite3_finalize(stmt);
  };
  each("PRAGMA encoding", [&](sqlite3_stmt* stmt) {
    out += std::string("encoding ") + reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) + "\n";
  });
  std::vector<std::string> tables;
  each("SELECT type, name, IFNULL(sql, '') FROM sqlite_master ORDER BY name", [&](sqlite3_stmt* stmt) {
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    out += type + " " + name + ": " + reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)) + "\n";
    if (type == "table") tables.push_back(name);
  });
  for (const std::string& table : tables) {
    out += "== " + table + "\n";
    each("SELECT * FROM " + table + " ORDER BY rowid", [&](sqlite3_stmt* stmt) {
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        char number[40];
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER:
            std::snprintf(number, sizeof number, "i:%lld", sqlite3_column_int64(stmt, c));
            out += number;
            break;
          case SQLITE_FLOAT:
            std::snprintf(number, sizeof number, "r:%.17g", sqlite3_column_double(stmt, c));
            out += number;
            break;
          case SQLITE_TEXT:
            out += std::string("t:") + reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            break;
          default:
            out += "n";
        }
        out += '|';
      }
      out += '\n';
    });
  }
  sqlite3_close(db);
  return out;
}

class vrkObjDBRowsTest : public ProjectFixture {
 protected:
  vrkWayPoint_C* Append(vrkLine_C* line, vrkWayPoint_C* after, int i, bool withLog) {
    vrkMeasures_S measures;
    measures.temperature = 20.0 + i * 0.25;
    measures.bpm = 100 + i;
    const duCoordinate_C at(8.0 + i * 1e-4, 47.0 + i * 3e-5, 400.0 + i);
    if (!withLog)
      return InsertWayPointAfter(project_.get(), line, duPoint_C(-1, -1), at, nullptr, after, i, i % 3 == 0,
                                 measures);
    vrkLogValues_S log;
    log.timeHigh = 30000000;
    log.timeLow = 1000u * static_cast<uint32_t>(i);
    log.speed = 1.5 * i;
    return InsertWayPointWithLogAfter(project_.get(), line, duPoint_C(-1, -1), at, nullptr, after, i, false,
                                      measures, log);
  }

  vrkLine_C* Track(const char16_t* name, vrkType_C* type, int points, bool withLog) {
    vrkLine_C* line = CreateLine(project_.get(), name, type, nullptr, nullptr);
    vrkWayPoint_C* last = nullptr;
    for (int i = 0; line && i < points; ++i) last = Append(line, last, i, withLog);
    return line;
  }
};

TEST_F(vrkObjDBRowsTest, SavedRowsAfterAHistoryOfEdits) {
  vrkType_C* type = CreateTypeDef(project_.get(), u"tracks", u"icon.png", nullptr, nullptr, 2, false);
  ASSERT_NE(type, nullptr);
  vrkValD_C* note = CreateValueDef(project_.get(), u"note", type, 1, nullptr, false);
  vrkValD_C* hidden = CreateValueDef(project_.get(), u"secret", type, 1, note, true);
  vrkLine_C* a = Track(u"A", type, 40, true);
  vrkLine_C* b = Track(u"B", type, 25, false);
  ASSERT_TRUE(a && b && note && hidden);
  ASSERT_TRUE(vrkObj::SetTimes(a, 30000000, 5));
  vrkPOI_C* poi = CreatePOI(project_.get(), u"it's a POI", type, duPoint_C(3, 4),
                            duCoordinate_C(8.25, 47.125, 512.5), nullptr, 1);
  ASSERT_NE(poi, nullptr);
  ASSERT_NE(SetObjectValue(project_.get(), u"first", poi, note), nullptr);
  ASSERT_NE(SetObjectValue(project_.get(), u"hidden", a, hidden), nullptr);
  ASSERT_TRUE(poi->SetAnnotation(u"seen"));
  // Queries in between see every row made so far.
  utList_C<vrkWayPoint_C*> points;
  EXPECT_EQ(Store()->QueryWayPoints(points, kVrkWP, a->id, 0, duRect_C(), duGeoRect_C(), 0, 0), 40);
  utList_C<vrkLine_C*> named;
  EXPECT_EQ(Store()->QueryLines(named, kVrkLine, 0, 0, false, 0, u"B"), 1);
  // Edits of rows written before and after the query, removals, and reuse of their identifiers.
  vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(a);
  for (int i = 0; i < 5; ++i) w = vrkWayPoint::GetNext(w, -1);
  ASSERT_TRUE(MoveWayPoint(w, duCoordinate_C(8.5, 47.5, 0)));
  ASSERT_TRUE(RemoveWayPoint(vrkWayPoint::GetNext(w, -1)));
  ASSERT_TRUE(vrkPOI::SetName(poi, u"renamed"));
  vrkLine_C* second = nullptr;
  ASSERT_TRUE(SplitLine(vrkWayPoint::GetNext(vrkLine::GetFirstWayPoint(b), -1), second));
  ASSERT_TRUE(project_->Save());
  vrkLine_C* c = Track(u"C", type, 12, true);
  ASSERT_TRUE(RemoveWayPoint(vrkLine::GetLastWayPoint(c)));
  ASSERT_NE(Append(c, vrkLine::GetFirstWayPoint(c), 99, true), nullptr);
  ASSERT_TRUE(DeleteLine(second, false));
  ASSERT_NE(Track(u"D", type, 6, false), nullptr);
  const int32_t typeId = type->id;
  Reopen();
  // Rows loaded from the file, edited and deleted; new records on top.
  a = Find<vrkLine_C>(kVrkLine, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(MoveWayPoint(vrkLine::GetLastWayPoint(a), duCoordinate_C(9.0, 48.0, 450.0)));
  ASSERT_TRUE(DeletePOI(Find<vrkPOI_C>(kVrkPOI, 1)));
  ASSERT_NE(Track(u"E", Find<vrkType_C>(kVrkTypeD, typeId), 8, true), nullptr);
  ASSERT_TRUE(project_->Save());
  project_.reset();

  std::istringstream rows(DumpRows(tempPath() / "project.db"));
  std::ifstream expected(testsupport::testData("saved-rows.txt"));
  ASSERT_TRUE(expected.good());
  std::string got, want;
  for (int line = 1; std::getline(expected, want); ++line) {
    ASSERT_TRUE(std::getline(rows, got)) << "line " << line << " missing: " << want;
    ASSERT_EQ(got, want) << "line " << line;
  }
  EXPECT_FALSE(std::getline(rows, got)) << "extra line: " << got;
}

}  // namespace
