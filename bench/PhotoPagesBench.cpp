// Wayfarn's photo pages, each beside a comparison in the same run.
//
// BM_PhotoListRefill: the photo list grid refilled for 20,000 photos of a trip (hard links of one
// camera photo) against formatting the same 120,000 cell texts into a vector. Counter ratio (grid
// / texts; goal at most 3).
//
// BM_PhotoStripFirstPaint: the thumbnail strip's first paint at 1280 x 83 with 12-megapixel JPEG
// neighbours in every cell, against the same scaled QImageReader loads one after the other.
// Counter ratio (goal at most 2). BM_PhotoStripLaterPaint: a paint with every thumbnail made
// (goal under 16 ms).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <chrono>
#include <filesystem>
#include <vector>

#include "BenchFolder.h"
#include "BenchQtMain.h"
#include "CPhoto.h"
#include "wayfarn/ui/photos/CPhotoGridListWnd.h"
#include "wayfarn/ui/photos/CPhotoListWnd.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/PhotoGridCells.h"
#include "wayfarn/PhotoStripGeometry.h"
#include "wayfarn/TripMgr.h"

namespace {

namespace fs = std::filesystem;

constexpr int kListPhotos = 20000;
constexpr QSize kStrip(1280, 83);

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// An open trip whose photo manager holds the photos the benchmark asks for.
struct Trip {
  BenchSubFolder folder{"photopages"};

  Trip() {
    fs::create_directories(folder.Path("program"));
    TripMgr& workspace = TripMgr::Instance();
    workspace.SetInstallDir(Wide(folder.Path("program")), Wide(folder.Path("data")));
    workspace.SetWorkspaceFolder(Wide(folder.Path("ws")));
    utWString_C name(u"Bench");
    int32_t error = 0;
    vrkProject_C* project = workspace.NewProject(name, error, false);
    CPhotoManager::GetInstance().SetProject(project, workspace.GetPlaceMarkType());
  }
  ~Trip() {
    CPhotoManager::GetInstance().ClearAll();
    CPhotoManager::GetInstance().SetProject(nullptr, nullptr);
    TripMgr::Instance().CloseProject(false);
  }
  void Use(const std::vector<fs::path>& files) {
    CPhotoManager& manager = CPhotoManager::GetInstance();
    manager.ClearAll();
    for (const fs::path& file : files) manager.AddPhotoFile(file.u16string());
    manager.SetCurrentPhoto(manager.Photos().empty() ? nullptr : manager.Photos()[manager.Photos().size() / 2].get());
  }
};

Trip& TheTrip() {
  static Trip trip;
  return trip;
}

std::vector<fs::path> ListPhotos() {
  const fs::path source = fs::path(SUITE_SOURCE_DIR) / "base/exchange/tests/data/exif/kodak-dc210.jpg";
  std::vector<fs::path> files;
  fs::create_directories(TheTrip().folder.Path("list"));
  for (int i = 0; i < kListPhotos; ++i) {
    files.push_back(TheTrip().folder.Path("list") / ("p" + std::to_string(i) + ".jpg"));
    fs::create_hard_link(source, files.back());
  }
  return files;
}

// Enough 4000 x 3000 JPEG files for every cell of the strip.
std::vector<fs::path> StripPhotos() {
  const int count = 2 * PhotoStripGeometry_C(kStrip).CellsPerSide() + 1;
  QImage image(4000, 3000, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 4000, 3000);
  gradient.setColorAt(0, Qt::darkBlue);
  gradient.setColorAt(1, Qt::yellow);
  painter.fillRect(image.rect(), gradient);
  painter.end();
  std::vector<fs::path> files;
  fs::create_directories(TheTrip().folder.Path("strip"));
  for (int i = 0; i < count; ++i) {
    files.push_back(TheTrip().folder.Path("strip") / ("s" + std::to_string(i) + ".jpg"));
    image.save(QString::fromStdString(files.back().string()), "JPEG", 90);
  }
  return files;
}

void BM_PhotoListRefill(benchmark::State& state) {
  static const std::vector<fs::path> files = ListPhotos();
  TheTrip().Use(files);
  CPhotoGridListWnd grid;
  double ours = 0.0;
  double texts = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    grid.FillPhotos();
    ours += Since(start);
    start = std::chrono::steady_clock::now();
    std::vector<PhotoGridCells_T> cells;
    const int32_t unit = CRegistrySetting::g_GetLatLongUnit();
    for (const auto& photo : CPhotoManager::GetInstance().Photos()) cells.push_back(PhotoGridCells(*photo, unit));
    benchmark::DoNotOptimize(cells.data());
    texts += Since(start);
  }
  state.counters["ratio"] = ours / texts;
  state.counters["rows"] = grid.model()->rowCount();
}
BENCHMARK(BM_PhotoListRefill)->Unit(benchmark::kMillisecond)->Iterations(5);

// The strip's thumbnails one by one, as the strip asks for them.
double ReaderLoads() {
  const PhotoStripGeometry_C geometry(kStrip);
  const auto start = std::chrono::steady_clock::now();
  for (const auto& photo : CPhotoManager::GetInstance().Photos()) {
    QImageReader reader(QString::fromStdU16String(photo->GetWorkingPath()));
    reader.setAutoTransform(false);
    reader.setScaledSize(geometry.ThumbnailSize(reader.size()));
    benchmark::DoNotOptimize(reader.read());
  }
  return Since(start);
}

void BM_PhotoStripFirstPaint(benchmark::State& state) {
  static const std::vector<fs::path> files = StripPhotos();
  TheTrip().Use(files);
  CPhotoListWnd strip;
  strip.resize(kStrip);
  double ours = 0.0;
  double loads = 0.0;
  for (auto _ : state) {
    strip.ClearThumbnails();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(strip.grab());
    ours += Since(start);
    loads += ReaderLoads();
  }
  state.counters["ratio"] = ours / loads;
}
BENCHMARK(BM_PhotoStripFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PhotoStripLaterPaint(benchmark::State& state) {
  static const std::vector<fs::path> files = StripPhotos();
  TheTrip().Use(files);
  CPhotoListWnd strip;
  strip.resize(kStrip);
  strip.grab();
  for (auto _ : state) benchmark::DoNotOptimize(strip.grab());
}
BENCHMARK(BM_PhotoStripLaterPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
