#include "PhotoScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The cells of one side of the picture that make one cell of the smaller side, each with the part
// of it that the smaller cell covers (the parts add up to 1).
struct Span {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double begin = i * step;
    const double end = std::min<double>((i + 1) * step, from);
    Span& span = spans[static_cast<size_t>(i)];
    span.first = static_cast<int>(begin);
    for (int cell = span.first; cell < end; ++cell)
      span.weights.push_back(static_cast<float>((std::min<double>(cell + 1, end) - std::max<double>(cell, begin)) / step));
  }
  return spans;
}

// One row of the picture as premultiplied ARGB32, read pixel by pixel where the picture is stored
// otherwise (no format conversion, which Qt may also hand to its thread pool).
void ReadRow(const QImage& picture, int y, std::vector<QRgb>& row) {
  const int width = picture.width();
  row.resize(static_cast<size_t>(width));
  const QImage::Format format = picture.format();
  if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    std::copy(line, line + width, row.begin());
    if (format == QImage::Format_RGB32)
      for (QRgb& pixel : row) pixel |= 0xff000000u;
    return;
  }
  for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = qPremultiply(picture.pixel(x, y));
}

int Channel(float value) { return std::clamp(static_cast<int>(std::lround(value)), 0, 255); }

}  // namespace

QImage ScalePhotoDown(const QImage& picture, QSize size) {
  if (picture.isNull() || size.isEmpty()) return QImage();
  size = size.boundedTo(picture.size());
  const bool alpha = picture.hasAlphaChannel();
  QImage scaled(size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (scaled.isNull()) return QImage();
  const std::vector<Span> columns = Spans(picture.width(), size.width());
  const std::vector<Span> rows = Spans(picture.height(), size.height());
  std::vector<QRgb> source;
  // The sums of a row of the smaller picture, four channels a pixel.
  std::vector<float> sums(static_cast<size_t>(size.width()) * 4);
  for (int y = 0; y < size.height(); ++y) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    const Span& rowSpan = rows[static_cast<size_t>(y)];
    for (size_t r = 0; r < rowSpan.weights.size(); ++r) {
      ReadRow(picture, rowSpan.first + static_cast<int>(r), source);
      const float rowWeight = rowSpan.weights[r];
      for (int x = 0; x < size.width(); ++x) {
        const Span& columnSpan = columns[static_cast<size_t>(x)];
        float* sum = &sums[static_cast<size_t>(x) * 4];
        for (size_t c = 0; c < columnSpan.weights.size(); ++c) {
          const QRgb pixel = source[static_cast<size_t>(columnSpan.first) + c];
          const float weight = rowWeight * columnSpan.weights[c];
          sum[0] += weight * static_cast<float>(qAlpha(pixel));
          sum[1] += weight * static_cast<float>(qRed(pixel));
          sum[2] += weight * static_cast<float>(qGreen(pixel));
          sum[3] += weight * static_cast<float>(qBlue(pixel));
        }
      }
    }
    auto* line = reinterpret_cast<QRgb*>(scaled.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const float* sum = &sums[static_cast<size_t>(x) * 4];
      const int a = alpha ? Channel(sum[0]) : 255;
      line[x] = qRgba(std::min(Channel(sum[1]), a), std::min(Channel(sum[2]), a), std::min(Channel(sum[3]), a), a);
    }
  }
  return scaled;
}
