// A chart of a 1,000,000-point track: the subclass's row build, the scaling and one paint into an
// image, against one QPainter::drawPolyline of the same points into the same image; and a scroll
// step of the zoomed chart (visible points only) against the same polyline.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "BenchQtMain.h"
#include "PlainGraph.h"

namespace {

constexpr int kPoints = 1000000;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// A ride of one point per second: speed and altitude waves, 5 m apart.
std::vector<PlainGraph::Sample> Track() {
  std::vector<PlainGraph::Sample> samples;
  samples.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const int64_t speed = 2000 + (i * 37 % 1500) - (i / 500 % 2) * 700;
    const int64_t altitude = 300 + (i / 1000 % 400) + (i % 17);
    samples.push_back({int64_t{i} * 1000, int64_t{i} * 5, speed, altitude});
  }
  return samples;
}

QImage Canvas() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

void BM_ChartBuildLayoutPaint(benchmark::State& state) {
  PlainGraph chart;
  chart.resize(kWidth, kHeight);
  chart.Load(Track(), int64_t{kPoints} * 5);
  QImage image = Canvas();
  for (auto _ : state) {
    chart.SetDirty();
    QPainter painter(&image);
    chart.Paint(painter);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ChartBuildLayoutPaint)->Unit(benchmark::kMillisecond);

void BM_ChartScrollStep(benchmark::State& state) {
  PlainGraph chart;
  chart.resize(kWidth, kHeight);
  chart.Load(Track(), int64_t{kPoints} * 5);
  QImage image = Canvas();
  {
    QPainter painter(&image);
    chart.Paint(painter);
  }
  // A tenth of the track in view, then line steps to the right and back.
  for (int i = 0; i < 3; ++i) chart.OnZoomIn();
  int32_t position = 0;
  int32_t direction = 1;
  for (auto _ : state) {
    position += direction * 10;
    if (position >= 870 || position <= 0) direction = -direction;
    chart.OnHScroll(5, position);
    QPainter painter(&image);
    chart.Paint(painter);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChartScrollStep)->Unit(benchmark::kMillisecond);

// The reference: the same points in the chart's plot (45 .. 1235 by 35 .. 780) in one call with a
// 1-pixel pen, Qt's fast line path. (The chart's 2-pixel pen on one polyline of all the points
// takes minutes: the stroker makes one polygon of it; the chart draws its pen in short pieces.)
void BM_PolylineOfTrack(benchmark::State& state) {
  const std::vector<PlainGraph::Sample> samples = Track();
  std::vector<QPoint> points;
  points.reserve(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    points.emplace_back(45 + static_cast<int>(i * 1190 / samples.size()),
                        780 - static_cast<int>(samples[i].value0 * 745 / 5000));
  QImage image = Canvas();
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0, 150, 0), 1));
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PolylineOfTrack)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
