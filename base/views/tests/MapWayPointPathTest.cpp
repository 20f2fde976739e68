/*
 * Tests editing a line as a path of pixels: Build loads waypoints from a line, AddPoint places new
 * ones, and Commit or CreateLine writes them back to the project. A fake view supplies the pixel
 * conversion, the current map and the marker setting, while a recording canvas turns each drawing
 * call into text, so that the order, pen and flags of a drawing can be compared as one string. The
 * path reads the view while it works, so tests steer it by changing the view's fields between
 * calls.
 */
#include "MapWayPointPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "MapZoomModel.h"

namespace {

// The view side of a path: a zoom model around line A of the fixture.
class FakeMapView : public MapPathView_I {
 public:
  MapPixel_S CoordinateToPixel(const duCoordinate_C& c) const override {
    MapPixel_S p;
    zoom.LonLatToPixel(c.GetLon(), c.GetLat(), p.x, p.y);
    return p;
  }
  duCoordinate_C PixelToCoordinate(const MapPixel_S& p) const override {
    double lon = 0.0, lat = 0.0;
    zoom.PixelToLonLat(p.x, p.y, lon, lat);
    // A pixel gives only longitude and latitude, so the third value stays unset.
    return duCoordinate_C(lon, lat, kUnsetCoordinate);
  }
  int32_t GetZoomLevel() const override { return zoom.GetZoomLevel(); }
  vrkMap_C* GetMap() const override { return map; }
  vrkLayoutHost_C* GetProject() const override { return host; }
  bool ShowSegmentMarkers() const override { return segmentMarkers; }

  MapZoomModel zoom;
  vrkMap_C* map = nullptr;
  vrkLayoutHost_C* host = nullptr;
  // Tests switch this between drawings to compare the calls with and without markers.
  bool segmentMarkers = false;
};

std::string Text(const MapPixel_S& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Writes down what a path draws, one line per call.
class RecordingCanvas : public MapPathCanvas_I {
 public:
  void DrawPolyline(const MapPathPen_S& pen, const std::vector<MapPixel_S>& points) override {
    std::string call = "line " + std::to_string(pen.pattern) + "/" + std::to_string(pen.width) + "/" +
                       std::to_string(pen.red) + "." + std::to_string(pen.green) + "." +
                       std::to_string(pen.blue) + ":";
    for (const MapPixel_S& p : points) call += " " + Text(p);
    calls.push_back(call);
  }
  void DrawMarker(const MapPixel_S& point, bool selected, bool highlighted) override {
    calls.push_back("marker " + Text(point) + (selected ? " selected" : "") +
                    (highlighted ? " highlighted" : ""));
  }
  void DrawObject(vrkPOI_C* poi, bool selected, bool highlighted) override {
    // Only the name and flags are recorded, so the expectations do not cover where an object is
    // drawn.
    calls.push_back("object " + utToUtf8(poi->name) + (selected ? " selected" : "") +
                    (highlighted ? " highlighted" : ""));
  }
  std::vector<std::string> calls;
};

// Each call ends with a newline, the last one included, so expected strings must end with one too.
std::string Joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const std::string& c : calls) out += c + "\n";
  return out;
}

class MapWayPointPathTest : public testsupport::MapProjectTest {
 protected:
  void SetUp() override {
    // The base fixture has to be set up and Build run before the lines below, which use the map,
    // host and line A. The colour, width and pattern set here come back in the pens that the
    // drawing tests expect.
    MapProjectTest::SetUp();
    Build();
    view_.map = global_;
    view_.host = host_.get();
    view_.zoom.SetView(8.02, 47.005, 14, 1000, 600);
    vrkVStyle::SetFillColor(GetObjectStyle(lineA_), 200, 10, 20, 255);
    vrkVStyle::SetWidth(GetObjectStyle(lineA_), 4);
    vrkVStyle::SetPattern(GetObjectStyle(lineA_), kPenDashDot);
  }

