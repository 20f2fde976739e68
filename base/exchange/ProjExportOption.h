#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "utWString.h"

struct vrkLine_C;

// The options of one project export, filled by the caller and read by the export objects. The kind
// tells which page or package is built (0 KMZ package, 1 the program's own map page, 2 an exported
// page, 3 a page whose media a web service hosts); the folders are relative to the output file.
struct ProjExportOption_S {
  explicit ProjExportOption_S(int32_t exportKind) : kind(exportKind) {}

  int32_t kind;
  utWString_C outputPath;
  utWString_C photoFolder;
  utWString_C iconFolder;
  uint8_t chinaOffset = 0;
  uint8_t encodedPath = 1;
  // For each waypoint of a line in line order, whether a piece of a merged track begins at it;
  // unset: every line is one piece.
  std::function<std::vector<bool>(const vrkLine_C*)> pieceStarts;
};
