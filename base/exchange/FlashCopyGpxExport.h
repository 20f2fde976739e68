#pragma once

#include <cstdint>

#include "FileReplace.h"

// Writes the tracks of an MTK logger's flash copy (a file of its memory) as a GPX file while the
// copy is decoded: the copy is mapped, not read into memory, and each record goes into the file as
// it is decoded, so the memory taken does not grow with the copy. The tracks are those the download
// makes of the same copy (the points and split of MtkTrackSplit, named as MtkTrackBuilder names
// them); a flagged point is a track point named as its placemark. Times are UTC.
// Returns kOk; kReadFailed when the copy cannot be read; kNoData when it holds no usable point
// (nothing is written); kDestinationWriteFailed when the GPX file cannot be written, with the file
// and the reason in `saved` when given. The file at gpxPath is replaced whole or left as it was.
int32_t ExportFlashCopyGpx(const char16_t* copyPath, const char16_t* gpxPath,
                           FileReplaceResult* saved = nullptr);
