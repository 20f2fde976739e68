#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The state a map page sends back ("RefreshStatus"): six fields joined by ':' (map type, zoom,
// latitude, longitude, a field the program does not read, and a "true" flag). A text that does
// not split into exactly six fields leaves every field empty.
struct MapPageStatus_S {
  QStringList fields;

  static MapPageStatus_S Parse(const QString& text);
  bool IsValid() const { return fields.size() == 6; }
  bool GetMapType(int32_t& type) const;
  bool GetZoom(int32_t& zoom) const;
  // Both needed.
  bool GetCenter(double& latitude, double& longitude) const;
  bool GetFlag(bool& flag) const;
};
