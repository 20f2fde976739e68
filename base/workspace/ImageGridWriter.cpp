/*
 * Turns picture files into folders of JPEG tiles, a thumbnail and a text index, and reads such an
 * index back. ConvertProjectFolder has ConvertFolder fill a staging folder, where each picture
 * goes through Load and then Write, and ReplaceFolder finally moves the result into the project.
 * Failures are gathered in the returned outcome rather than stopping the run, so one bad picture
 * does not hold back the others. ReadIndex parses the numbers Write printed, in the same order, so
 * the two must change together.
 */
#include "ImageGridWriter.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CFileInfo.h"
#include "FolderUtils.h"
#include "NewFolder.h"
#include "utFiles.h"
#include "utStrPairList.h"

namespace {

struct ExtensionType {
  const char16_t* extension;
  int32_t type;
};

constexpr ExtensionType kExtensionTypes[] = {
    {u"bmp", 1},  {u"gif", 2},  {u"jpg", 3},  {u"jpeg", 3}, {u"png", 4},  {u"ico", 5},
    {u"tif", 6},  {u"tiff", 6}, {u"tga", 7},  {u"pcx", 8},  {u"wbmp", 9}, {u"wmf", 10},
    {u"emf", 10}, {u"jp2", 11}, {u"j2k", 11}, {u"jpc", 12}, {u"j2c", 12}, {u"pgx", 13},
    {u"pnm", 14}, {u"pgm", 14}, {u"ppm", 14}, {u"ras", 15},
};

QString ToQString(const utWString_C& text) {
  return QString::fromUtf16(text.GetStr(), static_cast<qsizetype>(text.GetLength()));
}

bool SaveJpeg(const QImage& image, const utWString_C& path) { return image.save(ToQString(path), "JPG"); }

void DeleteIfPresent(const utWString_C& folder) {
  if (IsExistingFolder(folder)) utDeleteFolder(folder.GetStr(), true);
}

// Puts a finished folder in the place of another (NewFolder::MoveIn): the folder it replaces is set
// aside first and deleted only once the new one is in place; when the move fails it is put back.
bool ReplaceFolder(const utWString_C& from, const utWString_C& to, const utWString_C& aside) {
  // An aside folder left by an earlier run goes first, so that its name is free for the folder
  // being replaced.
  DeleteIfPresent(aside);
  return static_cast<bool>(NewFolder::MoveIn(ToFsPath(from), ToFsPath(to), ToFsPath(aside)));
}

}  // namespace

int32_t ImageTypeFromExtension(const utWString_C& extension) {
  for (const ExtensionType& row : kExtensionTypes)
    if (CompareTextNoCase(extension, row.extension) == 0) return row.type;
  return 0;
}

