/*
 * Keeps a page's reported state as six text fields and converts a field only when it is asked for.
 * Parse replaces the whole state; a getter that cannot read its field returns false and leaves the
 * caller's variable as it was.
 */
#include "MapPageState.h"

#include <charconv>
#include <vector>

#include "utUtf8Text.h"

namespace {

// The numbers are read in the C form whatever locale the process runs in; a field that is no
// number counts as empty.
template <typename T>
bool ToNumber(const std::u16string& field, T& out) {
  const std::string text = utToUtf8(field);
  T value{};
  // from_chars accepts a number with other text behind it, so "12.5" read as an integer gives 12;
  // a leading space, a plus sign or a value too large for T is refused.
  if (text.empty() || std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
    return false;
  out = value;
  return true;
}

}  // namespace

void MapPageState_S::Parse(const std::u16string& text) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t colon = text.find(u':', start);
    const size_t end = colon == std::u16string::npos ? text.size() : colon;
    // Empty pieces are dropped and not counted, so "1:5::2:3:0:true" still gives six fields.
    if (end > start) fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  *this = MapPageState_S();
  if (fields.size() != 6) return;
  mapType = fields[0];
  zoomLevel = fields[1];
  centerLat = fields[2];
  centerLon = fields[3];
  unused = fields[4];
  flag = fields[5];
}

bool MapPageState_S::GetMapType(uint8_t& type) const {
  int32_t value = 0;
  if (!ToNumber(mapType, value)) return false;
  type = static_cast<uint8_t>(value);
  return true;
}

bool MapPageState_S::GetZoomLevel(int32_t& level) const { return ToNumber(zoomLevel, level); }

bool MapPageState_S::GetCenter(double& lat, double& lon) const {
  double la = 0.0, lo = 0.0;
  // Both must parse before either is handed out, so the caller does not get a new latitude with an
  // old longitude.
  if (!ToNumber(centerLat, la) || !ToNumber(centerLon, lo)) return false;
  lat = la;
  lon = lo;
  return true;
}

bool MapPageState_S::GetFlag(bool& value) const {
  if (flag.empty()) return false;
  // Only this exact text is true: "True" and "1" both give false.
  value = flag == u"true";
  return true;
}
