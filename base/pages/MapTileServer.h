#pragma once

#include <QString>
#include <QUrl>

#include "WebFolder.h"

// The tile server the map pages draw their background from: an address with "{z}", "{x}" and
// "{y}" in it and the credit line shown on the map (plain text). Kept under the shared options key
// as "Map_Tile_Server" and "Map_Tile_Attribution"; without a stored server the programs use
// OpenStreetMap's standard tile layer and its credit. "Map_Tile_Server_Physical" is the address of
// the terrain tiles of the pages that offer a physical map type; none when not stored.
struct MapTileServer {
  QString url;
  QString attribution;
  QString physicalUrl;

  static constexpr const char16_t* kKeyPath = u"Software\\Kestav Applications\\Velorit\\OptionsSetting";
  static constexpr const char16_t* kServerValue = u"Map_Tile_Server";
  static constexpr const char16_t* kAttributionValue = u"Map_Tile_Attribution";
  static constexpr const char16_t* kPhysicalServerValue = u"Map_Tile_Server_Physical";
  static constexpr const char16_t* kDefaultUrl = u"https://tile.openstreetmap.org/{z}/{x}/{y}.png";
  static constexpr const char16_t* kDefaultAttribution = u"\u00a9 OpenStreetMap contributors";

  // The server of the current user's settings; a stored server comes with the stored credit only.
  static MapTileServer FromSettings();
};

// The map page "map.html" of a web folder (the program's own by default) set up for the server:
// the page reads the tile address and the credit from its query. Empty when the folder is.
QUrl MapPageUrl(const MapTileServer& server, const QString& webFolder = WebFolder());
