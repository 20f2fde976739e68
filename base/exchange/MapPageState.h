#pragma once

#include <cstdint>
#include <string>

// The state of a map page that its view keeps across a rebuild, as the page reports it: map type,
// zoom level, centre latitude and longitude, a number the views do not read and a flag, six
// fields separated by colons. A text of any other number of fields leaves every field empty.
struct MapPageState_S {
  void Parse(const std::u16string& text);

  bool GetMapType(uint8_t& type) const;
  bool GetZoomLevel(int32_t& level) const;
  bool GetCenter(double& lat, double& lon) const;
  bool GetFlag(bool& flag) const;

  std::u16string mapType;
  std::u16string zoomLevel;
  std::u16string centerLat;
  std::u16string centerLon;
  std::u16string unused;
  std::u16string flag;
};
