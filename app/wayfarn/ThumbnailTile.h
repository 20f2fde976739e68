#pragma once

#include <QImage>

// Where a thumbnail lies in its tile: scaled by the smaller of the two ratios of tile and thumbnail
// sides and centred along the other side.
struct ThumbnailPlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The placement of a thumbnail of the given size (both sides above 0).
ThumbnailPlacement PlaceThumbnail(int width, int height, int tileWidth = 120, int tileHeight = 90);

// A photo's thumbnail drawn into a white tile of the photo lists, smoothly. A thumbnail with a side
// of 0 gives the white tile alone.
QImage DrawThumbnailTile(const QImage& thumbnail, int tileWidth = 120, int tileHeight = 90);
