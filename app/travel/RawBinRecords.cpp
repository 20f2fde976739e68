#include "RawBinRecords.h"

#include <string>
#include <vector>

#include "FlashLogDecoder.h"
#include "LogRecord.h"
#include "V9kLogRecord.h"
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

}  // namespace

bool IsSessionFile(const utWString_C& path, const std::vector<uint8_t>& content) {
  return HasSessionName(path) && !content.empty() && content.size() % V9kLogRecord::kSize == 0 &&
         !FlashLogDecoder::HasSectorHeader(content.data(), content.size());
}

int ReadBinRecords(std::FILE* file, LogRecordList& records) {
  if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long length = std::ftell(file);
  if (length <= 0 || length % V9kLogRecord::kSize != 0 || std::fseek(file, 0, SEEK_SET) != 0) return 0;
  uint16_t pending = 0;
  int count = 0;
  uint8_t bytes[V9kLogRecord::kSize];
  while (std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes) {
    const V9kLogRecord raw = V9kLogRecord::Decode(bytes);
    switch (raw.mark) {
      case 'R':
        pending = 16;
        continue;
      case 'N':
        pending = 32;
        continue;
      case 'M':
        pending = 64;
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
    if (pending != 0) record.reason = pending;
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

int ReadLogFile(const utWString_C& path, LogRecordList& records) {
  std::FILE* file = utFileOpen(path.GetStr(), u"rb");
  if (file == nullptr) return -1;
  std::vector<uint8_t> data;
  uint8_t buffer[65536];
  for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) data.insert(data.end(), buffer, buffer + read);
  const bool failed = std::ferror(file) != 0;
  int count = 0;
  if (!failed) {
    count = IsSessionFile(path, data) ? ReadBinRecords(file, records) : records.LoadFromMemory(data.data(), data.size());
  }
  utFileClose(file);
  return failed ? -1 : count;
}

}  // namespace RawBinRecords