  // The pixel of waypoint i of line A.
  MapPixel_S PixelA(int i) const {
    // Expected pixels go through the same view as the path, so they follow the zoom set in SetUp
    // instead of being fixed numbers.
    return view_.CoordinateToPixel(vrkWayPoint::GetCoordinate(Wp(lineA_, i)));
  }
  std::string P(int i) const { return Text(PixelA(i)); }

  // Members are constructed in the order of declaration, so view_ must stay above path_, which is
  // built on it.
  FakeMapView view_;
  MapWayPointPath path_{view_};
};

TEST_F(MapWayPointPathTest, BuildAroundAWayPointAndItsRubberBand) {
  // The band takes the line's colour but has its own pattern 2 and width 3, not the line's 3 and
  // 4.
  const std::string band = "line 2/3/200.10.20:";
  struct Case {
    const char* name;
    int index;
    size_t points;
    std::string drawn;
  };
  const Case cases[] = {
      {"first waypoint", 0, 2, band + " 500,500 " + P(1) + "\nmarker 500,500 selected\n"},
      {"middle waypoint", 2, 3,
       band + " " + P(1) + " 500,500\n" + band + " 500,500 " + P(3) + "\nmarker 500,500 selected\n"},
      {"last waypoint", 4, 2, band + " " + P(3) + " 500,500\nmarker 500,500 selected\n"},
  };
  // One path is rebuilt for all cases, so the counts 2, 3 and 2 also show that Build drops the
  // earlier points. Only the waypoint and its direct neighbours are loaded, and the band puts the
  // cursor pixel 500,500 in the waypoint's place.
  for (const Case& c : cases) {
    ASSERT_TRUE(path_.Build(lineA_, Wp(lineA_, c.index), MapWayPointPath::kMoveWayPoint)) << c.name;
    EXPECT_EQ(path_.GetPoints().size(), c.points) << c.name;
    ASSERT_NE(path_.GetSelected(), nullptr) << c.name;
    EXPECT_EQ(path_.GetSelected()->wayPoint, Wp(lineA_, c.index)) << c.name;
    RecordingCanvas canvas;
    path_.DrawRubberBand(canvas, {500, 500});
    EXPECT_EQ(Joined(canvas.calls), c.drawn) << c.name;
  }
}

TEST_F(MapWayPointPathTest, BuildTakesTheWholeLineWithItsPOIs) {
  // Unlike kMoveWayPoint, this mode loads all five waypoints, even though one of them is selected.
  ASSERT_TRUE(path_.Build(lineA_, Wp(lineA_, 3), MapWayPointPath::kAddAtEnd));
  std::vector<vrkPOI_C*> pois;
  for (const WayPoint_S& p : path_.GetPoints()) pois.push_back(p.poi);
  EXPECT_EQ(pois, (std::vector<vrkPOI_C*>{nullptr, pois_[0], nullptr, pois_[1], nullptr}));
  ASSERT_NE(path_.GetSelected(), nullptr);
  EXPECT_EQ(path_.GetSelected()->wayPoint, Wp(lineA_, 3));
  // Removing the selected waypoint has to clear the selection as well, or it would refer to a
  // point that is no longer in the path.
  path_.RemoveWayPoint(Wp(lineA_, 3));
  EXPECT_EQ(path_.GetSelected(), nullptr);
  EXPECT_EQ(path_.GetPoints().size(), 4u);

  // The path still holds four points here, so a failed Build must also empty it.
  vrkLine_C* empty = CreateLine(host_.get(), u"empty", track_, nullptr, nullptr);
  EXPECT_FALSE(path_.Build(empty, nullptr, MapWayPointPath::kAddAtEnd));
  EXPECT_TRUE(path_.IsEmpty());
}

