#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "MapFixture.h"
#include "vrkLeafLevels.h"

namespace {

using testsupport::MapProjectTest;

TEST(vrkLineLayoutLevels, PointSegmentDistanceCases) {
  struct Case {
    const char* name;
    duCoordinate_C p, a, b;
    double expected;
  };
  const Case cases[] = {
      {"beside the middle", {1, 1, 0}, {0, 0, 0}, {2, 0, 0}, 1.0},
      {"beyond b", {5, 0, 0}, {0, 0, 0}, {2, 0, 0}, 3.0},
      {"before a", {-3, 4, 0}, {0, 0, 0}, {2, 0, 0}, 5.0},
      {"a equals b", {3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 5.0},
      {"on the segment", {1, 1, 0}, {0, 0, 0}, {2, 2, 0}, 0.0},
  };
  for (const Case& c : cases) {
    const double q = PointDistanceSq(c.a, c.b);
    EXPECT_NEAR(PointSegmentDistance(c.p, c.a, c.b, q), c.expected, 1e-12) << c.name;
  }
  EXPECT_DOUBLE_EQ(PointDistanceSq({1, 2, 0}, {4, 6, 0}), 25.0);
}

TEST(vrkLineLayoutLevels, ZoomTableAndLevels) {
  const std::vector<double> t = MakeZoomTable(0);
  ASSERT_EQ(t.size(), 18u);
  EXPECT_DOUBLE_EQ(t[0], 5.24288);
  EXPECT_DOUBLE_EQ(t[10], 0.00512);
  EXPECT_DOUBLE_EQ(t[17], 0.00004);
  EXPECT_DOUBLE_EQ(MakeZoomTable(1)[17], 0.00008);
  EXPECT_DOUBLE_EQ(MakeZoomTable(2)[17], 0.00012);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(LevelOfImportance(t[i], t), i) << "exactly T[" << i << "]";
  EXPECT_EQ(LevelOfImportance(t[3] * 1.5, t), 3);
  EXPECT_EQ(LevelOfImportance(100.0, t), 0);
  EXPECT_EQ(LevelOfImportance(0.0, t), -1);
}

// Two spikes of the same height, blocks of the search apart: the first one is taken first, at its
// full height above the chord of the whole line (taken second, it would be measured against the
// chord to the other spike); both are kept.
TEST(vrkLineLayoutLevels, DouglasPeuckerTakesTheFirstOfEqualFarthestPoints) {
  constexpr double kHeight = 0.01;
  std::vector<duCoordinate_C> pts;
  for (int i = 0; i < 1200; ++i) pts.emplace_back(i * 0.001, i == 100 || i == 900 ? kHeight : 0.0, 0.0);
  const std::vector<double> g = ComputeImportance(pts);
  ASSERT_EQ(g.size(), pts.size());
  EXPECT_EQ(g[100], kHeight);
  EXPECT_GT(g[900], 0.0);
}

TEST(vrkLineLayoutLevels, DouglasPeuckerKeepsCornersOnly) {
  // A straight run, one corner, another straight run.
  std::vector<duCoordinate_C> pts;
  for (int i = 0; i <= 10; ++i) pts.emplace_back(i * 0.1, 0.0, 0.0);
  for (int i = 1; i <= 10; ++i) pts.emplace_back(1.0, i * 0.1, 0.0);
  const std::vector<double> g = ComputeImportance(pts);
  ASSERT_EQ(g.size(), pts.size());
  for (size_t i = 0; i < g.size(); ++i) {
    if (i == 10) {
      EXPECT_NEAR(g[i], std::sqrt(0.5), 1e-9);
    } else {
      EXPECT_EQ(g[i], 0.0) << "point " << i;
    }
  }
  // Deviations at the tolerance are dropped, just above it kept.
  const std::vector<duCoordinate_C> small = {{0, 0, 0}, {0.5, 0.00004, 0}, {1, 0, 0}};
  EXPECT_EQ(ComputeImportance(small)[1], 0.0);
  const std::vector<duCoordinate_C> kept = {{0, 0, 0}, {0.5, 0.00005, 0}, {1, 0, 0}};
  EXPECT_NEAR(ComputeImportance(kept)[1], 0.00005, 1e-12);
  EXPECT_TRUE(ComputeImportance({}).empty());
}

// The importance of each point by the plain recursion: every range measures each of its points
// against its chord and splits at the first of the farthest ones.
std::vector<double> PlainImportance(const std::vector<duCoordinate_C>& pts) {
  std::vector<double> importance(pts.size(), 0.0);
  std::vector<std::pair<size_t, size_t>> ranges;
  if (pts.size() >= 3) ranges.emplace_back(0, pts.size() - 1);
  while (!ranges.empty()) {
    const auto [a, b] = ranges.back();
    ranges.pop_back();
    const double q = PointDistanceSq(pts[a], pts[b]);
    double best = 0.0;
    size_t chosen = a;
    for (size_t k = a + 1; k < b; ++k) {
      const double d = PointSegmentDistance(pts[k], pts[a], pts[b], q);
      if (d > best) {
        best = d;
        chosen = k;
      }
    }
    if (best > kMinImportance) {
      importance[chosen] = best;
      ranges.emplace_back(a, chosen);
      ranges.emplace_back(chosen, b);
    }
  }
  return importance;
}

// Tracks of many blocks of the search, shaped so that whole blocks can be passed over (teeth of a
// saw, a loop back to its start) or not (a random walk), with equal farthest points in different
// blocks: every point keeps the importance of the plain recursion, bit for bit.
TEST(vrkLineLayoutLevels, DouglasPeuckerIsThePlainRecursion) {
  struct Case {
    const char* name;
    std::vector<duCoordinate_C> pts;
  };
  std::vector<Case> cases = {{"saw", {}}, {"random walk", {}}, {"loop", {}}, {"equal spikes", {}}};
  uint32_t seed = 12345;
  double lon = 8.0, lat = 47.0;
  for (int i = 0; i < 20000; ++i) {
    cases[0].pts.emplace_back(8.0 + (i % 500) * 1e-5, 47.0 + i * 1e-6, 0.0);
    seed = seed * 1664525u + 1013904223u;
    lon += ((seed >> 8) % 2001 - 1000.0) * 1e-7;
    lat += ((seed >> 20) % 2001 - 1000.0) * 1e-7;
    cases[1].pts.emplace_back(lon, lat, 0.0);
    const double angle = i * 2.0 * M_PI / 19999.0;
    cases[2].pts.emplace_back(8.0 + 0.01 * std::sin(angle), 47.0 + 0.01 * (1.0 - std::cos(angle)), 0.0);
    cases[3].pts.emplace_back(i * 1e-4, i % 3000 == 1500 ? 0.02 : 0.0, 0.0);
  }
  for (const Case& c : cases) {
    const std::vector<double> expected = PlainImportance(c.pts);
    const std::vector<double> got = ComputeImportance(c.pts);
    ASSERT_EQ(got.size(), expected.size()) << c.name;
    size_t kept = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      kept += expected[i] > 0.0 ? 1 : 0;
      ASSERT_EQ(got[i], expected[i]) << c.name << ", point " << i;
    }
    EXPECT_GT(kept, 2u) << c.name;
  }
}

class vrkLineLayoutTest : public MapProjectTest {
 protected:
  vrkLine_C* LongLine(int count, bool straight, double lat = 47.0) {
    vrkType_C* type = store_->CreateType(kVrkTypeD, u"Track", nullptr, nullptr, 0);
    track_ = type;
    vrkLine_C* line = CreateLine(host_.get(), u"long", type, nullptr, nullptr);
    for (int i = 0; line && i < count; ++i) {
      const double wiggle = straight ? 0.0 : ((i % 7) - 3) * 0.001;
      InsertWayPointAfter(host_.get(), line, duPoint_C(i, i),
                          duCoordinate_C(8.0 + i * 0.001, lat + wiggle, 0), nullptr, nullptr, 0, false,
                          vrkMeasures_S());
    }
    return line;
  }
  // For each leaf and display level, whether the leaves' index gives the points of the chain walk.
  void ExpectIndexAsWalk(const vrkLine_C* line, const char* when) {
    vrkLeafLevels_C& index = host_->LeafLevels();
    int leaf = 0;
    for (const vrkLineSegment_C* s = vrkLine::GetFirstSegment(line); s; s = s->GetNext(), ++leaf) {
      for (int32_t level = 0; level < kZoomLevels; ++level) {
        utList_C<vrkWayPoint_C*> walked;
        s->GetPointsAtLevel(walked, level);
        std::vector<vrkWayPoint_C*> expected;
        for (utListNode_S* at = walked.GetHeadPosition(); at;) expected.push_back(utList_C<vrkWayPoint_C*>::GetNext(at));
        std::vector<vrkWayPoint_C*> indexed;
        index.PointsAtLevel(*s, level, indexed);
        EXPECT_EQ(indexed, expected) << when << ", leaf " << leaf << ", level " << level;
      }
    }
  }
  double ChainLength(const vrkLine_C* line) {
    double sum = 0.0;
    for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = NextWayPoint(w)) {
      if (vrkWayPoint_C* n = NextWayPoint(w))
        sum += CoordinateDistanceKm(vrkWayPoint::GetCoordinate(w), vrkWayPoint::GetCoordinate(n));
    }
    return sum;
  }
};

