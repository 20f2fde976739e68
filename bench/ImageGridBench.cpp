// The image grid of a 12-megapixel photo (4000 x 3000: four levels, 221 + 63 + 20 + 6 tiles, the
// thumbnail and the index) against one JPEG encode of the same picture.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "ImageGridWriter.h"

namespace {

namespace fs = std::filesystem;

// The picture is computed, so every run encodes the same pixels. The masks wrap each channel into
// 0..255: at x = 100, y = 50 red is 700 & 255 = 188, green 150 and blue (86 * 5) & 255 = 174.
QImage Photo() {
  QImage image(4000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    // The cast relies on Format_RGB32, which stores each pixel as one 32-bit QRgb.
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = qRgb((x * 7) & 255, (y * 3) & 255, ((x ^ y) * 5) & 255);
  }
  return image;
}

fs::path Folder(const char* name) {
  const fs::path folder = BenchFolder().path() / name;
  // Clears what an earlier run left, so the caller gets an empty folder.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void BM_GridOfPhoto(benchmark::State& state) {
  const QImage photo = Photo();
  const fs::path folder = Folder("image-grid-bench");
  const utWString_C grid(folder.u16string().c_str());
  const ImageGridWriter writer(ImageGridWriter::Thumbnail::kShrinkOnly);
  for (auto _ : state) {
    // The copy shares its pixels with photo until one of them is changed, so each round starts
    // from the same picture.
    QImage picture = photo;
    benchmark::DoNotOptimize(writer.Write(picture, grid));
  }
  fs::remove_all(folder);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridOfPhoto)->Unit(benchmark::kMillisecond);

void BM_OneJpegOfPhoto(benchmark::State& state) {
  const QImage photo = Photo();
  const fs::path folder = Folder("image-grid-bench-jpeg");
  const QString file = QString::fromStdString((folder / "full.jpg").string());
  // The time includes writing the file, which each round overwrites.
  for (auto _ : state) benchmark::DoNotOptimize(photo.save(file, "JPG"));
  fs::remove_all(folder);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneJpegOfPhoto)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
