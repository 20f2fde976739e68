// Photo binding and photo GPS writes, each beside a comparison in the same run.
//
// BM_PhotoMatchVsLowerBound: 10,000 photo times, ascending as the photo manager binds them, matched
// against a 1,000,000-point timed track by the binding's match table, against a plain
// std::lower_bound of each time in the sorted point times. Counters: ours_us and lower_bound_us
// (microseconds per 10,000 photos), ratio (ours / lower_bound; goal at most 3), build_ms (filling
// the table with the 1,000,000 points, which each binding run does first) and ratio_with_build.
//
// BM_PhotoGpsWriteVsExifTool: the GPS position written into 200 copies of a real photo by our exiv2
// path, and the same tags written into other copies by exiftool, one process per photo as the
// tool path does, and once for all 200 files in one call. Counters: ours_ms, tool_ms and
// tool_batch_ms (milliseconds per photo), speedup (tool_ms / ours_ms; goal at least 5) and
// batch_speedup (tool_batch_ms / ours_ms).

#include <benchmark/benchmark.h>

#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "CPhoto.h"
#include "ExifToolRunner.h"
#include "PhotoMatchTable.h"
#include "PhotoTimeText.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kPoints = 1000000;
constexpr size_t kPhotos = 10000;
constexpr size_t kWrittenPhotos = 200;
constexpr uint64_t kSecond = 10000000ULL;
// 2010-05-01 08:00:00 UTC as a file time (100 ns units since 1601).
constexpr uint64_t kTrackStart = 116444736000000000ULL + 1272700800ULL * kSecond;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One point a second, and photos spread over the track a little off the point times.
struct MatchData {
  std::vector<uint64_t> pointTimes;
  std::vector<uint64_t> photoTimes;

  MatchData() {
    pointTimes.reserve(kPoints);
    for (size_t i = 0; i < kPoints; ++i) pointTimes.push_back(kTrackStart + i * kSecond);
    const uint64_t step = kPoints / kPhotos * kSecond;
    photoTimes.reserve(kPhotos);
    for (size_t i = 0; i < kPhotos; ++i) photoTimes.push_back(kTrackStart + i * step + (i * 7919 % step));
  }
};

void Fill(const MatchData& data, PhotoMatchTable_C& table) {
  table.Reserve(data.pointTimes.size());
  for (uint64_t time : data.pointTimes) table.Append(nullptr, time);
}

void BM_PhotoMatchVsLowerBound(benchmark::State& state) {
  static const MatchData data;
  const uint64_t tolerance = 120 * kFileTimeMinute;
  double build = 0.0, ours = 0.0, peer = 0.0;
  std::vector<ptrdiff_t> matched(kPhotos);
  std::vector<size_t> found(kPhotos);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    PhotoMatchTable_C table;
    Fill(data, table);
    build += Seconds(start);

    start = std::chrono::steady_clock::now();
    size_t cursor = 0;
    for (size_t i = 0; i < kPhotos; ++i) matched[i] = table.Match(data.photoTimes[i], tolerance, cursor);
    benchmark::DoNotOptimize(matched.data());
    ours += Seconds(start);

    start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < kPhotos; ++i) {
      found[i] = static_cast<size_t>(
          std::lower_bound(data.pointTimes.begin(), data.pointTimes.end(), data.photoTimes[i]) -
          data.pointTimes.begin());
    }
    benchmark::DoNotOptimize(found.data());
    peer += Seconds(start);

    // Each match is the point found or the one before it.
    for (size_t i = 0; i < kPhotos; ++i) {
      const auto index = static_cast<size_t>(matched[i]);
      if (matched[i] < 0 || (index != found[i] && index + 1 != found[i])) {
        state.SkipWithError("a photo was matched to another point than the search finds");
        break;
      }
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["photos"] = static_cast<double>(kPhotos);
  state.counters["points"] = static_cast<double>(kPoints);
  state.counters["ours_us"] = ours / runs * 1e6;
  state.counters["lower_bound_us"] = peer / runs * 1e6;
  state.counters["ratio"] = peer > 0.0 ? ours / peer : 0.0;
  state.counters["build_ms"] = build / runs * 1e3;
  state.counters["ratio_with_build"] = peer > 0.0 ? (ours + build) / peer : 0.0;
}
BENCHMARK(BM_PhotoMatchVsLowerBound)->Unit(benchmark::kMillisecond)->UseRealTime();

