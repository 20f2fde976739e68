#include "wayfarn/RawBinRecords.h"

#include <bit>
#include <string>
#include <vector>

#include "CancelScope.h"
#include "FlashLogDecoder.h"
#include "LogRecord.h"
#include "wayfarn/V9kLogRecord.h"
#include "utFiles.h"

namespace RawBinRecords {

namespace {

constexpr size_t kDateDigits = 6;

bool HasSessionName(const utWString_C& path) {
  const std::u16string text(path.GetStr(), path.GetLength());
  const size_t slash = text.find_last_of(u"/\\");
  const std::u16string name = slash == std::u16string::npos ? text : text.substr(slash + 1);
  if (name.size() < kDateDigits + 4) return false;
  for (size_t i = 0; i < kDateDigits; ++i)
    if (name[i] < u'0' || name[i] > u'9') return false;
  std::u16string end = name.substr(name.size() - 4);
  for (char16_t& c : end) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
  return end == u".BIN";
}

// Tells a read's progress over the units (records or sectors) of a file.
class UnitProgress {
 public:
  UnitProgress(const ReadProgress& report, int64_t units) : m_report(report), m_units(units) {}
  // Before the unit of that index is read.
  void Before(int64_t index) {
    if (!m_report || index >= m_units) return;
    const int percent = static_cast<int>(index * 100 / m_units);
    if (percent <= m_shown) return;
    m_shown = percent;
    m_report(percent);
  }

 private:
  const ReadProgress& m_report;
  int64_t m_units;
  int m_shown = 0;
};

}  // namespace

// Reads up to a sector; the bytes read, -1 on a read error.
long ReadSector(std::FILE* file, std::vector<uint8_t>& sector) {
  sector.resize(FlashLogDecoder::kSectorSize);
  const size_t read = std::fread(sector.data(), 1, sector.size(), file);
  if (std::ferror(file) != 0) return -1;
  sector.resize(read);
  return static_cast<long>(read);
}

// A flash copy of that length decoded a sector at a time, so that only one sector is held: a first
// pass finds the model of the copy's first marker, the second decodes. The records appended, -1 on
// a read error, kReadCancelled.
int ReadFlashCopy(std::FILE* file, int64_t length, LogRecordList& records, const ReadProgress& progress) {
  std::vector<uint8_t> sector;
  FlashLogDecoder::Model first = FlashLogDecoder::Model::kUnknown;
  for (long read; first == FlashLogDecoder::Model::kUnknown && (read = ReadSector(file, sector)) != 0;) {
    if (read < 0) return -1;
    first = FlashLogDecoder::FirstModelIn(sector.data(), sector.size());
  }
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  FlashLogDecoder decoder(nullptr, 0);
  decoder.StartWalk(first);
  const int before = records.Count();
  const auto sectorSize = static_cast<int64_t>(FlashLogDecoder::kSectorSize);
  UnitProgress told(progress, (length + sectorSize - 1) / sectorSize);
  for (int64_t index = 0;; ++index) {
    told.Before(index);
    if (CancelScope::Cancelled()) return kReadCancelled;
    const long read = ReadSector(file, sector);
    if (read < 0) return -1;
    if (read == 0 || !decoder.WalkSector(sector.data(), sector.size(), records)) break;
  }
  return records.Count() - before;
}

// Not by "BIN" in the path: flash copies are "*.bin" too, and a folder named with BIN would read them as
// records.
bool IsSessionFile(const utWString_C& path, const std::vector<uint8_t>& head, uint64_t size) {
  return HasSessionName(path) && size != 0 && size % V9kLogRecord::kSize == 0 &&
         !FlashLogDecoder::HasSectorHeader(head.data(), head.size());
}

int ReadBinRecords(std::FILE* file, LogRecordList& records, const ReadProgress& progress) {
  if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long length = std::ftell(file);
  if (length <= 0 || length % V9kLogRecord::kSize != 0 || std::fseek(file, 0, SEEK_SET) != 0) return 0;
  UnitProgress told(progress, length / V9kLogRecord::kSize);
  uint16_t pending = 0;
  int count = 0;
  uint8_t bytes[V9kLogRecord::kSize];
  for (int64_t index = 0;; ++index) {
    told.Before(index);
    if (CancelScope::Cancelled()) return kReadCancelled;
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) break;
    const V9kLogRecord raw = V9kLogRecord::Decode(bytes);
    switch (raw.mark) {
      case 'R':
        pending |= 16;
        continue;
      case 'N':
        pending |= 32;
        continue;
      case 'M':
        pending |= 64;
        continue;
      default:
        break;
    }
    const LogPoint point = raw.ToLogPoint();
    if (!V9kLogRecord::HasPosition(point)) continue;
    LogRecord record;
    switch (raw.mark) {
      case 'T':
        record.reason = 1;
        break;
      case 'S':
        record.reason = 2;
        break;
      case 'D':
        record.reason = 4;
        break;
      case 'B':
        record.reason = 8;
        break;
      default:
        break;
    }
    // The marks replace the reason in the order R, N, M: the last of them pending wins.
    if (pending != 0) record.reason = std::bit_floor(pending);
    pending = 0;
    record.time = static_cast<uint32_t>(raw.time);
    record.milliseconds = raw.milliseconds;
    record.latitude = point.latitude;
    record.longitude = point.longitude;
    record.height = raw.altitude;
    record.speed = raw.speed;
    record.gX = raw.gX;
    record.gY = raw.gY;
    record.gZ = raw.gZ;
    if (records.Append(record)) ++count;
  }
  return count;
}

int ReadLogFile(const utWString_C& path, LogRecordList& records, const ReadProgress& progress) {
  std::FILE* file = utFileOpen(path.GetStr(), u"rb");
  if (file == nullptr) return -1;
  // Never the whole file at once: a flash copy is as large as the logger's memory.
  std::vector<uint8_t> head(FlashLogDecoder::kHeaderSize);
  head.resize(std::fread(head.data(), 1, head.size(), file));
  int count = -1;
  if (std::ferror(file) == 0 && std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
      count = IsSessionFile(path, head, static_cast<uint64_t>(size))
                  ? ReadBinRecords(file, records, progress)
                  : ReadFlashCopy(file, size, records, progress);
    }
  }
  utFileClose(file);
  return count;
}

}  // namespace RawBinRecords