TEST_F(vrkLineLayoutTest, SegmentsOf1200Waypoints) {
  vrkLine_C* line = LongLine(1200, false);
  ASSERT_NE(line, nullptr);
  vrkLine::ComputeSegments(line);
  std::vector<int32_t> counts;
  const vrkLineSegment_C* prev = nullptr;
  for (vrkLineSegment_C* s = vrkLine::GetFirstSegment(line); s; s = s->GetNext()) {
    counts.push_back(s->GetCount());
    if (prev) {
      EXPECT_EQ(prev->GetLastPoint(), s->GetFirstPoint()) << "shared boundary";
      EXPECT_EQ(s->GetFirstPoint()->segment, s) << "the boundary belongs to the later leaf";
    }
    prev = s;
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{512, 512, 178}));
  EXPECT_EQ(vrkLine::CountLayoutPoints(line), 1200);
  EXPECT_NEAR(vrkLine::GetTotalDistance(line), ChainLength(line), 1e-9);
  EXPECT_NEAR(vrkLine::GetDistanceTo(line, vrkLine::GetLastWayPoint(line)), vrkLine::GetTotalDistance(line),
              1e-12);
  vrkWayPoint_C* w700 = Wp(line, 700);
  double upTo = 0.0;
  for (int i = 0; i < 700; ++i)
    upTo += CoordinateDistanceKm(vrkWayPoint::GetCoordinate(Wp(line, i)),
                                 vrkWayPoint::GetCoordinate(Wp(line, i + 1)));
  EXPECT_NEAR(vrkLine::GetDistanceTo(line, w700), upTo, 1e-9);
}