TEST_F(MapWayPointPathTest, TheSamePixelTwiceIsAddedOnce) {
  path_.AddPoint({10, 10}, nullptr);
  path_.AddPoint({10, 10}, nullptr);
  path_.AddPoint({20, 10}, nullptr);
  // Only the point just before is compared, so going back to an earlier pixel adds a new point and
  // a path may cross itself.
  path_.AddPoint({10, 10}, nullptr);
  std::string pixels;
  for (const WayPoint_S& p : path_.GetPoints()) pixels += Text(p.pos) + " ";
  EXPECT_EQ(pixels, "10,10 20,10 10,10 ");
}

TEST_F(MapWayPointPathTest, APOIOnAnotherMapIsPlacedByItsCoordinate) {
  vrkMap_C* scan = store_->CreateMap(kVrkMap, u"scan", nullptr, nullptr, 0);
  ASSERT_NE(scan, nullptr);
  // With a POI the pixel passed in gives way to the POI's own position, so both calls can pass 1,1
  // and still yield two points.
  path_.AddPoint({1, 1}, pois_[2]);  // on the view's map: its stored pixel
  view_.map = scan;
  path_.AddPoint({1, 1}, pois_[2]);  // elsewhere: the pixel of its coordinate
  ASSERT_EQ(path_.GetPoints().size(), 2u);
  EXPECT_EQ(Text(path_.GetPoints().front().pos), "3,3");
  EXPECT_EQ(path_.GetPoints().back().pos, view_.CoordinateToPixel(vrkPOI::GetCoordinate(pois_[2])));
  EXPECT_EQ(path_.GetPoints().back().poi, pois_[2]);
}

TEST_F(MapWayPointPathTest, PointsAddedAtTheStartBecomeTheLinesFirstWayPoints) {
  ASSERT_TRUE(path_.Build(lineA_, nullptr, MapWayPointPath::kAddAtStart));
  // The chain is taken before Commit so that it can be found again, unchanged, behind the two new
  // waypoints.
  const std::vector<int32_t> before = Chain(lineA_);
  // In this mode each new point goes to the front of the path, so the one placed last becomes the
  // line's first waypoint.
  path_.AddPoint({100, 200}, nullptr);
  path_.AddPoint({50, 210}, pois_[2]);  // placed on P3: at its pixel
  EXPECT_EQ(path_.GetPoints().front().pos, (MapPixel_S{3, 3}));
  ASSERT_TRUE(path_.Commit());

  const std::vector<int32_t> after = Chain(lineA_);
  ASSERT_EQ(after.size(), before.size() + 2);
  EXPECT_EQ(std::vector<int32_t>(after.begin() + 2, after.end()), before);
  // The line now starts at the last point placed and runs back through the first one.
  const MapPixel_S placed[] = {{3, 3}, {100, 200}};
  for (int i = 0; i < 2; ++i) {
    const duCoordinate_C got = vrkWayPoint::GetCoordinate(Wp(lineA_, i));
    // The wanted coordinate is computed from the placed pixel, for the waypoint on P3 too: it
    // comes from pixel 3,3 and not from P3's own coordinate.
    const duCoordinate_C want = view_.PixelToCoordinate(placed[i]);
    EXPECT_DOUBLE_EQ(got.GetLon(), want.GetLon()) << i;
    EXPECT_DOUBLE_EQ(got.GetLat(), want.GetLat()) << i;
  }
  // Commit stores the new waypoint in its path point, which ties the point to the line from then
  // on.
  EXPECT_EQ(path_.GetPoints().front().wayPoint, Wp(lineA_, 0));
  const vrkVP_C* vp = vrkWayPoint::GetVP(Wp(lineA_, 0));
  ASSERT_NE(vp, nullptr);
  EXPECT_EQ(vrkVP::GetPOI(vp), pois_[2]);
  EXPECT_EQ(vrkWayPoint::GetVP(Wp(lineA_, 1)), nullptr);
}

