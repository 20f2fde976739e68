#include "vrkNMEAWriter.h"

#include <cmath>

#include "ExchangeText.h"
#include "duUnits.h"
#include "utFileTime.h"
#include "utUnitWriter.h"

namespace {

// degreeDigits digits of whole degrees, two of minutes, four decimals, the hemisphere letter.
std::u16string Coordinate(double value, int degreeDigits, char16_t positive, char16_t negative) {
  const char16_t letter = value < 0 ? negative : positive;
  // Rounded once, in ten-thousandths of a minute, so the carry reaches the degrees.
  const long long units = std::llround(std::fabs(value) * 600000.0);
  const long long minutes = units % 600000;
  return ZeroPadded(units / 600000, degreeDigits) + ZeroPadded(minutes / 10000, 2) + u"." +
         ZeroPadded(minutes % 10000, 4) + u"," + letter;
}

}  // namespace

std::u16string vrkNMEAWriter_C::FormatNMEALatitude(double latitude) {
  return Coordinate(latitude, 2, u'N', u'S');
}

std::u16string vrkNMEAWriter_C::FormatNMEALongitude(double longitude) {
  return Coordinate(longitude, 3, u'E', u'W');
}

std::u16string vrkNMEAWriter_C::NMEAChecksum(const std::u16string& body) {
  unsigned sum = 0;
  for (char16_t unit : body) sum ^= unit & 0xFFu;
  const char16_t* digits = u"0123456789ABCDEF";
  return {digits[sum >> 4], digits[sum & 0xF]};
}

void vrkNMEAWriter_C::Sentence(const std::u16string& body) {
  m_ok = AppendText(m_text, u"$" + body + u"*" + NMEAChecksum(body) + u"\r\n") && m_ok;
}

bool vrkNMEAWriter_C::WriteSentence(double latitude, double longitude, double altitude, double speedKmh,
                                    double course, uint32_t timeHigh, uint32_t timeLow) {
  if (!(std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0)) return false;
  // Rounded to whole hundredths of a second first, so 59.996 s becomes the next minute (and day).
  utFileTime_C time;
  time.high = timeHigh;
  time.low = timeLow;
  const uint64_t centis = time.Value() / 100000 + (time.Value() % 100000 >= 50000 ? 1 : 0);
  if (centis > UINT64_MAX / 100000) return false;
  time.SetValue(centis * 100000);
  int year, month, day, hour, minute, second, milliseconds;
  if (!time.ToUtcParts(year, month, day, hour, minute, second, 0, milliseconds)) return false;

  const std::u16string clock = ZeroPadded(hour, 2) + ZeroPadded(minute, 2) + ZeroPadded(second, 2) + u"." +
                               ZeroPadded(milliseconds / 10, 2);
  const std::u16string date =
      ZeroPadded(day, 2) + ZeroPadded(month, 2) + ZeroPadded((year % 100 + 100) % 100, 2);
  const std::u16string lat = FormatNMEALatitude(latitude);
  const std::u16string lon = FormatNMEALongitude(longitude);
  const double knots = duUnits_C::KmhToKnots(speedKmh);
  // GGA opens the point: readers take it as the start of a fix and give the RMC after it the
  // same point, so altitude and date land on the same record.
  Sentence(u"GPGGA," + clock + u"," + lat + u"," + lon + u",1,00,0.0," + HeightText(altitude) +
           u",M,0.0,M,,");
  Sentence(u"GPRMC," + clock + u",A," + lat + u"," + lon + u"," + FixedText(knots, 6) + u"," +
           FixedText(course, 6) + u"," + date + u",,");
  Sentence(u"GPGLL," + lat + u"," + lon + u"," + clock + u",A,");
  m_ok = AppendText(m_text, std::u16string(kGSA) + u"\r\n") && m_ok;
  return true;
}

bool vrkNMEAWriter_C::SaveAs(const char16_t* path) const {
  return m_ok && m_text.SaveToFile(path, utUnitWriter_C::kUtf8NoMark);
}
