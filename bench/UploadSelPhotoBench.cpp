// The upload wizards' photo selection page filled with 2,000 photos whose thumbnails exist, against
// drawing the same 2,000 tiles with DrawThumbnailTile alone. Counter ratio (page / tiles; goal at
// most 2).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QListWidget>
#include <chrono>
#include <filesystem>
#include <vector>

#include "BenchFolder.h"
#include "BenchQtMain.h"
#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/trip/CPhotoTickList.h"
#include "wayfarn/ui/share/CUploadSelPhotoDlg.h"
#include "wayfarn/ThumbnailTile.h"
#include "wayfarn/TripMgr.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 2000;

// Seconds from start until now. The result is a double, so summing many short spans loses no
// fractions.
double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// An open trip holding 2,000 photos (hard links of one camera photo), each with its thumbnail made.
struct UploadTrip {
  // As a member, the folder is destroyed only after the destructor body has run, so the project is
  // closed before the folder object goes.
  BenchSubFolder folder{"uploadselphoto"};

  UploadTrip() {
    fs::create_directories(folder.Path("program"));
    fs::create_directories(folder.Path("photos"));
    TripMgr& workspace = TripMgr::Instance();
    workspace.SetInstallDir(Wide(folder.Path("program")), Wide(folder.Path("data")));
    workspace.SetWorkspaceFolder(Wide(folder.Path("ws")));
    utWString_C name(u"Bench");
    int32_t error = 0;
    CPhotoManager& manager = CPhotoManager::GetInstance();
    manager.SetProject(workspace.NewProject(name, error, false), workspace.GetPlaceMarkType());
    const fs::path source = fs::path(SUITE_SOURCE_DIR) / "base/exchange/tests/data/exif/kodak-dc210.jpg";
    for (int i = 0; i < kPhotos; ++i) {
      const fs::path file = folder.Path("photos") / ("p" + std::to_string(i) + ".jpg");
      // Hard links need the photos folder on the same file system as the source tree. The call
      // throws if that is not so or if the name already exists.
      fs::create_hard_link(source, file);
      // Asking for size 100 here puts the making of the thumbnails in the setup. The timed loop
      // asks for the same size, so both halves start with thumbnails that exist.
      manager.AddPhotoFile(file.u16string())->GetThumbnail(100);
    }
  }
  // The manager drops its photos and its project pointer before CloseProject, so it is not left
  // pointing at a closed project.
  ~UploadTrip() {
    CPhotoManager::GetInstance().ClearAll();
    CPhotoManager::GetInstance().SetProject(nullptr, nullptr);
    TripMgr::Instance().CloseProject(false);
  }
};

void BM_UploadSelectionFill(benchmark::State& state) {
  // Being static, the trip is built on the first call, before the timed loop, and is destroyed
  // when the program exits.
  static UploadTrip trip;
  CUploadSelPhotoDlg page;
  double ours = 0.0;
  double tiles = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    page.FillPhotoList();
    ours += Since(start);
    start = std::chrono::steady_clock::now();
    std::vector<QImage> drawn;
    for (const auto& photo : CPhotoManager::GetInstance().Photos())
      drawn.push_back(DrawThumbnailTile(photo->GetThumbnail(100)));
    benchmark::DoNotOptimize(drawn.data());
    // The clock is read before drawn leaves its scope, so freeing the images is not counted. The
    // benchmark's own time covers both halves; only the counter separates them.
    tiles += Since(start);
  }
  state.counters["ratio"] = ours / tiles;
  state.counters["rows"] = page.List()->count();
}
BENCHMARK(BM_UploadSelectionFill)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
