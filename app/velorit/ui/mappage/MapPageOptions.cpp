/*
 * Builds the JSON option objects that tell a map page how to start. Both builders add the shared
 * members first and the tile members last. In between, the program's own page gets feature
 * switches and a single track icon, while the exported page gets its view, a track list, an icon
 * table and a logo. No state is kept between calls, and child objects are handed over by
 * unique_ptr.
 */
#include "velorit/ui/mappage/MapPageOptions.h"

#include <array>

#include "MapPageJson.h"

namespace {

using MapPageJson::Bool;
using MapPageJson::Flags;
using MapPageJson::Int;
using MapPageJson::Number;
using MapPageJson::Text;

constexpr int32_t kSportTypeCount = 9;
// Indexed by the sport type number, so the order matters: entry 0 is cycling and entry 8 is the
// fallback.
constexpr std::array<const char16_t*, kSportTypeCount> kSportIcons{
    u"POI_cycling.png",      u"POI_runing.png", u"POI_hiking.png",
    u"POI_moto-cycling.png", u"POI_rowling.png", u"POI_skiing.png",
    u"POI_multi-sport.png",  u"POI_car-racing.png", u"POI_other.png",
};

void SetTiles(utJsonValue_C& options, const MapPageTiles_S& tiles) {
  options.ObjectSet(u"tileUrl", Text(tiles.url));
  options.ObjectSet(u"tileAttribution", Text(tiles.attribution));
}

// The members both pages share.
void SetCommon(utJsonValue_C& options, int32_t mapType) {
  MapPageJson::SetMapStart(options, mapType);
  options.ObjectSet(u"poiCmd", Flags({{u"funcEdit", false}, {u"funcSaveAsTarget", false}}));
  options.ObjectSet(u"sBar", Bool(false));
  options.ObjectSet(u"iconLineOpt", MapIconOption(u"line_flag.png", 32, 32, 12, 28));
  options.ObjectSet(u"iconMinimapPoiOpt", MapIconOption(u"line_start.png", 16, 16, 8, 8));
}

}  // namespace

const char16_t* SportIconFile(int32_t sportType) {
  // The range is tested before the cast, so -1 or 9 gives entry 8 and never indexes outside the
  // table.
  return kSportIcons[static_cast<size_t>(sportType >= 0 && sportType < kSportTypeCount ? sportType : 8)];
}

std::unique_ptr<utJsonValue_C> MapIconOption(const char16_t* fileName, int32_t width, int32_t height,
                                             int32_t anchorX, int32_t anchorY) {
  return MapPageJson::Icon(kMapIconFolder, fileName, width, height, anchorX, anchorY);
}

std::unique_ptr<utJsonValue_C> TrackIconOption(int32_t sportType) {
  // The anchor 24, 47 is the middle of the bottom pixel row of the 48 x 48 picture.
  return MapIconOption(SportIconFile(sportType), 48, 48, 24, 47);
}

utJsonValue_C LiveMapPageOptionObject(const LiveMapPageOptions_S& o) {
  utJsonValue_C options(utJsonValue_C::TypeObject);
  SetCommon(options, o.mapType);
  options.ObjectSet(u"enableEarthView", Bool(o.enableEarthView));
  options.ObjectSet(u"enableEditMap", Bool(o.enableEditMap));
  options.ObjectSet(u"showOfflineBtn", Bool(o.showOfflineBtn));
  options.ObjectSet(u"enableGraphMarker", Bool(o.enableGraphMarker));
  options.ObjectSet(u"enableLapAnalysis", Bool(o.enableLapAnalysis));
  options.ObjectSet(u"enableSkiLapAnalysis", Bool(o.enableSkiLapAnalysis));
  options.ObjectSet(u"fitToTrack", Bool(true));
  MapPageJson::SetWorldView(options);
  // -5000 lies far outside real longitudes and latitudes, so it cannot pass for a real bound; the
  // exported page uses the same value when it has no view of its own.
  for (const char16_t* key : {u"minLon", u"minLat", u"maxLat", u"maxLon"}) options.ObjectSet(key, Number(-5000.0));
  options.ObjectSet(u"tBar", Flags({{u"funcReload", false}, {u"funcSlideShow", false}, {u"funcAddPOI", false}}));
  options.ObjectSet(u"iconPosOpt", TrackIconOption(o.iconSportType));
  SetTiles(options, o.tiles);
  return options;
}

utJsonValue_C ExportMapPageOptionObject(const ExportMapPageOptions_S& o) {
  utJsonValue_C options(utJsonValue_C::TypeObject);
  SetCommon(options, 0);
  // With fromModel off, the zoom, start position and bounds in the record are ignored, whatever
  // they hold.
  if (o.fromModel) {
    options.ObjectSet(u"zoomLevel", Int(o.zoomLevel));
    options.ObjectSet(u"startLat", Number(o.startLat));
    options.ObjectSet(u"startLon", Number(o.startLon));
  } else {
    MapPageJson::SetWorldView(options);
  }
  options.ObjectSet(u"minLon", Number(o.fromModel ? o.minLon : -5000.0));
  options.ObjectSet(u"minLat", Number(o.fromModel ? o.minLat : -5000.0));
  options.ObjectSet(u"maxLat", Number(o.fromModel ? o.maxLat : -5000.0));
  options.ObjectSet(u"maxLon", Number(o.fromModel ? o.maxLon : -5000.0));
  options.ObjectSet(u"tBar", Flags({{u"funcReload", false}, {u"funcSlideShow", true}, {u"funcAddPOI", false}}));
  options.ObjectSet(u"ie6Mht", Bool(o.singleFile));
  options.ObjectSet(u"iconPosOpt", MapIconOption(u"locate.png", 32, 32, 24, 25));
  // Keeps the order of o.tracks; a name that occurs twice gives two entries, since nothing here
  // merges them.
  auto mapping = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeArray);
  for (const ExportMapPageOptions_S::Track& track : o.tracks) {
    auto entry = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
    entry->ObjectSet(u"trackName", Text(track.name));
    entry->ObjectSet(u"type", Int(track.sportType));
    mapping->ArrayAppend(std::move(entry));
  }
  options.ObjectSet(u"trackTypeMappingAry", std::move(mapping));
  // One icon per sport type, in sport-type order, Car Racing included.
  auto icons = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeArray);
  // The position in the array is the sport type, so type 3 is the fourth icon; skipping a type
  // would shift those after it.
  for (int32_t type = 0; type < kSportTypeCount; ++type) icons->ArrayAppend(TrackIconOption(type));
  options.ObjectSet(u"iconTypeAryOpt", std::move(icons));
  auto logo = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
  // The folder is used as it comes, so it must already be percent-encoded: "My%20Ride.files" gives
  // "My%20Ride.files/kestav_logo.png".
  utWString_C logoUrl(o.pageFolder);
  logoUrl.Append(u"/kestav_logo.png");
  logo->ObjectSet(u"imgURL", Text(logoUrl));
  logo->ObjectSet(u"imgAlt", Text(u"Created by Kestav Ambrel"));
  logo->ObjectSet(u"width", Int(16));
  logo->ObjectSet(u"height", Int(16));
  logo->ObjectSet(u"url", Text(o.logoAddress));
  options.ObjectSet(u"logo", std::move(logo));
  SetTiles(options, o.tiles);
  return options;
}
