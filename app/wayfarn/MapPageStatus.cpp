/*
 * Splits a map page's status text once and converts single fields on request. A getter returns
 * false and leaves its output untouched when the status is invalid or its field is empty.
 */
#include "wayfarn/MapPageStatus.h"

MapPageStatus_S MapPageStatus_S::Parse(const QString& text) {
  MapPageStatus_S status;
  // Empty parts are kept, so "1:12::::true" still has six fields: a type, a zoom and a flag, but
  // no centre.
  const QStringList fields = text.split(u':');
  if (fields.size() == 6) status.fields = fields;
  return status;
}

bool MapPageStatus_S::GetMapType(int32_t& type) const {
  if (!IsValid() || fields[0].isEmpty()) return false;
  type = fields[0].toInt();
  return true;
}

bool MapPageStatus_S::GetZoom(int32_t& zoom) const {
  if (!IsValid() || fields[1].isEmpty()) return false;
  zoom = fields[1].toInt();
  return true;
}

bool MapPageStatus_S::GetCenter(double& latitude, double& longitude) const {
  if (!IsValid() || fields[2].isEmpty() || fields[3].isEmpty()) return false;
  latitude = fields[2].toDouble();
  longitude = fields[3].toDouble();
  return true;
}

bool MapPageStatus_S::GetFlag(bool& flag) const {
  if (!IsValid() || fields[5].isEmpty()) return false;
  flag = fields[5] == QLatin1String("true");
  return true;
}
