#pragma once

#include <cstdint>
#include <string>

#include "duGeometry.h"
#include "utTextBuf.h"
#include "utWString.h"

struct vrkJsLine_S;

// One icon of a map page: folder relative to the program folder, file name, size and anchor.
struct MapIconOption_S {
  utWString_C relPath;
  utWString_C fileName;
  int32_t width = 0;
  int32_t height = 0;
  int32_t anchorX = 0;
  int32_t anchorY = 0;
};

// The options of a map page, filled by the caller. Flags are written as true when they are 1.
struct MapPageOption_S {
  enum MapKind_E : uint8_t { kChinaMap = 2, kKoreanHost = 3, kRussianHost = 4 };

  int32_t language = 0;  // index of vrkLanguage.h
  uint8_t mapKind = 0;   // kChinaMap shifts every position by the China map offset
  uint8_t mapType = 0;
  uint8_t displayFlags = 0;  // bit 0 overview map, bit 1 large map control
  uint8_t zoomLevel = 0;
  utWString_C mapKey;
  uint8_t balloonOnFocus = 0;
  uint8_t callByReload = 0;
  double startLat = 0.0;
  double startLon = 0.0;
  int32_t currentPOIId = 0;
  uint8_t toolBar = 0;
  uint8_t funcReload = 0;
  uint8_t funcSlideShow = 0;
  uint8_t funcAddPOI = 0;
  uint8_t poiCmdEdit = 0;
  uint8_t poiCmdSaveAsTarget = 0;
  uint8_t statusBar = 0;
  MapIconOption_S lineFlagIcon;
  MapIconOption_S positionIcon;
  MapIconOption_S miniMapPOIIcon;

  bool IsChinaMap() const { return mapKind == kChinaMap; }
};

// Writes a whole map page for the older map script: the head with the program's style sheets and
// scripts, the page's script globals, the marker and line arrays and the option object that the
// page script reads at load. The page is built in memory and saved by Finish as UTF-16LE with a
// byte-order mark. The options are not owned; empty icon options are filled with the defaults.
class vrkMapPageWriter_C {
 public:
  explicit vrkMapPageWriter_C(MapPageOption_S& options);
  vrkMapPageWriter_C(const vrkMapPageWriter_C&) = delete;
  vrkMapPageWriter_C& operator=(const vrkMapPageWriter_C&) = delete;

  void BeginMarkers();
  // marker is the script object of one POI; the position grows the page bounds.
  void AddMarker(double lon, double lat, const utWString_C& marker);
  void EndMarkers();
  void BeginLines();
  void WriteLineObject(const vrkJsLine_S& line);
  void EndLines();
  // Writes the option object and the body and saves the page; true when it was saved.
  bool Finish(const char16_t* path);

  const duGeoRect_C& GetBounds() const { return m_bounds; }

 private:
  void Line(const std::u16string& text);
  void WriteHead();
  void WriteOptions();
  void WriteIconOption(std::u16string& out, MapIconOption_S& icon, const char16_t* defaultName, int32_t size,
                       int32_t anchorX, int32_t anchorY);

  utTextBuf_C m_page;
  MapPageOption_S& m_options;
  std::u16string m_programFolder;
  duGeoRect_C m_bounds;
  int32_t m_markers = 0;
  int32_t m_lines = 0;
  bool m_ok = true;
};