QImage ImageGridWriter::Load(const utWString_C& path) {
  QImageReader reader(ToQString(path));
  QImage image = reader.read();
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return QImage();
  // One pixel layout for every source; JPEG keeps no alpha.
  return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

utWString_C ImageGridWriter::TilePath(const utWString_C& gridFolder, int32_t n) {
  utWString_C name;
  Format(name, u"image_%d.jpg", n);
  return CombinePath(gridFolder, name, false);
}

// Shrinks the caller's picture as it goes, so the full size is noted before the first level. For
// 1000 x 700, level one has 5 x 3 tiles, numbered 1 to 15. Its half, 500 x 350, holds 175000
// pixels and gives 3 x 2 more, 16 to 21. The next half, 250 x 175, is below 160000, so the index
// gets 2 levels and next tile 22.
bool ImageGridWriter::Write(QImage& picture, const utWString_C& gridFolder, ImageGridIndex_S* index) const {
  if (picture.isNull()) return false;
  ImageGridIndex_S result;
  result.tileSize = kTileSize;
  result.width = picture.width();
  result.height = picture.height();
  bool ok = true;
  int32_t n = 1;
  for (;;) {
    const int32_t width = picture.width();
    const int32_t height = picture.height();
    for (int32_t y = 0; y < height; y += kTileSize) {
      for (int32_t x = 0; x < width; x += kTileSize) {
        // Tiles at the right and bottom edges are cut to what is left: for 1000 x 700 the last
        // column is 40 wide and the last row 220 high.
        const QImage tile =
            picture.copy(x, y, std::min(kTileSize, width - x), std::min(kTileSize, height - y));
        // The save stands before "&& ok" so that it still runs after an earlier failure; one
        // failed tile makes the whole result false.
        ok = SaveJpeg(tile, TilePath(gridFolder, n)) && ok;
        ++n;
      }
    }
    ++result.levels;
    const int32_t halfWidth = width / 2;
    const int32_t halfHeight = height / 2;
    // The test follows the tiling, so even a tiny picture gets one level. On leaving here, picture
    // still has the size of the last level written, and the thumbnail is made from that.
    if (result.levels >= kMaxLevels || int64_t{halfWidth} * halfHeight < kMinLevelPixels) break;
    picture = picture.scaled(halfWidth, halfHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  result.nextTile = n;

  const int64_t width = picture.width();
  const int64_t height = picture.height();
  int64_t thumbWidth = width;
  int64_t thumbHeight = height;
  // With kShrinkOnly a last level within 240 pixels on both sides keeps its size: 100 x 50 stays
  // so, while kScaleToFit makes it 240 x 120.
  if (m_rule == Thumbnail::kScaleToFit || std::max(width, height) > kThumbnailSide) {
    // The longer side becomes 240 and the other follows by integer division: 500 x 350 gives 240 x
    // 168, while 500 x 1 would give a height of 0.
    if (height < width) {
      thumbWidth = kThumbnailSide;
      thumbHeight = height * kThumbnailSide / width;
    } else {
      thumbHeight = kThumbnailSide;
      thumbWidth = width * kThumbnailSide / height;
    }
  }
  // A very thin picture still gets a thumbnail one pixel across.
  thumbWidth = std::max<int64_t>(thumbWidth, 1);
  thumbHeight = std::max<int64_t>(thumbHeight, 1);
  const QImage thumbnail = thumbWidth == width && thumbHeight == height
                               ? picture
                               : picture.scaled(static_cast<int>(thumbWidth), static_cast<int>(thumbHeight),
                                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  ok = SaveJpeg(thumbnail, CombinePath(gridFolder, utWString_C(u"thumbnail.jpg"), false)) && ok;

  std::FILE* file = utFileOpen(CombinePath(gridFolder, utWString_C(u"index"), false).GetStr(), u"wb");
  if (file) {
    ok = std::fprintf(file, "1\n%d %d %d %d %d", result.nextTile, result.levels, result.tileSize,
                      result.width, result.height) > 0 &&
         ok;
    // Buffered text may reach the disk only on closing, so a failed close counts as a failed
    // write.
    ok = std::fclose(file) == 0 && ok;
  } else {
    ok = false;
  }
  // Filled even when a file could not be written; the return value alone tells whether the grid is
  // whole.
  if (index) *index = result;
  return ok;
}

ImageFolderConversion_S ImageGridWriter::ConvertFolder(const utWString_C& imageFolder,
                                                       const utWString_C& gridRoot) const {
  ImageFolderConversion_S outcome;
  EnsureFolder(gridRoot);
  // Checked on disk after the attempt; without the root, every picture ends up in failed.
  outcome.gridRootMade = IsExistingFolder(SetTrailingSlash(gridRoot, false));
  utStrPairList_C files;
  files.LoadFiles(imageFolder);
  for (int32_t i = 0; i < files.GetCount(); ++i) {
    const utWString_C name = files.GetName(i);
    const utWString_C dotted = files.GetExt(i);
    utWString_C extension;
    // Drops the leading dot, as the type table has none. A missing extension or a lone dot leaves
    // the text empty, which counts as no picture.
    if (dotted.GetLength() > 1) extension.AssignN(dotted.GetStr() + 1, dotted.GetLength() - 1);
    const int32_t type = ImageTypeFromExtension(extension);
    if (type == 0) {
      ++outcome.notPictures;
      continue;
    }
    QImage picture = Load(CombinePath(imageFolder, name, false));
    // The name keeps its extension, so "a.png" and "a.jpg" get separate grids.
    const utWString_C gridFolder = CombinePath(gridRoot, name, false);
    bool done = !picture.isNull() && outcome.gridRootMade;
    if (done) {
      EnsureFolder(gridFolder);
      done = IsExistingFolder(gridFolder) && Write(picture, gridFolder);
      // Removes a partly written grid, so that the root keeps only whole ones.
      if (!done) utDeleteFolder(gridFolder.GetStr(), true);
    }
    if (done)
      ++outcome.converted;
    else
      outcome.failed.push_back(name);
  }
  return outcome;
}

ImageFolderConversion_S ImageGridWriter::ConvertProjectFolder(const utWString_C& projectFolder) const {
  const utWString_C staging = CombinePath(projectFolder, utWString_C(u".imagegrid-upgrade"), false);
  // What an interrupted earlier run left there goes first.
  DeleteIfPresent(staging);
  ImageFolderConversion_S outcome =
      ConvertFolder(CombinePath(projectFolder, utWString_C(u"image"), false), staging);
  if (outcome.gridRootMade &&
      !ReplaceFolder(staging, CombinePath(projectFolder, utWString_C(u"imagegrid"), false),
                     CombinePath(projectFolder, utWString_C(u".imagegrid-replaced"), false))) {
    // None of the grids reached the project.
    CFileInfoArray grids;
    // Pictures that failed earlier are already listed and had their grid folder deleted, so the
    // folders in staging name the converted ones that must now count as failed too.
    ListFolder(staging, grids);
    for (int i = 0; i < grids.GetSize(); ++i)
      if (IsFolder(grids[i])) outcome.failed.push_back(GetFileName(grids[i]));
    outcome.converted = 0;
    outcome.gridRootMade = false;
  }
  // Does nothing after a successful move; otherwise it discards the grids that could not be moved
  // in.
  DeleteIfPresent(staging);
  return outcome;
}

bool ImageGridWriter::ReadIndex(const utWString_C& gridFolder, ImageGridIndex_S& index) {
  std::FILE* file = utFileOpen(CombinePath(gridFolder, utWString_C(u"index"), false).GetStr(), u"rb");
  if (!file) return false;
  char text[128] = {};
  const size_t length = std::fread(text, 1, sizeof(text) - 1, file);
  std::fclose(file);
  text[length] = '\0';
  int32_t numbers[6] = {};
  const char* at = text;
  const char* end = text + length;
  // Reads the version and then the five index fields. Parsing does not skip white space by itself,
  // hence the loop before each number. A missing number, or one too large for 32 bits, refuses the
  // index.
  for (int32_t& number : numbers) {
    while (at < end && std::isspace(static_cast<unsigned char>(*at))) ++at;
    const std::from_chars_result parsed = std::from_chars(at, end, number);
    if (parsed.ec != std::errc()) return false;
    at = parsed.ptr;
  }
  const int32_t version = numbers[0];
  const ImageGridIndex_S read{numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
  if (version != 1 || read.tileSize != kTileSize || read.levels < 1 || read.levels > kMaxLevels) return false;
  if (read.width < 1 || read.height < 1 || read.width > kMaxSide || read.height > kMaxSide) return false;
  // Multiplied in 64 bits, since two sides at the limit of 65500 give 4290250000, beyond a 32-bit
  // integer.
  if (int64_t{read.width} * read.height > kMaxPixels || read.nextTile < 1) return false;
  // Assigned only after every check, so a refused index leaves the caller's value untouched.
  index = read;
  return true;
}
