/*
 * Turns logged track points into comma-separated rows in a memory buffer and saves that buffer as
 * UTF-8 without a byte order mark. BeginFile adds the header, AddRow checks the position and both
 * dates before it adds a line, and SaveAs writes the whole text. A failed append is kept in m_ok:
 * later calls go on, but SaveAs then refuses to write. Cells are joined without quoting, so no
 * text placed in them may hold a comma.
 */
#include "vrkCSVWriter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ExchangeText.h"
#include "utFileTime.h"
#include "utUnitWriter.h"

namespace {

constexpr const char16_t* kHeader =
    u"INDEX,TRACK ID,VALID,UTC DATE,UTC TIME,LOCAL DATE,LOCAL TIME,MS,LATITUDE,N/S,LONGITUDE,E/W,ALTITUDE,"
    u"SPEED,HEADING,G-X,G-Y,G-Z";

struct FixName {
  int32_t bit;
  const char16_t* text;
};
constexpr FixName kFixNames[] = {
    {0x0001, u"NO FIX"},
    {0x0002, u"SPS"},
    {0x0004, u"DGPS"},
    {0x0008, u"PPS"},
    {0x0010, u"RTK"},
    {0x0020, u"FRTK"},
    {0x0040, u"Estimated (dead reckoning)"},
    {0x0080, u"Manual Input Mode"},
    {0x0100, u"Simulator"},
};

// "y/m/d,h:m:s" without zero filling, and the milliseconds.
bool DateTime(const utFileTime_C& time, int offsetSeconds, std::u16string& text, int& milliseconds) {
  int year, month, day, hour, minute, second;
  if (!time.ToUtcParts(year, month, day, hour, minute, second, offsetSeconds, milliseconds)) return false;
  // The comma between date and time splits this text into two table columns.
  text = IntText(year) + u"/" + IntText(month) + u"/" + IntText(day) + u"," + IntText(hour) + u":" +
         IntText(minute) + u":" + IntText(second);
  return true;
}

}  // namespace

vrkCSVWriter_C::vrkCSVWriter_C(int32_t localOffsetMinutes, Variant_E variant)
    : m_offsetMinutes(localOffsetMinutes), m_variant(variant) {}

const char16_t* vrkCSVWriter_C::FixText(int32_t fixFlags) {
  // The first match in table order wins, so the lowest listed bit decides: 0x0006 gives SPS, not
  // DGPS. Flags with none of the listed bits give FIXED.
  for (const FixName& f : kFixNames) {
    if ((fixFlags & f.bit) != 0) return f.text;
  }
  return u"FIXED";
}

void vrkCSVWriter_C::BeginFile() {
  m_rows = 0;
  // The append stands before m_ok so that it runs even after an earlier failure, while the result
  // cannot go back to true. Earlier text is kept: a second call puts another header below it.
  m_ok = AppendText(m_text, std::u16string(kHeader) + (m_variant == kWithMarks ? u",MARK\r\n" : u"\r\n")) &&
         m_ok;
}

bool vrkCSVWriter_C::AddRow(int32_t track, double latitude, double longitude, double altitude,
                            uint32_t timeHigh, uint32_t timeLow, double speedKmh, double heading,
                            int32_t fixFlags, double gX, double gY, double gZ, bool hasVP) {
  // Written as a negated range check so that NaN, for which the comparison is false, is refused
  // too.
  if (!(std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0)) return false;
  utFileTime_C time;
  time.high = timeHigh;
  time.low = timeLow;
  std::u16string utc, local;
  int milliseconds = 0;
  // Widened and clamped, so that no offset overflows when turned into seconds.
  const int64_t offsetSeconds = std::clamp<int64_t>(int64_t{m_offsetMinutes} * 60, INT32_MIN, INT32_MAX);
  // Both dates are converted before m_rows goes up, so a refused point uses up no index. With an
  // offset of 120 minutes, 10:20:30 UTC gives 12:20:30 in the local columns.
  if (!DateTime(time, 0, utc, milliseconds) ||
      !DateTime(time, static_cast<int>(offsetSeconds), local, milliseconds)) {
    return false;
  }
  ++m_rows;
  // The sign moves into a letter of its own: -33.5 becomes 33.500000 and S, while 0 counts as N or
  // E.
  std::u16string row = IntText(m_rows) + u"," + IntText(track) + u"," + FixText(fixFlags) + u"," + utc +
                       u"," + local + u"," + IntText(milliseconds) + u"," +
                       FixedText(std::fabs(latitude), 6) + (latitude < 0 ? u",S," : u",N,") +
                       FixedText(std::fabs(longitude), 6) + (longitude < 0 ? u",W," : u",E,") +
                       HeightText(altitude) + u"," + FixedText(speedKmh, 6) + u"," + FixedText(heading, 6) +
                       u"," + FixedText(gX, 6) + u"," + FixedText(gY, 6) + u"," + FixedText(gZ, 6);
  if (m_variant == kWithMarks) row += hasVP ? u",1" : u",0";
  m_ok = AppendText(m_text, row + u"\r\n") && m_ok;
  return true;
}

bool vrkCSVWriter_C::SaveAs(const char16_t* path) const {
  return m_ok && m_text.SaveToFile(path, utUnitWriter_C::kUtf8NoMark);
}
