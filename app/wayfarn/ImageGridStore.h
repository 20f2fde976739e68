#pragma once

#include <cstdint>

#include "ImageGridWriter.h"
#include "utWString.h"

class FolderMirror;
struct vrkMap_C;

// Photos of a trip project as image grids (ImageGridWriter): per photo a folder with the whole
// picture "full" (JPEG), the tiles, "thumbnail.jpg" and "index". A photo's map record keeps the
// name of its grid folder in its file field; the grids are staged between the stored project and
// the working copy by the manager's grid store.

enum ImageGridError : int32_t { kImageGridOk = 0, kImageGridFailed = 4 };

// Writes "full", the tiles, the thumbnail and the index of the picture file into the grid folder;
// false when the picture cannot be decoded or a file cannot be written.
bool BuildImageGrid(const utWString_C& gridFolder, const utWString_C& picturePath);
// Rebuilds the project's "imagegrid" from the pictures of its "image" folder (no "full" is
// written; it is made on first demand).
ImageFolderConversion_S ConvertImageFolder(const utWString_C& projectFolder);
// Writes "full" again from the first level's tiles; false, with nothing written, when the index is
// missing or not one this program writes.
bool RebuildFullImage(const utWString_C& gridFolder);

// Gives the photo a new grid built from the picture file. The old grid is marked removed only once
// the new one was built and stored in the record; on failure the record and its grid stay as they
// were and the half-made grid goes. A picture that cannot be read or written is told to the
// message hook (when given) as "Can not open image file %s". kImageGridOk or kImageGridFailed.
int32_t ImportPhotoImage(FolderMirror& store, vrkMap_C* record, const utWString_C& picturePath,
                         void (*message)(const utWString_C& text) = nullptr);
// Path of the photo's "full" picture, rebuilt from the tiles when missing; empty when the record
// has no live grid.
utWString_C GetFullImagePath(const FolderMirror& store, const vrkMap_C* record);

// Converts a stored project of the older layout ("image" without "imagegrid"). The grids are built
// aside and moved in as a whole; "image" is deleted only when every file in it became a grid.
// True when there was nothing to do or everything was carried over.
bool UpgradeProjectImages(const utWString_C& projectFolder);
