#pragma once

#include <cstdint>

#include "utTextBuf.h"

// Two plain-text track formats built in memory and written in one call. The track point text
// file: five header lines, a point count line, then one comma-separated row per point with the
// altitude in feet; written as UTF-8 without a byte-order mark. The PCX5 file: a header block,
// then per track an "H" block and one "T" line per point; written as UTF-8 with a byte-order
// mark. Every line ends with CR LF.
class vrkTextFile_C {
 public:
  enum Kind_E { kTrackPointText = 0, kPCX5 = 1 };

  // The PCX5 file starts with its header block.
  explicit vrkTextFile_C(Kind_E kind);
  vrkTextFile_C(const vrkTextFile_C&) = delete;
  vrkTextFile_C& operator=(const vrkTextFile_C&) = delete;

  // The five header lines and the count line; the rows follow it.
  void WriteTrackPointStart(int32_t count);
  // Degrees, metres and a file time (high word first). Rows are false, with nothing written, for
  // a position outside -90..90 / -180..180 and for a time without a UTC date.
  bool WriteTrackPointRow(double latitude, double longitude, double altitude, uint32_t timeHigh,
                          uint32_t timeLow);
  bool SaveTrackPointFile(const char16_t* path) const;

  // Line ends in the name become blanks.
  void WritePCX5Track(const char16_t* name);
  bool WritePCX5Row(double latitude, double longitude, double altitude, uint32_t timeHigh, uint32_t timeLow);
  bool SavePCX5File(const char16_t* path) const;

  int32_t GetRowCount() const { return m_rows; }

 private:
  void Line(const char16_t* text);

  Kind_E m_kind;
  utTextBuf_C m_text;
  int32_t m_rows = 0;
  bool m_ok = true;
};
