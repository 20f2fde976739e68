// An area map path of 100,000 points (a wandering track) drawn into a 1280 x 800 image through the
// path's Draw, against one QPainter::drawPolyline of the same pixels with the same pen into the
// same image. The path converts every waypoint to a pixel of the current zoom on each draw, as
// the view does, and leaves out a pixel equal to the one before it. Goal: the path within 2x of the bare
// polyline.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <random>

#include "AreaMapWnd_V.h"
#include "BenchAreaMap.h"
#include "MapPathPainter.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int kPoints = 100000;

// A project in the benchmark's own temporary folder with one line of kPoints waypoints, and a
// 1280 x 800 view whose path holds the whole line.
struct Scene {
  QTemporaryDir folder;
  std::unique_ptr<vrkProject_C> project = std::make_unique<vrkProject_C>(nullptr);
  vrkLine_C* line = nullptr;
  std::unique_ptr<BenchAreaMap> view;
  QPolygon pixels;
  QPen pen;

  Scene() {
    const std::u16string path = utFromUtf8(folder.filePath(QStringLiteral("path-bench.db")).toStdString());
    if (!folder.isValid() || !project->Open(path.c_str())) return;
    const vrkType_C* type = project->GetStore()->CreateType(kVrkTypeD, u"Track", nullptr, nullptr, 0);
    line = CreateLine(project.get(), u"long", type, nullptr, nullptr);
    vrkVStyle_C* style = CreateObjectStyle(project.get(), line);
    vrkVStyle::SetFillColor(style, 200, 30, 30, 255);
    vrkVStyle::SetWidth(style, 3);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.00002);
    double lon = 8.0, lat = 47.0, heading = 0.0;
    vrkWayPoint_C* last = nullptr;
    for (int i = 0; line && i < kPoints; ++i) {
      heading += 0.03 * std::sin(i / 500.0) + noise(random) * 40;
      lon += 0.00003 * std::cos(heading);
      lat += 0.00002 * std::sin(heading);
      last = InsertWayPointAfter(project.get(), line, duPoint_C(0, 0), duCoordinate_C(lon, lat, 400.0),
                                 nullptr, last, 0, false, vrkMeasures_S());
    }
    project->ComputeLayout();
    duGeoRect_C box;
    vrkLine::GetBoundingBox(line, box);
    view = std::make_unique<BenchAreaMap>();
    view->resize(1280, 800);
    view->SetProject(project.get());
    view->SetMap(project->GetGlobalMap());
    // Every waypoint is visible at level 20; then the view fits the line.
    view->GetZoomModel().SetView(8.0, 47.0, 20, 1280, 800);
    view->GetPath().Build(line, nullptr, MapWayPointPath::kAddAtEnd);
    const double west = box.GetMin().GetLon(), east = box.GetMax().GetLon();
    const double south = box.GetMin().GetLat(), north = box.GetMax().GetLat();
    view->GetZoomModel().SetView((west + east) / 2, (south + north) / 2,
                                 MapZoomModel::FitZoom(west, east, south, north, 1280, 800), 1280, 800);
    for (const WayPoint_S& point : view->GetPath().GetPoints()) {
      const MapPixel_S p = view->GetPath().PixelOf(point);
      pixels.append(QPoint(p.x, p.y));
    }
    pen = MapPathQPen(view->GetPath().GetLinePen());
  }
};

// The scene lives while the application does; main drops it before the application goes.
std::unique_ptr<Scene>& SharedSlot() {
  static std::unique_ptr<Scene> scene;
  return scene;
}

Scene& Shared() {
  if (!SharedSlot()) SharedSlot() = std::make_unique<Scene>();
  return *SharedSlot();
}

void Counters(benchmark::State& state, const Scene& scene) {
  state.counters["points"] = double(scene.view ? scene.view->GetPath().GetPoints().size() : 0);
  state.counters["drawn"] = double(scene.view ? scene.view->GetPath().GetPolylines()[0].size() : 0);
  state.counters["level"] = scene.view ? scene.view->GetZoomModel().GetZoomLevel() : 0;
}

void BM_PathDraw(benchmark::State& state) {
  Scene& scene = Shared();
  if (!scene.view) return state.SkipWithError("no scene");
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(AreaMapWnd_V::kBackgroundColor);
    QPainter painter(&image);
    MapPathPainter canvas(painter, *scene.view);
    scene.view->GetPath().Draw(canvas, false);
  }
  Counters(state, scene);
}
BENCHMARK(BM_PathDraw)->Unit(benchmark::kMillisecond);

void BM_BarePolyline(benchmark::State& state) {
  Scene& scene = Shared();
  if (!scene.view) return state.SkipWithError("no scene");
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(AreaMapWnd_V::kBackgroundColor);
    QPainter painter(&image);
    painter.setPen(scene.pen);
    painter.drawPolyline(scene.pixels);
  }
  Counters(state, scene);
}
BENCHMARK(BM_BarePolyline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SharedSlot().reset();
  return 0;
}
