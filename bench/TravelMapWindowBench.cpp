// Wayfarn's map window over a trip with one track of 1,000,000 points (a wandering walk):
// - the track pass of the window's drawing at levels 10 and 16, against QPainter::drawPolyline of
//   the same visible pixels with the same pen (goal: within 3x);
// - the window's hit test at 1,000 pointer positions, against the point-to-segment distances over
//   the track's segments in each hit box (goal: within 3x);
// - an 8000 x 6000 scanned map drawn at one image pixel per screen pixel, against drawImage of the
//   visible part (goal: within 2x).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <random>

#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/maps/CRMapView.h"
#include "wayfarn/ui/maps/MapHandleGeometry.h"
#include "MapPathPainter.h"
#include "wayfarn/TripMgr.h"
#include "utList.h"
#include "wayfarn/ui/maps/vrkLineHdl_C.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

// The large track is built once and shared by the four track benchmarks, so its cost falls outside
// their timed loops.
constexpr int kPoints = 1000000;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kPositions = 1000;

// QString::utf16() points into path's own zero-terminated buffer. The cast changes just the
// element type, as both types are 16 bits wide.
utWString_C Wide(const QString& path) { return utWString_C(reinterpret_cast<const char16_t*>(path.utf16())); }

// An open trip of the workspace with the track, and a map window over it.
struct Scene {
  // Members are destroyed in reverse order, so the window is gone before this directory is removed
  // from disk.
  QTemporaryDir folder;
  // Not owned here: the project comes from TripMgr, and main closes it through TripMgr after the
  // scene is destroyed.
  vrkProject_C* project = nullptr;
  vrkLine_C* line = nullptr;
  // Set last in the constructor, so a null window means that an earlier step failed. The track
  // benchmarks test it and skip with an error.
  std::unique_ptr<CMainAreaMapWnd> window;
  double centerLon = 0.0, centerLat = 0.0;

  Scene() {
    TripMgr& mgr = TripMgr::Instance();
    mgr.SetInstallDir(Wide(folder.filePath(QStringLiteral("program"))), Wide(folder.filePath(QStringLiteral("data"))));
    if (mgr.SetWorkspaceFolder(Wide(folder.filePath(QStringLiteral("ws")))) != TripMgr::kOk) return;
    utWString_C name(u"Bench");
    int32_t error = 0;
    project = mgr.NewProject(name, error, false);
    if (!project) return;
    const vrkType_C* type = project->GetStore()->CreateType(kVrkTypeD, u"Track", nullptr, nullptr, 11);
    line = CreateLine(project, u"walk", type, nullptr, nullptr);
    vrkVStyle_C* style = CreateObjectStyle(project, line);
    vrkVStyle::SetFillColor(style, 200, 30, 30, 255);
    vrkVStyle::SetWidth(style, 3);
    // The fixed seed makes the walk repeat from run to run, so figures of different runs are
    // comparable.
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.00002);
    double lon = 8.0, lat = 47.0, heading = 0.0;
    vrkWayPoint_C* last = nullptr;
    for (int i = 0; line && i < kPoints; ++i) {
      // The sine term turns the walk by at most 0.03 rad a point and changes sign about every 1571
      // points (500 * pi). One such half wave adds up to about 0.03 * 500 * 2 = 30 rad, nearly
      // five turns, so the track curls over itself instead of running straight. The noise adds a
      // deviation of about 0.0008 rad a point.
      heading += 0.03 * std::sin(i / 500.0) + noise(random) * 40;
      lon += 0.00003 * std::cos(heading);
      lat += 0.00002 * std::sin(heading);
      // Handing back the point just inserted appends each new one behind it; the first goes in
      // with a null predecessor.
      last = InsertWayPointAfter(project, line, duPoint_C(0, 0), duCoordinate_C(lon, lat, 400.0), nullptr, last, 0,
                                 false, vrkMeasures_S());
    }
    project->ComputeLayout();
    // The view is centred on the walk's middle point, so every level shows some of it.
    utList_C<vrkWayPoint_C*> points;
    vrkLine::ListWayPoints(line, points, -1);
    vrkWayPoint_C* middle = nullptr;
    int index = 0;
    // GetNext returns the element and moves the position on. The index runs from 0 to 500000
    // inclusive, so middle ends at the 500,001st point, or at the last one of a shorter list.
    for (utListNode_S* at = points.GetHeadPosition(); at && index <= kPoints / 2; ++index)
      middle = utList_C<vrkWayPoint_C*>::GetNext(at);
    if (!middle) return;
    centerLon = vrkWayPoint::GetCoordinate(middle).GetLon();
    centerLat = vrkWayPoint::GetCoordinate(middle).GetLat();
    window = std::make_unique<CMainAreaMapWnd>();
    // The same size as the canvas and as the view in SetLevel, so window pixels and image pixels
    // match one to one.
    window->resize(kWidth, kHeight);
    window->ShowProjectMap();
  }
  // The window is shared, so the level that one benchmark sets stays for the next. Each must call
  // this before it measures or asks for pixel positions.
  void SetLevel(int level) { window->GetZoomModel().SetView(centerLon, centerLat, level, kWidth, kHeight); }
};

