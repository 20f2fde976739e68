/*
 * Fits a whole thumbnail into a tile without distorting it: PlaceThumbnail works out the
 * rectangle, and DrawThumbnailTile paints the image there over white, which stays visible as the
 * margins.
 */
#include "wayfarn/ThumbnailTile.h"

#include <QPainter>

ThumbnailPlacement PlaceThumbnail(int width, int height, int tileWidth, int tileHeight) {
  // The ratios are single precision; the sizes are worked out from them at double precision and
  // cut towards zero, so 100 sides at 0.9f give 89.
  const float byWidth = static_cast<float>(tileWidth) / static_cast<float>(width);
  const float byHeight = static_cast<float>(tileHeight) / static_cast<float>(height);
  // For a 160 by 90 thumbnail in a 120 by 90 tile the ratios are 0.75 and 1, so the width decides:
  // it is drawn 120 by 67 at x 0, y 11.
  const bool fullHeight = byWidth > byHeight;
  const double scale = fullHeight ? byHeight : byWidth;
  const double drawnWidth = width * scale;
  const double drawnHeight = height * scale;
  ThumbnailPlacement place;
  place.x = fullHeight ? static_cast<int>((tileWidth - drawnWidth) / 2) : 0;
  place.y = fullHeight ? 0 : static_cast<int>((tileHeight - drawnHeight) / 2);
  place.width = static_cast<int>(drawnWidth);
  place.height = static_cast<int>(drawnHeight);
  return place;
}

QImage DrawThumbnailTile(const QImage& thumbnail, int tileWidth, int tileHeight) {
  QImage tile(tileWidth, tileHeight, QImage::Format_RGB888);
  tile.fill(Qt::white);
  // Must come before PlaceThumbnail, which divides by both sides; a null image has sides of 0.
  if (thumbnail.width() <= 0 || thumbnail.height() <= 0) return tile;
  const ThumbnailPlacement place =
      PlaceThumbnail(thumbnail.width(), thumbnail.height(), tileWidth, tileHeight);
  QPainter painter(&tile);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(place.x, place.y, place.width, place.height), thumbnail);
  return tile;
}