TEST_F(MapWayPointPathTest, CommitAttachesAndDetachesPOIs) {
  ASSERT_TRUE(path_.Build(lineA_, nullptr, MapWayPointPath::kAddAtEnd));
  // The reference gives access to the path's own points, so the POI changes below are what Commit
  // finds.
  auto& points = path_.GetPoints();
  auto it = points.begin();
  std::next(it, 1)->poi = nullptr;   // P1 taken off waypoint 1
  std::next(it, 4)->poi = pois_[2];  // P3 put on waypoint 4
  ASSERT_TRUE(path_.Commit());
  EXPECT_EQ(vrkWayPoint::GetVP(Wp(lineA_, 1)), nullptr);
  ASSERT_NE(vrkWayPoint::GetVP(Wp(lineA_, 3)), nullptr);
  // Waypoint 3 was not touched and must keep P2, which shows that Commit changes only the points
  // whose POI differs.
  EXPECT_EQ(vrkVP::GetPOI(vrkWayPoint::GetVP(Wp(lineA_, 3))), pois_[1]);
  ASSERT_NE(vrkWayPoint::GetVP(Wp(lineA_, 4)), nullptr);
  EXPECT_EQ(vrkVP::GetPOI(vrkWayPoint::GetVP(Wp(lineA_, 4))), pois_[2]);
  // Changing POIs neither adds nor removes waypoints.
  EXPECT_EQ(Chain(lineA_).size(), 5u);

  // Commit needs both points and a line: the first call fails for lack of points, the second
  // although there is one.
  MapWayPointPath empty(view_);
  EXPECT_FALSE(empty.Commit());
  empty.AddPoint({1, 1}, nullptr);
  EXPECT_FALSE(empty.Commit()) << "no line";
}

TEST_F(MapWayPointPathTest, PlacedPointsBecomeANewLine) {
  EXPECT_EQ(path_.CreateLine(u"new", track_, 1, 2, 3, 4, kPenDash), nullptr) << "empty path";
  // The second point is placed on P1 and takes its pixel.
  const MapPixel_S placed[] = {{100, 100}, {1, 1}, {200, 400}};
  // Only the second pixel has x equal to 1, so it alone gets P1.
  for (const MapPixel_S& p : placed) path_.AddPoint(p, p.x == 1 ? pois_[0] : nullptr);
  vrkLine_C* line = path_.CreateLine(u"new", track_, 10, 20, 30, 4, kPenDash);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(path_.GetLine(), line);
  EXPECT_EQ(utToUtf8(vrkLine::GetName(line)), "new");
  ASSERT_EQ(Chain(line).size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const duCoordinate_C got = vrkWayPoint::GetCoordinate(Wp(line, i));
    const duCoordinate_C want = view_.PixelToCoordinate(placed[i]);
    EXPECT_DOUBLE_EQ(got.GetLon(), want.GetLon()) << i;
    EXPECT_DOUBLE_EQ(got.GetLat(), want.GetLat()) << i;
    // CreateLine links the points to their new waypoints in order, as Commit does for added ones.
    EXPECT_EQ(std::next(path_.GetPoints().begin(), i)->wayPoint, Wp(line, i)) << i;
  }
  ASSERT_NE(vrkWayPoint::GetVP(Wp(line, 1)), nullptr);
  EXPECT_EQ(vrkVP::GetPOI(vrkWayPoint::GetVP(Wp(line, 1))), pois_[0]);
  // After CreateLine the path draws with the style given to the new line, in the order pattern,
  // width, red, green, blue.
  EXPECT_EQ(path_.GetLinePen(), (MapPathPen_S{kPenDash, 4, 10, 20, 30}));
}