// The scene sits in a slot that main can empty. Left to static destruction it would end after main
// has destroyed the QApplication, which no widget may outlive.
std::unique_ptr<Scene>& SharedSlot() {
  static std::unique_ptr<Scene> scene;
  return scene;
}

// Builds the scene on the first call. A scene whose building failed stays in the slot and is not
// tried again, so later callers see the same null window.
Scene& Shared() {
  if (!SharedSlot()) SharedSlot() = std::make_unique<Scene>();
  return *SharedSlot();
}

// QImage leaves the pixels of a new image uninitialized, so a benchmark must fill the canvas or
// paint over all of it.
QImage Canvas() { return QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied); }

void BM_WindowTrackPass(benchmark::State& state) {
  Scene& scene = Shared();
  if (!scene.window) return state.SkipWithError("no scene");
  scene.SetLevel(static_cast<int>(state.range(0)));
  // Counted once before the timed loop. The list lives just inside the lambda and is freed before
  // timing starts.
  state.counters["segments"] = double([&] {
    utList_C<vrkLineSegment_C*> segments;
    return vrkLine::GetSegmentsInRect(scene.line, segments, scene.window->PixelRectToArea(scene.window->rect()));
  }());
  QImage image = Canvas();
  for (auto _ : state) {
    // BM_BarePolyline clears its canvas inside the loop as well, so this cost is on both sides of
    // the comparison.
    image.fill(AreaMapWnd_V::kBackgroundColor);
    QPainter painter(&image);
    scene.window->DrawMap(painter, QRect(0, 0, kWidth, kHeight));
  }
}
BENCHMARK(BM_WindowTrackPass)->Arg(10)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_BarePolyline(benchmark::State& state) {
  Scene& scene = Shared();
  if (!scene.window) return state.SkipWithError("no scene");
  scene.SetLevel(static_cast<int>(state.range(0)));
  // The pixel runs are worked out before timing, so the loop measures painting alone, without the
  // search for visible points.
  const std::vector<QPolygon> runs = vrkLineHdl_C(scene.line).VisibleRuns(*scene.window);
  size_t drawn = 0;
  for (const QPolygon& run : runs) drawn += static_cast<size_t>(run.size());
  // Width and colour repeat those given to the track's style in Scene; change both together or the
  // two benchmarks draw different strokes.
  const QPen pen = MapPathQPen({kPenSolid, 3, 200, 30, 30});
  QImage image = Canvas();
  for (auto _ : state) {
    image.fill(AreaMapWnd_V::kBackgroundColor);
    QPainter painter(&image);
    painter.setPen(pen);
    for (const QPolygon& run : runs) painter.drawPolyline(run);
  }
  state.counters["drawn"] = double(drawn);
}
BENCHMARK(BM_BarePolyline)->Arg(10)->Arg(16)->Unit(benchmark::kMillisecond);

// Both hit benchmarks call this, and the fixed seed gives them the same positions. The
// distributions include their upper bound, hence the minus one.
std::vector<QPoint> Positions() {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1);
  std::vector<QPoint> positions;
  for (int i = 0; i < kPositions; ++i) positions.emplace_back(x(random), y(random));
  return positions;
}