TEST_F(vrkLineLayoutTest, StraightLineLevels) {
  vrkLine_C* line = LongLine(1200, true);
  vrkLine::ComputeSegments(line);
  vrkLine::ComputeDisplayLevels(line, 0);
  int zero = 0;
  for (int i = 0; i < 1200; ++i) {
    const vrkWayPoint_C* w = Wp(line, i);
    const bool end = i == 0 || i == 1199 || i == 511 || i == 1022;
    EXPECT_EQ(GetDisplayLevel(w), end ? 0 : -1) << "waypoint " << i;
    zero += GetDisplayLevel(w) == 0;
  }
  EXPECT_EQ(zero, 4);
  utList_C<vrkWayPoint_C*> shown;
  EXPECT_EQ(vrkLine::GetWayPoints(line, shown, false, 5), 4);
  utList_C<vrkWayPoint_C*> all;
  EXPECT_EQ(vrkLine::GetWayPoints(line, all, false, 20), 1200);
}

// Lines built by appending their points, as the track builders do, get from ComputeDisplayLevels
// the levels that AppendedLineDisplayLevels gives their positions: around the leaf ends (511,
// 1022) and at the lengths where a line has no inner point or just fills a leaf.
TEST_F(vrkLineLayoutTest, AppendedLineLevelsAreThoseOfTheBuiltLine) {
  for (const int count : {1, 2, 3, 511, 512, 513, 1023, 1024, 1600}) {
    for (const bool straight : {false, true}) {
      vrkLine_C* line = LongLine(count, straight, 47.0 + count * 0.01);
      ASSERT_NE(line, nullptr);
      std::vector<duCoordinate_C> positions;
      for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = NextWayPoint(w))
        positions.push_back(vrkWayPoint::GetCoordinate(w));
      ASSERT_EQ(positions.size(), static_cast<size_t>(count));
      for (const int32_t mapType : {0, 2}) {
        vrkLine::ComputeDisplayLevels(line, mapType);
        std::vector<int32_t> built;
        for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = NextWayPoint(w))
          built.push_back(GetDisplayLevel(w));
        EXPECT_EQ(AppendedLineDisplayLevels(positions, mapType), built)
            << count << " points, straight " << straight << ", map type " << mapType;
      }
    }
  }
}

