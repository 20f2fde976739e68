#pragma once

#include <cstdint>
#include <vector>

#include "utWString.h"

class QImage;

// The imaging format code of a picture file's extension (without its dot, any case): bmp 1, gif 2,
// jpg/jpeg 3, png 4, ico 5, tif/tiff 6, tga 7, pcx 8, wbmp 9, wmf/emf 10, jp2/j2k 11, jpc/j2c 12,
// pgx 13, pnm/pgm/ppm 14, ras 15; 0 for anything else.
int32_t ImageTypeFromExtension(const utWString_C& extension);

// The second line of a grid's "index" file.
struct ImageGridIndex_S {
  int32_t nextTile = 0;  // the number after the last tile
  int32_t levels = 0;
  int32_t tileSize = 0;
  int32_t width = 0;  // the picture at full size
  int32_t height = 0;
};

// What converting a folder of pictures into grid folders did. Files are never deleted here; the
// caller removes the pictures only when nothing failed.
struct ImageFolderConversion_S {
  bool gridRootMade = false;
  int32_t converted = 0;            // pictures whose grid was written whole
  int32_t notPictures = 0;          // files whose extension names no picture format
  std::vector<utWString_C> failed;  // pictures that could not be decoded, written or moved in
  bool AllConverted() const { return gridRootMade && failed.empty(); }
};

// Writes the zoomable grid of one picture into a folder: tiles "image_<n>.jpg" of at most 240 x
// 240 pixels numbered from 1 over every level (row by row, left to right), each level the one
// before at half width and height while that half still holds 160000 pixels (20 levels at most),
// "thumbnail.jpg" with its longer side 240 pixels, and the text "index" ("1", a line feed, then
// next tile number, levels, tile size, width, height).
class ImageGridWriter {
 public:
  static constexpr int32_t kTileSize = 240;
  static constexpr int32_t kThumbnailSide = 240;
  static constexpr int64_t kMinLevelPixels = 160000;
  static constexpr int32_t kMaxLevels = 20;
  // Index sizes beyond these are refused before anything is sized from them.
  static constexpr int32_t kMaxSide = 65500;
  static constexpr int64_t kMaxPixels = 100000000;

  // Pictures smaller than the thumbnail are either scaled up to it or kept at their size.
  enum class Thumbnail { kScaleToFit, kShrinkOnly };

  explicit ImageGridWriter(Thumbnail rule) : m_rule(rule) {}

  // Decodes a picture file whatever its name says (the content decides); a null image when no
  // installed decoder reads it.
  static QImage Load(const utWString_C& path);
  // Writes the grid of the picture into the existing folder; the picture is shrunk in place level
  // by level. False when a file could not be written.
  bool Write(QImage& picture, const utWString_C& gridFolder, ImageGridIndex_S* index = nullptr) const;
  // Converts every picture of the image folder into the grid folder gridRoot/<file name>, in name
  // order; the grid root is made when missing. A picture that fails leaves no grid folder.
  ImageFolderConversion_S ConvertFolder(const utWString_C& imageFolder, const utWString_C& gridRoot) const;
  // The project's "imagegrid" made anew from its "image" folder. The grids are written into a
  // staging folder of the project and moved in by one rename, in place of an "imagegrid" there was;
  // when that fails the project keeps what it had, gridRootMade is false and every picture counts
  // as failed.
  ImageFolderConversion_S ConvertProjectFolder(const utWString_C& projectFolder) const;

  // Path of tile n in a grid folder.
  static utWString_C TilePath(const utWString_C& gridFolder, int32_t n);
  // Reads a grid's "index"; false when it is missing, not of version 1, or its numbers are out of
  // range (the tile size must be 240, the picture within kMaxSide and kMaxPixels).
  static bool ReadIndex(const utWString_C& gridFolder, ImageGridIndex_S& index);

 private:
  Thumbnail m_rule;
};