void BM_WindowHitTest(benchmark::State& state) {
  Scene& scene = Shared();
  if (!scene.window) return state.SkipWithError("no scene");
  scene.SetLevel(16);
  const std::vector<QPoint> positions = Positions();
  int hits = 0;
  for (auto _ : state) {
    for (const QPoint& p : positions) hits += scene.window->HitTest(CMainAreaMapWnd::HitBox(p), p) != nullptr;
  }
  // The sum covers all iterations, so dividing by them gives the hits of one pass over the 1,000
  // positions.
  state.counters["hits"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_WindowHitTest)->Unit(benchmark::kMillisecond);

void BM_BareSegmentDistances(benchmark::State& state) {
  Scene& scene = Shared();
  if (!scene.window) return state.SkipWithError("no scene");
  scene.SetLevel(16);
  const std::vector<QPoint> positions = Positions();
  double sum = 0.0;
  for (auto _ : state) {
    for (const QPoint& p : positions) {
      utList_C<vrkLineSegment_C*> segments;
      vrkLine::GetSegmentsInRect(scene.line, segments, scene.window->PixelRectToArea(CMainAreaMapWnd::HitBox(p)));
      for (utListNode_S* at = segments.GetHeadPosition(); at;) {
        utList_C<vrkWayPoint_C*> points;
        utList_C<vrkLineSegment_C*>::GetNext(at)->GetPointsAtLevel(points, -1);
        QPoint previous;
        // A distance needs two points, so the first one of each segment is just remembered: five
        // points give four distances, a single point none. Starting afresh here keeps the end of
        // one segment from being joined to the start of the next.
        bool first = true;
        for (utListNode_S* w = points.GetHeadPosition(); w;) {
          const QPoint pixel =
              scene.window->CoordinateToPixel(vrkWayPoint::GetCoordinate(utList_C<vrkWayPoint_C*>::GetNext(w)));
          if (!first) sum += MapHandleGeometry::ScreenPointToSegmentDistance(previous, pixel, p);
          previous = pixel;
          first = false;
        }
      }
    }
  }
  // Without a use of the sum the compiler could drop the distance work.
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BareSegmentDistances)->Unit(benchmark::kMillisecond);

QImage& BigRaster() {
  static QImage image = [] {
    QImage big(8000, 6000, QImage::Format_RGB32);
    QPainter painter(&big);
    // Paints 80 x 60 tiles whose colour follows from their corner: the tile at (100, 100) gets red
    // 700 % 256 = 188 and green 300 % 256 = 44.
    for (int y = 0; y < 6000; y += 100)
      for (int x = 0; x < 8000; x += 100) painter.fillRect(x, y, 100, 100, QColor((x * 7) % 256, (y * 3) % 256, 128));
    return big;
  }();
  return image;
}

// The raster's place: its top-left corner 3000 pixels left of and 2000 above the screen's.
const QRect kTarget(-3000, -2000, 8000, 6000);

// The call gets the whole raster and its whole target, so finding the visible part is included in
// the time. The target spans x -3000 to 4999 and y -2000 to 3999, which covers the canvas, so no
// fill is needed.
void BM_RasterVisiblePart(benchmark::State& state) {
  QImage& raster = BigRaster();
  QImage image = Canvas();
  for (auto _ : state) {
    QPainter painter(&image);
    CRMapView::DrawVisiblePart(painter, raster, kTarget);
  }
}
BENCHMARK(BM_RasterVisiblePart)->Unit(benchmark::kMillisecond);

void BM_BareDrawImage(benchmark::State& state) {
  QImage& raster = BigRaster();
  QImage image = Canvas();
  for (auto _ : state) {
    QPainter painter(&image);
    // The source corner is kTarget's corner negated: screen pixel (0, 0) shows image pixel (3000,
    // 2000).
    painter.drawImage(QPoint(0, 0), raster, QRect(3000, 2000, kWidth, kHeight));
  }
}
BENCHMARK(BM_BareDrawImage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt reads this variable while QApplication is constructed, so it must be set before that. A
  // platform chosen by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The window goes first, while both the application and the project it shows still exist; the
  // project is closed after it.
  SharedSlot().reset();
  TripMgr::Instance().CloseProject(false);
  return 0;
}
