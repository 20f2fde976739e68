/*
 * Turns the bytes of one log record into a LogPoint. Decode reads little-endian fields at fixed
 * offsets, ToLogPoint converts the coordinates to decimal degrees, and HasPosition checks the
 * converted point, not the raw record.
 */
#include "wayfarn/V9kLogRecord.h"

#include <bit>
#include <cmath>

namespace {

uint64_t LittleEndian(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  // Starts at the highest byte: 34 12 in hex gives 0x1234. The result holds at most 8 bytes.
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

// The caller must supply at least 42 readable bytes, since the last field starts at offset 40;
// byte 0 is not used.
V9kLogRecord V9kLogRecord::Decode(const uint8_t* bytes) {
  V9kLogRecord record;
  record.mark = static_cast<char>(bytes[1]);
  record.milliseconds = static_cast<uint16_t>(LittleEndian(bytes + 2, 2));
  record.latitude = std::bit_cast<double>(LittleEndian(bytes + 4, 8));
  record.longitude = std::bit_cast<double>(LittleEndian(bytes + 12, 8));
  record.time = static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(bytes + 20, 4)));
  record.speed = std::bit_cast<float>(static_cast<uint32_t>(LittleEndian(bytes + 24, 4)));
  record.altitude = std::bit_cast<float>(static_cast<uint32_t>(LittleEndian(bytes + 28, 4)));
  record.extra = std::bit_cast<float>(static_cast<uint32_t>(LittleEndian(bytes + 32, 4)));
  record.gX = static_cast<int16_t>(static_cast<uint16_t>(LittleEndian(bytes + 36, 2)));
  record.gY = static_cast<int16_t>(static_cast<uint16_t>(LittleEndian(bytes + 38, 2)));
  record.gZ = static_cast<int16_t>(static_cast<uint16_t>(LittleEndian(bytes + 40, 2)));
  return record;
}

double V9kLogRecord::DegreesFromDM(double value) {
  // Degrees are the digits above the last two whole ones: 4830.0 is 48 + 30/60 = 48.5. trunc
  // rounds towards zero, so -4830.0 gives -48.5.
  const double degrees = std::trunc(value / 100.0);
  return degrees + (value - degrees * 100.0) / 60.0;
}

LogPoint V9kLogRecord::ToLogPoint() const {
  LogPoint point;
  point.kind = mark == kMarked ? LogPoint::kMarkerOnly : LogPoint::kTrackPoint;
  point.validity = 1;
  point.time = time;
  point.milliseconds = milliseconds;
  point.latitude = DegreesFromDM(latitude);
  point.longitude = DegreesFromDM(longitude);
  point.height = altitude;
  point.speed = speed;
  point.heading = extra;
  point.gX = gX;
  point.gY = gY;
  point.gZ = gZ;
  return point;
}

bool V9kLogRecord::HasPosition(const LogPoint& point) {
  const double lat = point.latitude, lon = point.longitude;
  // Has to precede the range test, whose comparisons are all false for NaN and would let it
  // through.
  if (!std::isfinite(lat) || !std::isfinite(lon)) return false;
  if (lat < -90.0 || lat > 90.0 || lon < -180.0 || lon > 180.0) return false;
  // Only exactly 0/0 counts as no position; a point with just one zero coordinate is kept.
  return lat != 0.0 || lon != 0.0;
}
