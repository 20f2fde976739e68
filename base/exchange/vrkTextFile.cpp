/*
 * Turns positions, altitudes and file times into the lines of two text formats, collected in one
 * buffer and saved at the end. The constructor starts the PCX5 file, while the track point file
 * needs its start call before the first row. Both row writers check the position and time before
 * adding anything, so a refused row leaves no partial line. An append that fails is remembered and
 * makes the later save return false.
 */
#include "vrkTextFile.h"

#include <cmath>
#include <string>

#include "ExchangeText.h"
#include "duUnits.h"
#include "utFileTime.h"
#include "utUnitWriter.h"

namespace {

constexpr double kDaysBefore1970 = 25569.0;  // days from 1899-12-30 to 1970-01-01

const char16_t* const kTrackPointHeader[] = {
    u"Lumetra Track Point File Version 1.1.8", u"WGS 84", u"Altitude is in Feet", u"Reserved 3",
    u"0,2,255,My Track,0,0,2,8421376",
};

const char16_t* const kPCX5Header[] = {
    u"H  SOFTWARE NAME & VERSION",
    u"I  PCX5 2.09",
    u"",
    u"H  R DATUM                IDX DA            DF            DX            DY            DZ",
    u"M  G WGS 84               121 +0.000000e+00 +0.000000e+00 +0.000000e+00 +0.000000e+00 +0.000000e+00",
    u"",
    u"H  COORDINATE SYSTEM",
    u"U  LAT LON DM",
    u"",
    u"",
};

// Indexed by month minus one, so the month must be 1 to 12.
const char16_t* const kMonths[] = {u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN",
                                   u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};

struct UtcParts {
  int year, month, day, hour, minute, second, milliseconds;
};

bool ToUtc(uint32_t high, uint32_t low, UtcParts& p) {
  utFileTime_C time;
  time.high = high;
  time.low = low;
  return time.ToUtcParts(p.year, p.month, p.day, p.hour, p.minute, p.second, 0, p.milliseconds);
}

std::u16string Clock(const UtcParts& p) {
  return ZeroPadded(p.hour, 2) + u":" + ZeroPadded(p.minute, 2) + u":" + ZeroPadded(p.second, 2);
}

// Hemisphere letter (the positive one only above 0), whole degrees and the minutes right-aligned
// in eight characters with five decimals; rounded once, so the minutes never show 60.
std::u16string PCX5Angle(double value, char16_t positive, char16_t negative) {
  const char16_t letter = value > 0 ? positive : negative;
  // Counts in 1/100000 of a minute, 6000000 to the degree. For -33.5 that is 201000000 units: 33
  // degrees and 3000000 left, giving S3330.00000. For 12.99999999 it rounds up to 78000000, which
  // carries into 13 degrees and 0.00000 minutes.
  const long long units = std::llround(std::fabs(value) * 6000000.0);
  const long long minutes = units % 6000000;
  return letter + IntText(units / 6000000) +
         RightAligned(IntText(minutes / 100000) + u"." + ZeroPadded(minutes % 100000, 5), 8);
}

bool IsPosition(double latitude, double longitude) {
  // A NaN fails both comparisons and is refused as well.
  return std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0;
}

}  // namespace

vrkTextFile_C::vrkTextFile_C(Kind_E kind) : m_kind(kind) {
  if (m_kind != kPCX5) return;
  for (const char16_t* line : kPCX5Header) Line(line);
}

void vrkTextFile_C::Line(const char16_t* text) {
  // The append stands left of && so that it runs even after an earlier failure, while m_ok, once
  // false, stays false.
  m_ok = AppendText(m_text, std::u16string(text) + u"\r\n") && m_ok;
}

void vrkTextFile_C::WriteTrackPointStart(int32_t count) {
  for (const char16_t* line : kTrackPointHeader) Line(line);
  Line(IntText(count).c_str());
}

bool vrkTextFile_C::WriteTrackPointRow(double latitude, double longitude, double altitude, uint32_t timeHigh,
                                       uint32_t timeLow) {
  UtcParts p;
  if (!IsPosition(latitude, longitude) || !ToUtc(timeHigh, timeLow, p)) return false;
  // File times count 100 ns steps, so 86400 * 1e7 of them make a day. Noon UTC on 1970-01-02 is
  // 1.5 days after the epoch and becomes 25570.5.
  const double days = (static_cast<double>((uint64_t{timeHigh} << 32) | timeLow) -
                       static_cast<double>(utFileTime_C::kUnixEpoch)) /
                          (86400.0 * 1e7) +
                      kDaysBefore1970;
  const std::u16string row = FixedText(latitude, 6) + u"," + FixedText(longitude, 6) + u",0," +
                             TruncatedText(duUnits_C::MetersToFeet(altitude)) + u"," + FixedText(days, 6) +
                             u"," + IntText(p.year) + u"/" + ZeroPadded(p.month, 2) + u"/" +
                             ZeroPadded(p.day, 2) + u"," + Clock(p);
  Line(row.c_str());
  ++m_rows;
  return true;
}

bool vrkTextFile_C::SaveTrackPointFile(const char16_t* path) const {
  // After a failed append nothing is saved, so no file with missing lines is made.
  return m_ok && m_text.SaveToFile(path, utUnitWriter_C::kUtf8NoMark);
}

void vrkTextFile_C::WritePCX5Track(const char16_t* name) {
  std::u16string title = u"H  TN ";
  // A null name leaves the title without text. A line end inside the name would split the title
  // line in two.
  for (const char16_t* c = name; c != nullptr && *c != 0; ++c)
    title += *c == u'\r' || *c == u'\n' ? u' ' : *c;
  Line(u"");
  Line(title.c_str());
  Line(u"H  LATITUDE    LONGITUDE    DATE      TIME     ALT  ;track");
}

bool vrkTextFile_C::WritePCX5Row(double latitude, double longitude, double altitude, uint32_t timeHigh,
                                 uint32_t timeLow) {
  UtcParts p;
  if (!IsPosition(latitude, longitude) || !ToUtc(timeHigh, timeLow, p)) return false;
  // The altitude stays in metres here, unlike in the track point row. The year is cut to two
  // digits, 2005 to 05, and the added 100 keeps the remainder from going negative.
  const std::u16string row = u"T  " + PCX5Angle(latitude, u'N', u'S') + u" " +
                             PCX5Angle(longitude, u'E', u'W') + u" " + ZeroPadded(p.day, 2) + u"-" +
                             kMonths[p.month - 1] + u"-" + ZeroPadded((p.year % 100 + 100) % 100, 2) + u" " +
                             Clock(p) + u" " + TruncatedText(altitude);
  Line(row.c_str());
  ++m_rows;
  return true;
}

bool vrkTextFile_C::SavePCX5File(const char16_t* path) const {
  return m_ok && m_text.SaveToFile(path, utUnitWriter_C::kUtf8);
}
