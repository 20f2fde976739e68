/*
 * Turns picture files into grid folders and puts the whole picture together again from the tiles.
 * Importing adds a grid to the store, fills it, points the record at it and then retires the old
 * one. Converting an older project leaves out the whole picture, which GetFullImagePath makes when
 * it is first asked for.
 */
#include "wayfarn/ImageGridStore.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstring>

#include "FolderUtils.h"
#include "ProjectLayout.h"
#include "utFiles.h"
#include "FolderMirror.h"
#include "vrkObj.h"

namespace {

const ImageGridWriter kWriter(ImageGridWriter::Thumbnail::kShrinkOnly);

utWString_C FullPath(const utWString_C& gridFolder) {
  return CombinePath(gridFolder, utWString_C(u"full"), false);
}

QString ToQString(const utWString_C& text) {
  return QString::fromUtf16(text.GetStr(), static_cast<qsizetype>(text.GetLength()));
}

}  // namespace

bool BuildImageGrid(const utWString_C& gridFolder, const utWString_C& picturePath) {
  QImage picture = ImageGridWriter::Load(picturePath);
  // The format is named because the file "full" has no extension to tell it.
  if (picture.isNull() || !picture.save(ToQString(FullPath(gridFolder)), "JPG")) return false;
  return kWriter.Write(picture, gridFolder);
}

ImageFolderConversion_S ConvertImageFolder(const utWString_C& projectFolder) {
  return kWriter.ConvertProjectFolder(projectFolder);
}

bool RebuildFullImage(const utWString_C& gridFolder) {
  ImageGridIndex_S index;
  if (!ImageGridWriter::ReadIndex(gridFolder, index)) return false;
  QImage full(index.width, index.height, QImage::Format_RGB888);
  if (full.isNull()) return false;
  full.fill(Qt::black);
  // Tiles are numbered from 1, row by row. A picture of 600 by 300 with 256 tiles has 3 columns
  // and 2 rows, tiles 1 to 6; n steps in the loop head, so a missing tile stays black without
  // shifting the rest.
  int32_t n = 1;
  for (int32_t y = 0; y < index.height; y += index.tileSize) {
    for (int32_t x = 0; x < index.width; x += index.tileSize, ++n) {
      QImage tile(ToQString(ImageGridWriter::TilePath(gridFolder, n)), "JPG");
      if (tile.isNull()) continue;
      tile = tile.convertToFormat(QImage::Format_RGB888);
      // A tile larger than its place is cut to the picture.
      const int32_t columns = std::min(tile.width(), index.width - x);
      const int32_t rows = std::min(tile.height(), index.height - y);
      // Copied row by row because QImage pads its lines to four bytes; the offsets count on three
      // bytes per pixel in both images.
      for (int32_t row = 0; row < rows; ++row)
        std::memcpy(full.scanLine(y + row) + static_cast<size_t>(x) * 3, tile.constScanLine(row),
                    static_cast<size_t>(columns) * 3);
    }
  }
  return full.save(ToQString(FullPath(gridFolder)), "JPG");
}

int32_t ImportPhotoImage(FolderMirror& store, vrkMap_C* record, const utWString_C& picturePath,
                         void (*message)(const utWString_C& text)) {
  if (!record) return kImageGridFailed;
  // Copied before SetText replaces the field, for the removal at the end.
  const utWString_C oldName(record->file ? record->file : u"");
  const utWString_C newName = store.Add(picturePath);
  if (newName.IsEmpty()) return kImageGridFailed;
  const bool built = BuildImageGrid(store.PathOf(newName), picturePath);
  if (!built && message) {
    utWString_C text;
    Format(text, u"Can not open image file %s", picturePath.GetStr());
    message(text);
  }
  if (!built || !record->SetText(record->file, newName.GetStr(), true)) {
    store.DropAdded(newName);
    return kImageGridFailed;
  }
  // An equal name means the old grid is the new one, which must stay.
  if (!oldName.IsEmpty() && CompareTextNoCase(oldName, newName.GetStr()) != 0) store.Remove(oldName);
  return kImageGridOk;
}

utWString_C GetFullImagePath(const FolderMirror& store, const vrkMap_C* record) {
  if (!record || !record->file || !record->file[0]) return utWString_C();
  const utWString_C grid = store.PathOf(utWString_C(record->file));
  if (grid.IsEmpty()) return grid;
  const utWString_C full = FullPath(grid);
  // The rebuild's result is not passed on, so the path may name a missing file.
  if (!IsExistingFile(full)) RebuildFullImage(grid);
  return full;
}

bool UpgradeProjectImages(const utWString_C& projectFolder) {
  const utWString_C imageFolder = CombinePath(projectFolder, kProjectImageFolder, false);
  // An existing grid folder ends the call with true even while the old picture folder is still
  // there.
  if (IsExistingFolder(CombinePath(projectFolder, kProjectImageGridFolder, false)) ||
      !IsExistingFolder(imageFolder))
    return true;
  const ImageFolderConversion_S outcome = ConvertImageFolder(projectFolder);
  // Files that did not become grids stay where they were, with the rest of the folder.
  if (!outcome.AllConverted() || outcome.notPictures > 0) return false;
  return utDeleteFolder(imageFolder.GetStr(), true);
}