// A temporary folder of photo copies, removed with the object.
class PhotoCopies {
 public:
  PhotoCopies() : m_root(BenchFolder().path() / "photo-bench") {
    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }
  ~PhotoCopies() { fs::remove_all(m_root); }
  PhotoCopies(const PhotoCopies&) = delete;
  PhotoCopies& operator=(const PhotoCopies&) = delete;

  // Fresh copies of the test photo named <prefix><n>.jpg.
  std::vector<fs::path> Make(const std::string& prefix) const {
    const fs::path source = fs::path(SUITE_SOURCE_DIR) / "base/exchange/tests/data/exif/IMG_2065.JPG";
    std::vector<fs::path> files;
    for (size_t i = 0; i < kWrittenPhotos; ++i) {
      files.push_back(m_root / (prefix + std::to_string(i) + ".jpg"));
      fs::copy_file(source, files.back(), fs::copy_options::overwrite_existing);
    }
    return files;
  }
  QString Folder() const { return QString::fromStdString(m_root.string()); }

 private:
  fs::path m_root;
};

struct Position {
  double latitude, longitude, altitude;
};

Position PositionOf(size_t i) { return {47.0 + i * 1e-4, 8.0 + i * 2e-4, 400.0 + i * 0.5}; }

// The tags of the tool path of CPhoto, in exiftool's numeric form.
QStringList ToolTags(const Position& p) {
  return {QStringLiteral("-GPSVersionID#=2 2 0 0"),
          QStringLiteral("-GPSLatitudeRef#=N"),
          QStringLiteral("-GPSLatitude#=") + QString::number(p.latitude, 'f', 8),
          QStringLiteral("-GPSLongitudeRef#=E"),
          QStringLiteral("-GPSLongitude#=") + QString::number(p.longitude, 'f', 8),
          QStringLiteral("-GPSAltitudeRef#=0"),
          QStringLiteral("-GPSAltitude#=") + QString::number(p.altitude, 'f', 2)};
}

QString Q(const fs::path& file) { return QString::fromStdString(file.string()); }

bool ToolWrite(QStringList arguments, const std::vector<fs::path>& files, const QString& work) {
  arguments.prepend(QStringLiteral("-overwrite_original"));
  arguments << QStringLiteral("--");
  for (const fs::path& file : files) arguments << Q(file);
  const ExifToolResult_S run = RunExifTool(arguments, work);
  return run.Ok() && run.output.contains(QByteArray::number(static_cast<qlonglong>(files.size())) +
                                         " image files updated");
}

void BM_PhotoGpsWriteVsExifTool(benchmark::State& state) {
  const PhotoCopies copies;
  double ours = 0.0, tool = 0.0, batch = 0.0;
  for (auto _ : state) {
    // The photos are read before the clock starts; only the write is ours to time.
    std::vector<std::unique_ptr<CPhoto>> photos;
    for (const fs::path& file : copies.Make("ours")) {
      photos.push_back(std::make_unique<CPhoto>(file.u16string(), 0, 0, nullptr, nullptr));
      const Position p = PositionOf(photos.size());
      photos.back()->SetPosition(p.latitude, p.longitude, p.altitude);
    }
    auto start = std::chrono::steady_clock::now();
    for (auto& photo : photos) {
      if (!photo->WriteGPSByProperty()) state.SkipWithError("our GPS write failed");
    }
    ours += Seconds(start);

    const std::vector<fs::path> single = copies.Make("tool");
    start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < single.size(); ++i) {
      if (!ToolWrite(ToolTags(PositionOf(i + 1)), {single[i]}, copies.Folder()))
        state.SkipWithError("exiftool failed on one photo");
    }
    tool += Seconds(start);

    const std::vector<fs::path> all = copies.Make("batch");
    start = std::chrono::steady_clock::now();
    if (!ToolWrite(ToolTags(PositionOf(1)), all, copies.Folder()))
      state.SkipWithError("exiftool failed on the batch");
    batch += Seconds(start);
  }
  const double perPhoto = static_cast<double>(state.iterations()) * static_cast<double>(kWrittenPhotos);
  state.counters["photos"] = static_cast<double>(kWrittenPhotos);
  state.counters["ours_ms"] = ours / perPhoto * 1e3;
  state.counters["tool_ms"] = tool / perPhoto * 1e3;
  state.counters["tool_batch_ms"] = batch / perPhoto * 1e3;
  state.counters["speedup"] = ours > 0.0 ? tool / ours : 0.0;
  state.counters["batch_speedup"] = ours > 0.0 ? batch / ours : 0.0;
}
BENCHMARK(BM_PhotoGpsWriteVsExifTool)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
