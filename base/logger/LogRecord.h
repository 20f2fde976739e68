#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One satellite of a decoded flash log record.
struct LogSatellite {
  // The logged word: satellite number in bits 0 to 7, in-use flag in bit 8.
  uint16_t word = 0;
  int16_t elevation = 0;
  int16_t azimuth = 0;
  int16_t snr = 0;

  uint32_t Number() const { return word & 0xFFu; }
  bool InUse() const { return (word & 0x100u) != 0; }
};

// One record of an MTK logger's flash log with every field it logged; fields not logged stay 0.
// Copies are deep: each record owns its satellite table.
struct LogRecord {
  uint32_t time = 0;  // UTC seconds since 1970
  uint16_t fixFlags = 0;
  double latitude = 0.0;
  double longitude = 0.0;
  float height = 0.0f;  // metres
  float speed = 0.0f;   // km/h
  float heading = 0.0f;
  uint16_t dsta = 0;
  float dage = 0.0f;
  uint16_t pdop = 0;  // hundredths
  uint16_t hdop = 0;
  uint16_t vdop = 0;
  // Low byte satellites in view, high byte satellites used.
  uint16_t nsat = 0;
  std::vector<LogSatellite> satellites;
  uint16_t reason = 0;
  uint16_t milliseconds = 0;
  double distance = 0.0;  // metres
  int16_t gX = 0;
  int16_t gY = 0;
  int16_t gZ = 0;
  // Nonzero leaves the record out of a CSV export that skips excluded records.
  uint8_t excluded = 0;

  // Zero-fills the record and empties its satellite table, whose room stays for the next record.
  void Clear();
  // Makes room for as many satellites as the in-view byte says.
  void SetNsat(uint16_t value);
  // Makes room for satellite index + 1 when the table is smaller, then stores it.
  void SetSatellite(size_t index, const LogSatellite& satellite);
};

// The records of one decoded memory copy, in order, in blocks of 8192 records; a new block is added
// when the last one is full, so records never move once appended.
class LogRecordList {
 public:
  static constexpr size_t kGrowth = 8192;

  // Decodes a memory copy (whole 64 KB sectors of flash) and appends its records; the number added,
  // 0 for an empty copy.
  int LoadFromMemory(const uint8_t* data, size_t length);
  // Appends a deep copy; false when no room could be had.
  bool Append(const LogRecord& record);
  // An index out of range gives the first record (an empty list gives an empty record).
  const LogRecord& GetAt(int index) const;
  // The last record, null for an empty list.
  LogRecord* LastRecord() { return m_count == 0 ? nullptr : &At(m_count - 1); }
  int Count() const { return static_cast<int>(m_count); }
  // Count 0; the blocks' room stays.
  void Clear();

 private:
  LogRecord& At(size_t index) { return m_blocks[index / kGrowth][index % kGrowth]; }
  const LogRecord& At(size_t index) const { return m_blocks[index / kGrowth][index % kGrowth]; }

  // Each block is reserved for kGrowth records up front and never reallocates.
  std::vector<std::vector<LogRecord>> m_blocks;
  size_t m_count = 0;
};
