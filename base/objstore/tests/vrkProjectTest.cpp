#include "vrkProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProjectFixture.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkPOIOps.h"
#include "vrkWayPointOps.h"

namespace {

class vrkProjectTest : public ProjectFixture {
 protected:
  // The type of every object the tests make, made on first use in each project.
  vrkType_C* T() {
    if (vrkObj_C* r = Store()->GetFirst(kVrkTypeD)) return static_cast<vrkType_C*>(r);
    return Store()->CreateType(kVrkTypeD, u"t", u"i", nullptr, kVrkPOI);
  }
  // A line of count waypoints eastwards from (lon, lat), with log times 1000 + i.
  vrkLine_C* MakeLine(const char16_t* name, int count, double lon, double lat, bool group = false) {
    vrkLine_C* line = CreateLine(project_.get(), name, T(), nullptr, nullptr);
    if (!line) return nullptr;
    if (group) line->SetField(line->isGroup, uint8_t{1}, true);
    vrkWayPoint_C* w = nullptr;
    for (int i = 0; i < count; ++i) {
      vrkLogValues_S log;
      log.timeLow = static_cast<uint32_t>(1000 + i);
      // Every fourth point well off the straight line, the others within the finest tolerance.
      const duCoordinate_C c(lon + i * 0.01, lat + (i % 4 == 1 ? 0.003 * i : 0.00001 * (i % 2)), 0);
      w = InsertWayPointWithLogAfter(project_.get(), line, duPoint_C(i, i), c, nullptr, w, 0, false,
                                     vrkMeasures_S(), log);
    }
    return line;
  }
  std::string Box() {
    duGeoRect_C box;
    if (!project_->GetBoundingBox(box)) return "none";
    char text[128];
    snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", box.GetMin().GetLon(), box.GetMin().GetLat(),
             box.GetMax().GetLon(), box.GetMax().GetLat());
    return text;
  }
};

// A long line is laid out at open with its segments made beside the importance of its points: the
// same leaves, levels and flags as when both are computed one after the other.
TEST_F(vrkProjectTest, LongLineIsLaidOutAtOpenAsInOneRun) {
  ASSERT_NE(MakeLine(u"long", 12000, 8.0, 47.0), nullptr);
  Reopen();
  auto* line = static_cast<vrkLine_C*>(Store()->GetFirst(kVrkLine));
  ASSERT_NE(line, nullptr);
  const auto layout = [&] {
    std::vector<int32_t> levels;
    for (const vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = vrkWayPoint::GetNext(w, -1))
      levels.push_back(GetDisplayLevel(w));
    levels.push_back(vrkLine::GetLayout(line)->GetChildCount());
    levels.push_back(static_cast<int32_t>(line->layoutFlags));
    return levels;
  };
  const std::vector<int32_t> opened = layout();
  ASSERT_EQ(opened.size(), 12000u + 2);
  EXPECT_GT(std::count_if(opened.begin(), opened.end() - 2, [](int32_t level) { return level > 0; }), 0);
  vrkLine::ComputeSegments(line);
  vrkLine::ComputeDisplayLevels(line, 0);
  EXPECT_EQ(layout(), opened);
}

TEST_F(vrkProjectTest, GlobalMapIsMadeOnceAndFoundAgain) {
  ASSERT_NE(project_->GetGlobalMap(), nullptr);
  EXPECT_EQ(Text(project_->GetGlobalMap()->name), "GLOBAL");
  EXPECT_EQ(project_->GetGlobalMap()->global, 1);
  const int32_t id = project_->GetGlobalMap()->id;
  Reopen();
  Reopen();
  EXPECT_EQ(CountLive(kVrkMap), 1);
  EXPECT_EQ(project_->GetGlobalMap()->id, id);
  EXPECT_EQ(project_->GetState(), vrkProject_C::kOpen);
  utList_C<vrkMap_C*> maps;
  EXPECT_EQ(project_->GetMaps(maps, nullptr, false, true), 1);
  EXPECT_EQ(project_->GetMaps(maps, nullptr, false, false), 0);
}