TEST_F(MapWayPointPathTest, DrawLeavesAGapAtTheEditedWayPoint) {
  ASSERT_TRUE(path_.Build(lineA_, Wp(lineA_, 2), MapWayPointPath::kAddAtEnd));
  view_.segmentMarkers = true;
  RecordingCanvas canvas;
  path_.Draw(canvas, true);
  const std::string pen = "line 3/4/200.10.20:";
  // Markers between waypoints are expected at the middle of a segment, and only for segments that
  // are drawn.
  const std::string mid01 = Text(AreaMapGeometry::Midpoint(PixelA(0), PixelA(1)));
  const std::string mid34 = Text(AreaMapGeometry::Midpoint(PixelA(3), PixelA(4)));
  // Waypoint 2 is the selected one, so segments 1-2 and 2-3 and its own marker are absent, leaving
  // the polylines 0-1 and 3-4. Lines come first, then objects, then markers, so that markers end
  // up on top.
  EXPECT_EQ(Joined(canvas.calls), pen + " " + P(0) + " " + P(1) + "\n" + pen + " " + P(3) + " " + P(4) +
                                      "\nobject P1 selected highlighted\nobject P2 selected highlighted\n"
                                      "marker " +
                                      P(0) + "\nmarker " + mid01 + " highlighted\nmarker " + P(1) +
                                      "\nmarker " + P(3) + "\nmarker " + mid34 + " highlighted\nmarker " +
                                      P(4) + "\n");

  view_.segmentMarkers = false;
  RecordingCanvas plain;
  path_.Draw(plain, false);
  // Four calls match the two polylines and two objects of the first drawing, with its six markers
  // gone.
  EXPECT_EQ(plain.calls.size(), 4u) << Joined(plain.calls);
}

TEST_F(MapWayPointPathTest, ANewPathIsDashedBlueAndDropsRepeatedPixels) {
  for (const MapPixel_S& p : {MapPixel_S{1, 1}, MapPixel_S{5, 5}, MapPixel_S{9, 1}})
    path_.AddPoint(p, nullptr);
  // Pushing into the list directly goes past the check in AddPoint, so the repeated pixel 9,1 is
  // really stored and has to be dropped while drawing.
  path_.GetPoints().push_back(WayPoint_S({9, 1}, nullptr, nullptr));
  RecordingCanvas canvas;
  path_.Draw(canvas, false);
  EXPECT_EQ(Joined(canvas.calls), "line 1/3/0.0.255: 1,1 5,5 9,1\n");
  RecordingCanvas band;
  path_.DrawRubberBand(band, {20, 20});
  // With no selected waypoint the band runs from the last point to the cursor, and no marker is
  // drawn.
  EXPECT_EQ(Joined(band.calls), "line 2/3/0.0.255: 9,1 20,20\n");
}

TEST_F(MapWayPointPathTest, DamagedCoordinatesDrawAtTheEndsOfThePixelRange) {
  // Rows from a damaged file: coordinates no map can show.
  Wp(lineA_, 1)->lon = 1e300;
  // The fields are written directly, so the path meets these values when it converts the waypoints
  // to pixels.
  Wp(lineA_, 2)->lon = std::nan("");
  Wp(lineA_, 3)->lat = -1e300;
  ASSERT_TRUE(path_.Build(lineA_, nullptr, MapWayPointPath::kAddAtEnd));
  view_.segmentMarkers = true;
  RecordingCanvas canvas;
  path_.Draw(canvas, true);
  const std::vector<std::vector<MapPixel_S>> lines = path_.GetPolylines();
  // The sizes are asserted because the lines below index into the polyline and would read past its
  // end if a point were missing.
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 5u);
  // A huge longitude stops at the largest pixel value, and a longitude that is not a number gives
  // 0.
  EXPECT_EQ(lines[0][1].x, INT32_MAX);
  EXPECT_EQ(lines[0][2].x, 0);
  // Pixel rows grow downwards, so a latitude far below the south pole ends at the largest y, not
  // the smallest.
  EXPECT_EQ(lines[0][3].y, INT32_MAX);
  // One polyline, two objects, five waypoint markers and four segment markers: damaged points are
  // still drawn rather than skipped.
  EXPECT_EQ(canvas.calls.size(), 1u + 2u + 5u + 4u) << Joined(canvas.calls);
}

}  // namespace
