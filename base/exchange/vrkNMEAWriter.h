#pragma once

#include <cstdint>
#include <string>

#include "utTextBuf.h"

// Turns track points into NMEA 0183 sentences: per point GGA, RMC, GLL and a fixed GSA, each
// "$body*HH" with the XOR checksum of the body and CR LF. The text is built in memory and written
// as plain ASCII in one call. Times are rounded to hundredths of a second and positions to
// ten-thousandths of a minute before they are split into fields, so no field shows 60 seconds or
// 60 minutes.
class vrkNMEAWriter_C {
 public:
  static constexpr const char16_t* kGSA = u"$GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0*32";

  vrkNMEAWriter_C() = default;
  vrkNMEAWriter_C(const vrkNMEAWriter_C&) = delete;
  vrkNMEAWriter_C& operator=(const vrkNMEAWriter_C&) = delete;

  // Degrees, metres, km/h, degrees and a file time (high word first). False, with nothing
  // appended, for a position outside -90..90 / -180..180 and for a time without a UTC date.
  bool WriteSentence(double latitude, double longitude, double altitude, double speedKmh, double course,
                     uint32_t timeHigh, uint32_t timeLow);
  // Creates or overwrites the file; false when it cannot be written or holds no sentence.
  bool SaveAs(const char16_t* path) const;

  // Fields and frame, public for the tests.
  // "ddmm.mmmm,N" / "dddmm.mmmm,E".
  static std::u16string FormatNMEALatitude(double latitude);
  static std::u16string FormatNMEALongitude(double longitude);
  // Two upper-case hexadecimal digits of the XOR of the body's units.
  static std::u16string NMEAChecksum(const std::u16string& body);

 private:
  void Sentence(const std::u16string& body);

  utTextBuf_C m_text;
  bool m_ok = true;
};
