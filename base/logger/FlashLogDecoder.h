#pragma once

#include <cstddef>
#include <cstdint>

#include "FlashRecordSink.h"
#include "LogPointList.h"
#include "LogRecord.h"

// Decodes a copy of an MTK logger's flash log (64 KB sectors, each a 512-byte header ending in
// BB BB BB BB, then settings markers, vendor markers and data records) into LogRecords. The copy is
// not owned and must stay unchanged during a walk. Every read stays inside the current sector.
//
// Holux loggers mark their log format with bit 31: positions are 4-byte floats, the height takes
// 3 bytes and records end with the checksum byte alone. The GR-245 trades the height and speed
// fields (speed in cm/s). The model marker records ("HOLUXGR245LOGGER", "HOLUXGR241LOGGER") tell
// the models apart, since other Holux models set bit 27 as well: the last marker read decides, the
// dump's first marker decides for the records before it, and only a dump without any marker falls
// back to bit 27.
class FlashLogDecoder {
 public:
  static constexpr size_t kSectorSize = 0x10000;
  static constexpr size_t kHeaderSize = 512;

  FlashLogDecoder(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}

  // Whether the bytes begin with a sector header (its separator in place).
  static bool HasSectorHeader(const uint8_t* data, size_t length);

  // Rewinds and walks the sectors; the number of records appended. The first sector without its
  // header separator (an erased one: nothing was logged after it) ends the walk. A trailing part
  // sector is decoded as far as it goes.
  int DecodeRecords(LogRecordList& records);
  // The same walk handing each record to the sink as it is decoded, none of them kept; the number
  // of records the sink took. A sink that answers false ends the walk.
  int DecodeRecords(FlashRecordSink& sink);
  // Decodes the next sector; false when no sector is left or the sector ends the walk.
  bool DecodeRecordSector(LogRecordList& records);
  // Decodes every record into a log point: button records become flagged points, records without a
  // fix get validity 0 and a negative speed; a fix whose speed reads negative or not a number gets
  // speed 0. The number of points appended.
  int DecodeMemoryFile(LogPointList& points);
  // The log point DecodeMemoryFile makes of a record.
  static LogPoint PointOf(const LogRecord& record);
  // After a walk: the bytes of the record that the copy's end cut in the middle (a copy that ends
  // inside a sector, neither at a record's end nor in erased flash); 0 when nothing was cut.
  size_t CutRecordBytes() const { return m_cutBytes; }

  // What the model marker records say about the layout.
  enum class Model { kUnknown, kGr245, kOtherHolux };

  // The same walk over a copy handed over a sector at a time (kSectorSize bytes each, the last one
  // may be shorter), for a copy too large to hold: StartWalk with the model of the copy's first
  // marker (FirstModelIn of each sector in turn until one gives a model), then WalkSector for each
  // sector in order until it returns false. A decoder made without a copy is enough.
  static Model FirstModelIn(const uint8_t* data, size_t length);
  void StartWalk(Model first);
  bool WalkSector(const uint8_t* sector, size_t length, LogRecordList& records);
  bool WalkSector(const uint8_t* sector, size_t length, FlashRecordSink& sink);

 private:
  // Decodes the sector's records into the sink; false when the sink stopped the walk.
  bool DecodeSector(const uint8_t* sector, size_t length, FlashRecordSink& sink);
  bool DecodeRecordSector(FlashRecordSink& sink);

  const uint8_t* m_data;
  size_t m_length;
  size_t m_position = 0;
  Model m_model = Model::kUnknown;
  bool m_stopped = false;
  size_t m_cutBytes = 0;
  // A decoded record waits here until the next one, since a G-sensor marker after it belongs to it.
  LogRecord m_pending;
  LogRecord m_record;
};