TEST_F(vrkProjectTest, ProjectThatFailedToOpenAnswersNothing) {
  vrkProject_C unopened(nullptr);
  EXPECT_FALSE(unopened.Open(nullptr));
  EXPECT_EQ(unopened.GetState(), vrkProject_C::kNotOpened);

  const std::filesystem::path bad = tempPath() / "not-a-database.db";
  std::ofstream(bad) << "this is no SQLite file, only text that fills the first page of a header";
  vrkProject_C failed(nullptr);
  EXPECT_FALSE(failed.Open(utFromUtf8(bad.string()).c_str()));
  EXPECT_EQ(failed.GetState(), vrkProject_C::kOpenFailed);
  EXPECT_FALSE(failed.Save());
  EXPECT_EQ(failed.GetStore(), nullptr);
  EXPECT_EQ(failed.FindObject(kVrkMap, 1), nullptr);
  utList_C<vrkObj_C*> list;
  vrkTypeFilter_S all;
  all.Fill(1);
  EXPECT_EQ(failed.GetLines(list, nullptr, true), 0);
  EXPECT_EQ(failed.GetTagDefs(list), 0);
  EXPECT_EQ(failed.GetFlaggedPOIs(list), 0);
  EXPECT_EQ(failed.QueryObjects(list, nullptr, duGeoRect_C(), all, nullptr, -1), 0);
  EXPECT_EQ(failed.GetMaps(list, nullptr, false, true), 0);
  duGeoRect_C box;
  EXPECT_FALSE(failed.GetBoundingBox(box));
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(vrkProjectTest, ZoomTableIsFilledOnceForTheFirstMapType) {
  const double* table = vrkProject_C::GetZoomTable(2);
  EXPECT_DOUBLE_EQ(table[0], 15.72864);
  EXPECT_DOUBLE_EQ(table[17], 0.00012);
  for (int i = 1; i < 18; ++i) EXPECT_DOUBLE_EQ(table[i], table[i - 1] / 2) << i;
  EXPECT_DOUBLE_EQ(vrkProject_C::GetZoomTable(0)[0], 15.72864);
}

TEST(vrkProjectColours, DefaultLineColor) {
  struct Case {
    int32_t index;
    bool ok;
    uint8_t r, g, b, a;
  } cases[] = {{0, true, 85, 0, 255, 255},
               {13, true, 170, 85, 255, 255},
               {9, true, 0, 85, 127, 255},
               {10, true, 85, 0, 255, 255},
               {-1, false, 1, 2, 3, 4}};
  for (const Case& c : cases) {
    uint8_t r = 1, g = 2, b = 3, a = 4;
    EXPECT_EQ(DefaultLineColor(c.index, r, g, b, a), c.ok) << c.index;
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{c.r, c.g, c.b, c.a})) << c.index;
  }
}

TEST_F(vrkProjectTest, BoundingBoxTakesPOIsOnTheAxes) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> pois;
    const char* expected;
  } cases[] = {
      {"on the equator and the prime meridian", {{0, 10}, {5, 0}, {3, 3}}, "0.000 0.000 5.000 10.000"},
      {"at the origin", {{0, 0}, {-2, -3}}, "-2.000 -3.000 0.000 0.000"},
      {"unset positions stay out", {{-5000, -5000}, {1, 1}, {2, 4}}, "1.000 1.000 2.000 4.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenProject(std::string(c.name) + ".db");
    for (const auto& [lon, lat] : c.pois)
      ASSERT_NE(CreatePOI(project_.get(), u"p", T(), duPoint_C(), duCoordinate_C(lon, lat, 0), nullptr, 0),
                nullptr);
    EXPECT_EQ(Box(), c.expected);
    Reopen();
    EXPECT_EQ(Box(), c.expected);
    EXPECT_EQ(project_->GetGlobalMap()->calibrated, 1);
  }
}

TEST_F(vrkProjectTest, BoundingBoxTakesLinesAndFollowsEdits) {
  vrkLine_C* line = MakeLine(u"A", 5, 8.0, 47.0);
  ASSERT_NE(line, nullptr);
  CreatePOI(project_.get(), u"p", T(), duPoint_C(), duCoordinate_C(7.5, 46.5, 0), nullptr, 0);
  Reopen();
  EXPECT_EQ(Box(), "7.500 46.500 8.040 47.003");
  // A flat line along one latitude still counts.
  vrkLine_C* flat = CreateLine(project_.get(), u"flat", T(), nullptr, nullptr);
  vrkWayPoint_C* w = InsertWayPointAfter(project_.get(), flat, duPoint_C(), duCoordinate_C(9.0, 47.0, 0),
                                         nullptr, nullptr, 0, false, vrkMeasures_S());
  InsertWayPointAfter(project_.get(), flat, duPoint_C(), duCoordinate_C(9.5, 47.0, 0), nullptr, w, 0, false,
                      vrkMeasures_S());
  EXPECT_EQ(Box(), "7.500 46.500 9.500 47.003");
  Reopen();
  EXPECT_EQ(Box(), "7.500 46.500 9.500 47.003");
}

