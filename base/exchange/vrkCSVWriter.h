#pragma once

#include <cstdint>

#include "utTextBuf.h"

// Writes logged track points as a comma-separated table with one header line, for spreadsheets:
// index, track number, fix state, UTC and local date and time, milliseconds, position, altitude,
// speed, heading and the three G-sensor values; variant 1 adds a last column "MARK" that is 1 for
// a point that carries a VP. The text is ASCII, built in memory and written in one call.
class vrkCSVWriter_C {
 public:
  enum Variant_E { kPlain = 0, kWithMarks = 1 };

  // The local columns show the UTC time moved by localOffsetMinutes.
  explicit vrkCSVWriter_C(int32_t localOffsetMinutes, Variant_E variant = kPlain);
  // The offset of the rows added from now on.
  void SetLocalOffset(int32_t localOffsetMinutes) { m_offsetMinutes = localOffsetMinutes; }
  vrkCSVWriter_C(const vrkCSVWriter_C&) = delete;
  vrkCSVWriter_C& operator=(const vrkCSVWriter_C&) = delete;

  // Appends the header line; the row count starts again at 0.
  void BeginFile();
  // One row: degrees, metres, a file time (high word first), km/h, degrees, the fix flags of the
  // log record. False, with nothing written, for a position outside -90..90 / -180..180 and for a
  // time without a UTC date.
  bool AddRow(int32_t track, double latitude, double longitude, double altitude, uint32_t timeHigh,
              uint32_t timeLow, double speedKmh, double heading, int32_t fixFlags, double gX, double gY,
              double gZ, bool hasVP);
  // Creates or overwrites the file; false when it cannot be written.
  bool SaveAs(const char16_t* path) const;

  int32_t GetRowCount() const { return m_rows; }
  // The VALID column's text of the fix flags.
  static const char16_t* FixText(int32_t fixFlags);

 private:
  int32_t m_offsetMinutes;
  Variant_E m_variant;
  int32_t m_rows = 0;
  utTextBuf_C m_text;
  bool m_ok = true;
};
