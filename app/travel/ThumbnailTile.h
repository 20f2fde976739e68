#pragma once

#include <QImage>

// A photo's thumbnail drawn into a tile of the photo list: scaled by the smaller of the two ratios
// of tile and thumbnail sides, centred along the other side on white, smoothly. A thumbnail with a
// side of 0 gives the white tile alone.
QImage MakeThumbnailTile(const QImage& thumbnail, int tileWidth = 120, int tileHeight = 90);