TEST_F(vrkProjectTest, LinesAndObjectQueries) {
  MakeLine(u"A", 40, 8.0, 47.0);
  MakeLine(u"group", 0, 0, 0, true);
  CreatePOI(project_.get(), u"inside", T(), duPoint_C(5, 5), duCoordinate_C(8.1, 47.01, 0), nullptr, 1);
  CreatePOI(project_.get(), u"outside", T(), duPoint_C(500, 500), duCoordinate_C(20, 20, 0), nullptr, 0);
  utList_C<vrkPOI_C*> flagged;
  EXPECT_EQ(project_->GetFlaggedPOIs(flagged), 1);
  EXPECT_EQ(Names(flagged), "inside");
  Reopen();
  // The creator's mark lives in memory only.
  flagged.RemoveAll();
  EXPECT_EQ(project_->GetFlaggedPOIs(flagged), 0);
  utList_C<vrkLine_C*> lines;
  EXPECT_EQ(project_->GetLines(lines, nullptr, false), 1);
  EXPECT_EQ(Names(lines), "group");
  lines.RemoveAll();
  EXPECT_EQ(project_->GetLines(lines, nullptr, true), 2);

  utList_C<vrkPOI_C*> pois;
  duGeoRect_C area;
  area.SetMinMax(7.9, 46.9, 8.5, 47.5);
  EXPECT_EQ(project_->GetPOIs(pois, nullptr, area), 1);
  pois.RemoveAll();
  EXPECT_EQ(project_->GetPOIs(pois, nullptr, duGeoRect_C()), 2);
  pois.RemoveAll();
  EXPECT_EQ(project_->GetPOIsInPixelRect(pois, nullptr, duRect_C(0, 0, 10, 10)), 1);

  vrkTypeFilter_S wayPoints{};
  wayPoints.Add(kVrkWP);
  auto count = [&](int32_t level) {
    utList_C<vrkObj_C*> found;
    return project_->QueryObjects(found, nullptr, area, wayPoints, nullptr, level);
  };
  EXPECT_EQ(count(-1), 40);
  EXPECT_EQ(count(25), 40);
  EXPECT_EQ(count(-7), 40);
  EXPECT_LE(count(0), count(17));
  EXPECT_LT(count(17), 40);

  vrkTypeFilter_S linesAndPois{};
  linesAndPois.Add(kVrkLine);
  linesAndPois.Add(kVrkPOI);
  utList_C<vrkObj_C*> found;
  EXPECT_EQ(project_->QueryObjects(found, nullptr, area, linesAndPois, nullptr, -1), 2);
  found.RemoveAll();
  duGeoRect_C far;
  far.SetMinMax(30, 30, 31, 31);
  EXPECT_EQ(project_->QueryObjects(found, nullptr, far, linesAndPois, nullptr, -1), 0);
  found.RemoveAll();
  EXPECT_EQ(project_->QueryObjectsInPixelRect(found, nullptr, duRect_C(0, 0, 10, 10), linesAndPois, nullptr),
            2);
}

TEST_F(vrkProjectTest, POIsSortByTime) {
  struct LineCase {
    const char16_t* name;
    bool timed;
    uint32_t high, low;
  } lineCases[] = {{u"none", false, 0, 0}, {u"zero", true, 0, 0}, {u"late", true, 2, 0}, {u"early", true, 1, 5}};
  std::vector<vrkPOI_C*> pois;
  for (const LineCase& s : lineCases) {
    vrkPOI_C* poi = CreatePOI(project_.get(), s.name, T(), duPoint_C(), duCoordinate_C(8, 47, 0), nullptr, 0);
    if (s.timed) {
      ASSERT_TRUE(vrkObj::SetTimes(poi, s.high, s.low));
    }
    pois.push_back(poi);
  }
  std::sort(pois.begin(), pois.end(),
            [](const vrkPOI_C* a, const vrkPOI_C* b) { return ComparePOIsByTime(a, b) < 0; });
  EXPECT_EQ(Text(pois[0]->name) + " " + Text(pois[1]->name), "early late");
  EXPECT_EQ(ComparePOIsByTime(pois[2], pois[3]), 0);
  EXPECT_EQ(ComparePOIsByTime(pois[3], pois[2]), 0);
  EXPECT_EQ(ComparePOIsByTime(pois[0], pois[3]), -1);
  EXPECT_EQ(ComparePOIsByTime(pois[3], pois[0]), 1);
}

