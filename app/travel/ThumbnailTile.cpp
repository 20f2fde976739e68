#include "ThumbnailTile.h"

#include <QPainter>
#include <algorithm>

QImage MakeThumbnailTile(const QImage& thumbnail, int tileWidth, int tileHeight) {
  QImage tile(tileWidth, tileHeight, QImage::Format_RGB888);
  tile.fill(Qt::white);
  const int w = thumbnail.width();
  const int h = thumbnail.height();
  if (w <= 0 || h <= 0) return tile;
  const double byWidth = static_cast<double>(tileWidth) / w;
  const double byHeight = static_cast<double>(tileHeight) / h;
  const double scale = std::min(byWidth, byHeight);
  const int drawnWidth = static_cast<int>(w * scale);
  const int drawnHeight = static_cast<int>(h * scale);
  // Full height leaves room across, full width leaves room up and down.
  const int left = byHeight < byWidth ? static_cast<int>((tileWidth - w * scale) / 2) : 0;
  const int top = byHeight < byWidth ? 0 : static_cast<int>((tileHeight - h * scale) / 2);
  QPainter painter(&tile);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(left, top, drawnWidth, drawnHeight), thumbnail);
  return tile;
}
