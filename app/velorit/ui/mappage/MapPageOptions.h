#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "utJsonValue.h"
#include "utWString.h"

// The option objects ("gvoInitOption") that the map page script reads at load, for the program's
// own page and for an exported page. Pure: the callers gather the values.

// The folder of every icon of the pages, relative to the page's program path.
inline constexpr const char16_t* kMapIconFolder = u"web/js/imgctrl/images/";

// The tile server the page draws its background from (shared with Wayfarn's settings).
struct MapPageTiles_S {
  utWString_C url;
  utWString_C attribution;
};

// The icon of a sport type 0 to 8 ("POI_other.png" for any other value).
const char16_t* SportIconFile(int32_t sportType);
// {relPath, fileName, width, height, anchorX, anchorY}.
std::unique_ptr<utJsonValue_C> MapIconOption(const char16_t* fileName, int32_t width, int32_t height,
                                             int32_t anchorX, int32_t anchorY);
// The 48 x 48 track icon of a sport type.
std::unique_ptr<utJsonValue_C> TrackIconOption(int32_t sportType);

// What the program's own map page is told.
struct LiveMapPageOptions_S {
  int32_t mapType = 0;
  bool enableEarthView = true;
  bool enableEditMap = true;
  bool showOfflineBtn = false;
  bool enableGraphMarker = false;
  bool enableLapAnalysis = false;
  bool enableSkiLapAnalysis = false;
  int32_t iconSportType = 8;
  MapPageTiles_S tiles;
};
utJsonValue_C LiveMapPageOptionObject(const LiveMapPageOptions_S& options);

// What an exported page is told: its first view (the default one when `fromModel` is off), the
// sport type of each track by name, and the single-file form.
struct ExportMapPageOptions_S {
  bool fromModel = false;
  int32_t zoomLevel = 2;
  double startLat = 45.0;
  double startLon = 10.0;
  double minLon = -5000.0;
  double minLat = -5000.0;
  double maxLat = -5000.0;
  double maxLon = -5000.0;
  struct Track {
    utWString_C name;
    int32_t sportType = 0;
  };
  std::vector<Track> tracks;
  bool singleFile = false;
  utWString_C pageFolder;  // the prefix followed by ".files"
  utWString_C logoAddress;
  MapPageTiles_S tiles;
};
utJsonValue_C ExportMapPageOptionObject(const ExportMapPageOptions_S& options);
