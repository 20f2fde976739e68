// A 1,000,000-point track drawn by Velorit's area map line handle into a 1280 x 800 image, against
// one QPainter::drawPolyline of the same pixels with the same pen into the same image. The handle
// turns every point shown at the zoom level into a pixel on each draw, as the window does.
// Goal: the handle within 3x of the bare polyline.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "BenchAreaMap.h"
#include "MapPathPainter.h"
#include "utUtf8Text.h"
#include "velorit/ui/areamap/vrkLineHdl_C.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int kPoints = 1000000;

struct Scene {
  QTemporaryDir folder;
  std::unique_ptr<vrkProject_C> project = std::make_unique<vrkProject_C>(nullptr);
  vrkLine_C* line = nullptr;
  std::unique_ptr<BenchAreaMap> view;
  QPolygon pixels;
  QPen pen;

  Scene() {
    const std::u16string path = utFromUtf8(folder.filePath(QStringLiteral("track-bench.db")).toStdString());
    if (!folder.isValid() || !project->Open(path.c_str())) return;
    const vrkType_C* type = project->GetStore()->CreateType(kVrkTypeD, u"Track", nullptr, nullptr, 0);
    line = CreateLine(project.get(), u"long", type, nullptr, nullptr);
    vrkVStyle_C* style = CreateObjectStyle(project.get(), line);
    vrkVStyle::SetFillColor(style, 200, 30, 30, 255);
    vrkVStyle::SetWidth(style, 3);
    double lon = 8.0, lat = 47.0;
    vrkWayPoint_C* last = nullptr;
    for (int i = 0; line && i < kPoints; ++i) {
      lon += 0.000003 * std::cos(i / 3000.0);
      lat += 0.000002 * std::sin(i / 1700.0);
      last = InsertWayPointAfter(project.get(), line, duPoint_C(0, 0), duCoordinate_C(lon, lat, 400.0), nullptr,
                                 last, 0, false, vrkMeasures_S());
    }
    project->ComputeLayout();
    duGeoRect_C box;
    vrkLine::GetBoundingBox(line, box);
    view = std::make_unique<BenchAreaMap>();
    view->resize(1280, 800);
    view->SetProject(project.get());
    view->SetMap(project->GetGlobalMap());
    const double west = box.GetMin().GetLon(), east = box.GetMax().GetLon();
    const double south = box.GetMin().GetLat(), north = box.GetMax().GetLat();
    view->GetZoomModel().SetView((west + east) / 2, (south + north) / 2,
                                 MapZoomModel::FitZoom(west, east, south, north, 1280, 800), 1280, 800);
    for (const QPoint& pixel : vrkLineHdl_C(line).Pixels(*view)) pixels.append(pixel);
    const vrkVStyle_C* lineStyle = vrkLine::GetStyle(line);
    MapPathPen_S linePen{vrkVStyle::GetPattern(lineStyle), vrkVStyle::GetWidth(lineStyle)};
    uint8_t alpha = 0;
    vrkVStyle::GetFillColor(lineStyle, linePen.red, linePen.green, linePen.blue, alpha);
    pen = MapPathQPen(linePen);
  }
};

std::unique_ptr<Scene>& SharedSlot() {
  static std::unique_ptr<Scene> scene;
  return scene;
}

Scene& Shared() {
  if (!SharedSlot()) SharedSlot() = std::make_unique<Scene>();
  return *SharedSlot();
}

void BM_TrackHandleDraw(benchmark::State& state) {
  Scene& scene = Shared();
  if (!scene.view) return state.SkipWithError("no scene");
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(AreaMapWnd_V::kBackgroundColor);
    QPainter painter(&image);
    vrkLineHdl_C(scene.line).Draw(*scene.view, painter, QPoint(), false, false);
  }
  state.counters["drawn"] = double(scene.pixels.size());
}
BENCHMARK(BM_TrackHandleDraw)->Unit(benchmark::kMillisecond);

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
  state.counters["drawn"] = double(scene.pixels.size());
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