TEST_F(vrkProjectTest, WayPointsSortByLogTime) {
  vrkLine_C* line = MakeLine(u"A", 3, 8.0, 47.0);
  vrkWayPoint_C* first = vrkLine::GetFirstWayPoint(line);
  vrkWayPoint_C* last = vrkLine::GetLastWayPoint(line);
  vrkWayPoint_C* bare = InsertWayPointAfter(project_.get(), line, duPoint_C(), duCoordinate_C(9, 47, 0),
                                            nullptr, last, 0, false, vrkMeasures_S());
  EXPECT_EQ(CompareWayPointsByTime(first, last), -1);
  EXPECT_EQ(CompareWayPointsByTime(last, first), 1);
  EXPECT_EQ(CompareWayPointsByTime(first, first), 0);
  EXPECT_EQ(CompareWayPointsByTime(bare, first), 1);
  EXPECT_EQ(CompareWayPointsByTime(bare, bare), 0);
}

}  // namespace

namespace {

TEST_F(vrkProjectTest, ListsOfTagsStylesFilesAndMaps) {
  ASSERT_NE(CreateTagDef(Store(), u"red", nullptr, nullptr), nullptr);
  vrkPOI_C* poi = CreatePOI(project_.get(), u"p", T(), duPoint_C(), duCoordinate_C(8, 47, 0), nullptr, 0);
  ASSERT_NE(CreateObjectStyle(project_.get(), poi), nullptr);
  Store()->CreateTagD(kVrkFileD, u"a.jpg", u"/a.jpg", 5, nullptr);
  Store()->CreateTagD(kVrkFileD, u"b.txt", u"/b.txt", 2, nullptr);
  Store()->CreateTagD(kVrkFileD, u"c.jpg", u"/c.jpg", 5, nullptr);
  vrkMap_C* map = Store()->CreateMap(kVrkMap, u"raster", u"raster.png", nullptr, 0);
  const double corners[8] = {8, 47, 8, 48, 9, 48, 9, 47};
  std::copy(corners, corners + 8, map->corners);
  map->calibrated = 1;
  ASSERT_TRUE(map->Save());
  const int32_t mapId = map->id;
  Reopen();
  utList_C<vrkTagDef_C*> tags;
  EXPECT_EQ(project_->GetTagDefs(tags), 1);
  utList_C<vrkVStyle_C*> styles;
  EXPECT_EQ(project_->GetStyles(styles), 1);
  struct Case {
    uint8_t kind;
    const char* expected;
  } cases[] = {{0, "a.jpg b.txt c.jpg"}, {5, "a.jpg c.jpg"}, {2, "b.txt"}, {7, ""}};
  for (const Case& c : cases) {
    utList_C<vrkFile_C*> files;
    project_->GetFileRecords(files, c.kind);
    EXPECT_EQ(Names(files), c.expected) << int(c.kind);
  }
  duGeoRect_C inside, outside;
  inside.SetMinMax(8.5, 47.5, 8.6, 47.6);
  outside.SetMinMax(20, 20, 21, 21);
  utList_C<vrkMap_C*> maps;
  EXPECT_EQ(project_->GetMapsInRect(maps, inside), 1);
  EXPECT_EQ(Names(maps), "raster");
  EXPECT_EQ(project_->GetMapsInRect(maps, outside), 0);
  maps.RemoveAll();
  EXPECT_EQ(project_->GetMaps(maps, nullptr, true, false), 1);
  // The raster map widens the project box.
  EXPECT_EQ(Box(), "8.000 47.000 9.000 48.000");

  vrkObj_C* found = project_->FindObject(kVrkMap, mapId);
  EXPECT_TRUE(vrkProject_C::IsOfType(found, kVrkMap));
  EXPECT_FALSE(vrkProject_C::IsOfType(found, kVrkPOI));
  EXPECT_EQ(vrkProject_C::GetTypeCode(found), kVrkMap);
  EXPECT_EQ(vrkProject_C::GetTypeCode(nullptr), 0);
  EXPECT_EQ(project_->FindObject(kVrkMap, 0), nullptr);
  Store()->Delete(found, false);
  EXPECT_EQ(project_->FindObject(kVrkMap, mapId), nullptr);
  EXPECT_FALSE(vrkProject_C::IsOfType(found, kVrkMap));
  EXPECT_FALSE(project_->Open(path_.c_str()));
  EXPECT_EQ(project_->GetState(), vrkProject_C::kOpen);
}

}  // namespace