// The index is read before and after each kind of change: a display level set, a point inserted
// (it splits a full leaf), a point removed and the levels computed again.
TEST_F(vrkLineLayoutTest, LeafLevelIndexFollowsEdits) {
  vrkLine_C* line = LongLine(1100, false);
  vrkLine::ComputeSegments(line);
  vrkLine::ComputeDisplayLevels(line, 0);
  ExpectIndexAsWalk(line, "computed");
  SetDisplayLevel(Wp(line, 300), 2);
  SetDisplayLevel(Wp(line, 301), kNoDisplayLevel);
  ExpectIndexAsWalk(line, "levels set");
  ASSERT_NE(InsertWayPointAfter(host_.get(), line, duPoint_C(5, 5), duCoordinate_C(8.0005, 47.2, 0), nullptr,
                                Wp(line, 100), 0, false, vrkMeasures_S()),
            nullptr);
  ExpectIndexAsWalk(line, "inserted");
  ASSERT_TRUE(RemoveWayPoint(Wp(line, 200)));
  ExpectIndexAsWalk(line, "removed");
  vrkLine::ComputeSegments(line);
  vrkLine::ComputeDisplayLevels(line, 1);
  ExpectIndexAsWalk(line, "computed again");
}

TEST_F(vrkLineLayoutTest, FlatLineIsInsideItsBox) {
  vrkLine_C* line = LongLine(600, true, 0.0);
  vrkLine::ComputeSegments(line);
  duGeoRect_C box;
  ASSERT_TRUE(vrkLine::GetBoundingBox(line, box));
  EXPECT_DOUBLE_EQ(box.GetMin().GetLat(), 0.0);
  EXPECT_DOUBLE_EQ(box.GetMax().GetLat(), 0.0);
  EXPECT_DOUBLE_EQ(box.GetMin().GetLon(), 8.0);
  EXPECT_NEAR(box.GetMax().GetLon(), 8.599, 1e-9);
  utList_C<vrkLineSegment_C*> hit;
  EXPECT_EQ(vrkLine::GetSegmentsInRect(line, hit, duGeoRect_C(8.55, -1, 8.55, 1, 9, 1, 9, -1)), 1);
  utList_C<vrkLineSegment_C*> miss;
  EXPECT_EQ(vrkLine::GetSegmentsInRect(line, miss, duGeoRect_C(10, -1, 10, 1, 11, 1, 11, -1)), 0);
  duRect_C pixels;
  ASSERT_TRUE(vrkLine::GetPixelBounds(line, pixels));
  EXPECT_EQ(pixels.GetRight(), 599);
}

TEST_F(vrkLineLayoutTest, EditsKeepLeavesConsistent) {
  vrkLine_C* line = LongLine(1100, false);
  vrkLine::ComputeSegments(line);
  // Inserting into the full first leaf splits it; removing a shared boundary moves it.
  vrkWayPoint_C* w = InsertWayPointAfter(host_.get(), line, duPoint_C(5, 5), duCoordinate_C(8.0005, 47.2, 0),
                                         nullptr, Wp(line, 100), 0, false, vrkMeasures_S());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(vrkLine::CountLayoutPoints(line), 1101);
  vrkWayPoint_C* boundary = vrkLine::GetFirstSegment(line)->GetLastPoint();
  ASSERT_TRUE(RemoveWayPoint(boundary));
  ASSERT_TRUE(RemoveWayPoint(vrkLine::GetFirstWayPoint(line)));
  ASSERT_TRUE(RemoveWayPoint(vrkLine::GetLastWayPoint(line)));
  EXPECT_EQ(vrkLine::CountLayoutPoints(line), 1098);
  const vrkLineSegment_C* prev = nullptr;
  int32_t total = 0;
  for (vrkLineSegment_C* s = vrkLine::GetFirstSegment(line); s; s = s->GetNext()) {
    if (prev) {
      EXPECT_EQ(prev->GetLastPoint(), s->GetFirstPoint());
    }
    EXPECT_LE(s->GetCount(), 512);
    total += s->GetCount();
    prev = s;
  }
  EXPECT_GT(total, 1098);
  EXPECT_NEAR(vrkLine::GetTotalDistance(line), ChainLength(line), 1e-9);
  // Moving the boundary of two leaves keeps both lengths right.
  vrkWayPoint_C* shared = vrkLine::GetFirstSegment(line)->GetLastPoint();
  ASSERT_TRUE(MoveWayPoint(shared, duCoordinate_C(8.3, 47.5, 0)));
  EXPECT_NEAR(vrkLine::GetTotalDistance(line), ChainLength(line), 1e-9);
  EXPECT_DOUBLE_EQ(shared->alt, 0.0);
  duGeoRect_C box;
  ASSERT_TRUE(vrkLine::GetBoundingBox(line, box));
  EXPECT_DOUBLE_EQ(box.GetMax().GetLat(), 47.5);
  EXPECT_TRUE(host_->IsBoxStale());
}

}  // namespace
