#include "FlashLogDecoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "LogFieldSelection.h"

namespace {

constexpr uint32_t kGr245Bit = 1u << 27;
constexpr uint32_t kHoluxBit = 1u << 31;
constexpr size_t kMarkerSize = 16;
constexpr size_t kLongVendorMarkerSize = 46;

// Byte sizes of the fields in the chip maker's layout; satellite fields are per satellite.
constexpr uint8_t kFieldSizes[kLogFormatBitCount] = {4, 2, 8, 8, 4, 4, 4, 2, 4, 2,
                                                     2, 2, 2, 4, 2, 2, 2, 2, 2, 8};

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
float ReadFloat(const uint8_t* p) {
  const uint32_t bits = Read32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
// Holux heights: the three high bytes of a float.
float ReadFloat24(const uint8_t* p) {
  const uint8_t bytes[4] = {0, p[0], p[1], p[2]};
  return ReadFloat(bytes);
}
double ReadDouble(const uint8_t* p) {
  const uint64_t bits = static_cast<uint64_t>(Read32(p)) | (static_cast<uint64_t>(Read32(p + 4)) << 32);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool IsSettingsMarker(const uint8_t* p, const uint8_t* end) {
  if (end - p < static_cast<ptrdiff_t>(kMarkerSize)) return false;
  for (int i = 0; i < 7; ++i)
    if (p[i] != 0xAA) return false;
  return true;
}

// Whether the bytes from p are erased flash: the first four of them, or all when fewer are left, are FF.
bool StartsErased(const uint8_t* p, const uint8_t* end) {
  const uint8_t* const last = end - p > 4 ? p + 4 : end;
  return std::all_of(p, last, [](uint8_t byte) { return byte == 0xFF; });
}

// The first settings marker that starts in [from, to), or null.
const uint8_t* FindSettingsMarker(const uint8_t* from, const uint8_t* to, const uint8_t* end) {
  while (from < to) {
    from = static_cast<const uint8_t*>(std::memchr(from, 0xAA, static_cast<size_t>(to - from)));
    if (from == nullptr) return nullptr;
    if (IsSettingsMarker(from, end)) return from;
    ++from;
  }
  return nullptr;
}

bool StartsWith(const uint8_t* p, const uint8_t* end, const char* text, size_t need) {
  const size_t n = std::strlen(text);
  return end - p >= static_cast<ptrdiff_t>(need) && std::memcmp(p, text, n) == 0;
}

using Model = FlashLogDecoder::Model;

// The model a "HOLUX<model>LOGGER" marker at p names; unknown for any other bytes.
Model ModelOfMarker(const uint8_t* p, const uint8_t* end) {
  if (!StartsWith(p, end, "HOLUX", kMarkerSize) || std::memcmp(p + 10, "LOGGER", 6) != 0)
    return Model::kUnknown;
  return std::memcmp(p + 7, "245", 3) == 0 ? Model::kGr245 : Model::kOtherHolux;
}

// The model of the first model marker in [from, end).
Model FirstModel(const uint8_t* from, const uint8_t* end) {
  static const char kLogger[] = "LOGGER";
  for (const uint8_t* p = from;; ++p) {
    p = static_cast<const uint8_t*>(::memmem(p, static_cast<size_t>(end - p), kLogger, 6));
    if (p == nullptr) return Model::kUnknown;
    if (p - from >= 10) {
      const Model model = ModelOfMarker(p - 10, end);
      if (model != Model::kUnknown) return model;
    }
  }
}

int16_t ParseGValue(const uint8_t* p) {
  int value = 0;
  bool negative = false;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == '-')
      negative = true;
    else if (p[i] >= '0' && p[i] <= '9')
      value = value * 10 + (p[i] - '0');
  }
  return static_cast<int16_t>(negative ? -value : value);
}

// Where the field layout of a format differs between the chip maker's and Holux's loggers.
struct Layout {
  uint32_t format;
  bool holux;
  bool gr245;
  uint8_t sizes[kLogFormatBitCount];

  Layout(uint32_t f, Model model)
      : format(f),
        holux((f & kHoluxBit) != 0),
        gr245(holux && (model == Model::kUnknown ? (f & kGr245Bit) != 0 : model == Model::kGr245)) {
    std::memcpy(sizes, kFieldSizes, sizeof sizes);
    if (holux) {
      sizes[kBitLatitude] = sizes[kBitLongitude] = 4;
      sizes[kBitHeight] = gr245 ? 4 : 3;
      sizes[kBitSpeed] = gr245 ? 3 : 4;
    }
  }
};

// Reads the fields of one record at p; the first byte after them, or null when they would pass end.
const uint8_t* ReadFields(const Layout& layout, const uint8_t* p, const uint8_t* end, LogRecord& r) {
  r.Clear();
  const uint32_t format = layout.format;
  for (int bit = 0; bit < kLogFormatBitCount; ++bit) {
    if ((format & (1u << bit)) == 0 || bit == kBitEle || bit == kBitAzi || bit == kBitSnr) continue;
    if (bit == kBitSid) {
      const size_t extra =
          2u * (((format >> kBitEle) & 1u) + ((format >> kBitAzi) & 1u) + ((format >> kBitSnr) & 1u));
      if (end - p < 4) return nullptr;
      size_t groups = p[2];
      if (groups == 255) groups = 0;
      if (groups == 0) {
        p += 4;
        continue;
      }
      if (static_cast<size_t>(end - p) < groups * (4 + extra)) return nullptr;
      for (size_t i = 0; i < groups; ++i) {
        LogSatellite sat;
        sat.word = Read16(p);
        p += 4;
        if (format & (1u << kBitEle)) sat.elevation = static_cast<int16_t>(Read16(p)), p += 2;
        if (format & (1u << kBitAzi)) sat.azimuth = static_cast<int16_t>(Read16(p)), p += 2;
        if (format & (1u << kBitSnr)) sat.snr = static_cast<int16_t>(Read16(p)), p += 2;
        r.SetSatellite(i, sat);
      }
      continue;
    }
    const size_t size = layout.sizes[bit];
    if (static_cast<size_t>(end - p) < size) return nullptr;
    switch (bit) {
      case kBitUtc:
        r.time = Read32(p);
        break;
      case kBitValid:
        r.fixFlags = Read16(p);
        break;
      case kBitLatitude:
        r.latitude = size == 4 ? ReadFloat(p) : ReadDouble(p);
        break;
      case kBitLongitude:
        r.longitude = size == 4 ? ReadFloat(p) : ReadDouble(p);
        break;
      case kBitHeight:
        if (layout.gr245)
          r.speed = static_cast<float>(static_cast<int32_t>(Read32(p)) * 0.036);
        else
          r.height = layout.holux ? ReadFloat24(p) : ReadFloat(p);
        break;
      case kBitSpeed:
        if (layout.gr245)
          r.height = ReadFloat24(p);
        else
          r.speed = ReadFloat(p);
        break;
      case kBitHeading:
        r.heading = ReadFloat(p);
        break;
      case kBitDsta:
        r.dsta = Read16(p);
        break;
      case kBitDage:
        r.dage = ReadFloat(p);
        break;
      case kBitPdop:
        r.pdop = Read16(p);
        break;
      case kBitHdop:
        r.hdop = Read16(p);
        break;
      case kBitVdop:
        r.vdop = Read16(p);
        break;
      case kBitNsat:
        r.SetNsat(Read16(p));
        break;
      case kBitRcr:
        r.reason = Read16(p);
        break;
      case kBitMs:
        r.milliseconds = Read16(p);
        break;
      case kBitDistance:
        r.distance = ReadDouble(p);
        break;
      default:
        break;
    }
    p += size;
  }
  return p;
}

uint8_t Checksum(const uint8_t* from, const uint8_t* to) {
  uint8_t sum = 0;
  for (; from < to; ++from) sum ^= *from;
  return sum;
}

// Counts the records the sink takes.
class CountingSink final : public FlashRecordSink {
 public:
  CountingSink(FlashRecordSink& sink, int& taken) : m_sink(sink), m_taken(taken) {}
  bool TakeRecord(const LogRecord& record) override {
    if (!m_sink.TakeRecord(record)) return false;
    ++m_taken;
    return true;
  }

 private:
  FlashRecordSink& m_sink;
  int& m_taken;
};

// Appends every record to a list.
class ListSink final : public FlashRecordSink {
 public:
  explicit ListSink(LogRecordList& records) : m_records(records) {}
  bool TakeRecord(const LogRecord& record) override {
    m_records.Append(record);
    return true;
  }

 private:
  LogRecordList& m_records;
};

// Appends the point of every record to a list.
class PointSink final : public FlashRecordSink {
 public:
  explicit PointSink(LogPointList& points) : m_points(points) {}
  bool TakeRecord(const LogRecord& record) override {
    if (m_points.Add(FlashLogDecoder::PointOf(record))) ++m_added;
    return true;
  }
  int Added() const { return m_added; }

 private:
  LogPointList& m_points;
  int m_added = 0;
};

}  // namespace

int FlashLogDecoder::DecodeRecords(LogRecordList& records) {
  ListSink sink(records);
  const int before = records.Count();
  DecodeRecords(sink);
  return records.Count() - before;
}

int FlashLogDecoder::DecodeRecords(FlashRecordSink& sink) {
  m_position = 0;
  m_stopped = false;
  StartWalk(m_data != nullptr ? FirstModel(m_data, m_data + m_length) : Model::kUnknown);
  int taken = 0;
  CountingSink counted(sink, taken);
  while (DecodeRecordSector(counted)) {
  }
  return taken;
}

bool FlashLogDecoder::HasSectorHeader(const uint8_t* data, size_t length) {
  return data != nullptr && length >= kHeaderSize && Read32(data + kHeaderSize - 4) == 0xBBBBBBBBu;
}

bool FlashLogDecoder::DecodeRecordSector(LogRecordList& records) {
  ListSink sink(records);
  return DecodeRecordSector(sink);
}

bool FlashLogDecoder::DecodeRecordSector(FlashRecordSink& sink) {
  if (m_data == nullptr || m_position >= m_length || m_stopped) return false;
  // A copy cut short (a drive dump) still holds the records logged before its end.
  const size_t length = std::min(kSectorSize, m_length - m_position);
  const uint8_t* sector = m_data + m_position;
  m_position += length;
  return WalkSector(sector, length, sink);
}

FlashLogDecoder::Model FlashLogDecoder::FirstModelIn(const uint8_t* data, size_t length) {
  return data != nullptr ? FirstModel(data, data + length) : Model::kUnknown;
}

void FlashLogDecoder::StartWalk(Model first) {
  m_model = first;
  m_cutBytes = 0;
}

bool FlashLogDecoder::WalkSector(const uint8_t* sector, size_t length, LogRecordList& records) {
  ListSink sink(records);
  return WalkSector(sector, length, sink);
}

bool FlashLogDecoder::WalkSector(const uint8_t* sector, size_t length, FlashRecordSink& sink) {
  if (!HasSectorHeader(sector, length)) return false;
  return DecodeSector(sector, length, sink);
}

bool FlashLogDecoder::DecodeSector(const uint8_t* sector, size_t length, FlashRecordSink& sink) {
  const uint8_t* const end = sector + length;
  Layout layout(Read32(sector + 2), m_model);
  // The record decoded last in this sector waits in m_pending for a G-sensor marker after it.
  bool pending = false;
  auto take = [&] {
    if (pending && !sink.TakeRecord(m_pending)) m_stopped = true;
    std::swap(m_pending, m_record);
    pending = true;
  };
  LogRecord& record = m_record;
  const uint8_t* p = sector + kHeaderSize;
  while (p < end && !m_stopped) {
    if (IsSettingsMarker(p, end)) {
      if (p[7] == 2) layout = Layout(Read32(p + 8), m_model);
      p += kMarkerSize;
      continue;
    }
    if (StartsWith(p, end, "TSI", kMarkerSize)) {
      const uint8_t letter = p[3];
      if (letter == 'G' && pending) {
        m_pending.gX = ParseGValue(p + 4);
        m_pending.gY = ParseGValue(p + 8);
        m_pending.gZ = ParseGValue(p + 12);
      }
      const bool isShort = letter == 'G' || letter == 'P' || letter == 'U';
      const size_t size = isShort ? kMarkerSize : kLongVendorMarkerSize;
      if (static_cast<size_t>(end - p) < size) break;
      p += size;
      continue;
    }
    if (layout.holux && StartsWith(p, end, "HOLUX", kMarkerSize)) {
      const Model model = ModelOfMarker(p, end);
      if (model != Model::kUnknown) {
        m_model = model;
        layout = Layout(layout.format, model);
      }
      p += kMarkerSize;
      if (StartsWith(p, end, "    ", 4)) p += 4;
      continue;
    }
    // Erased flash: nothing was written after this point.
    if (end - p >= 4 && StartsErased(p, end)) break;

    const uint8_t* fieldsEnd = ReadFields(layout, p, end, record);
    // A settings marker inside the record's bytes means the logger stopped writing it there.
    if (const uint8_t* cut = FindSettingsMarker(p + 1, fieldsEnd != nullptr ? fieldsEnd : end, end)) {
      p = cut;
      continue;
    }
    if (fieldsEnd == nullptr) break;
    if (layout.holux) {
      if (fieldsEnd >= end) break;
      if (*fieldsEnd == Checksum(p, fieldsEnd)) take();
      p = fieldsEnd + 1;
      continue;
    }
    const uint8_t* q = fieldsEnd;
    while (q < end && *q != '*' && !(*q == 0xAA && IsSettingsMarker(q, end))) ++q;
    if (q >= end) break;
    if (*q != '*') {
      p = q;  // cut off by a settings marker
      continue;
    }
    // A "*" in the last byte cannot be checked.
    if (q + 1 >= end) break;
    // The checksum must match, also right after the fields: a broken record taken as it stands
    // gives positions far off the track.
    if (q[1] == Checksum(p, q)) take();
    p = q + 2;
  }
  // Every break above leaves p at the start of the record it could not finish; a whole sector
  // ends where the logger stopped writing it.
  m_cutBytes = length < kSectorSize && !m_stopped && p < end && !StartsErased(p, end)
                   ? static_cast<size_t>(end - p)
                   : 0;
  if (pending && !m_stopped && !sink.TakeRecord(m_pending)) m_stopped = true;
  return !m_stopped;
}

LogPoint FlashLogDecoder::PointOf(const LogRecord& r) {
  LogPoint point;
  point.kind = (r.reason & 0x08) != 0 ? LogPoint::kFlaggedPoint : LogPoint::kTrackPoint;
  // Fix flags 0: the format logged no fix field.
  point.validity = r.fixFlags == 0 ? 1 : ((r.fixFlags & 1) != 0 ? 0 : r.fixFlags);
  point.time = r.time;
  point.milliseconds = r.milliseconds;
  point.latitude = r.latitude;
  point.longitude = r.longitude;
  point.height = r.height;
  // Track building drops points of negative speed: only a record without a fix may have one.
  point.speed = point.validity == 0 ? -1.0f : (r.speed >= 0.0f ? r.speed : 0.0f);
  point.heading = r.heading;
  point.gX = r.gX;
  point.gY = r.gY;
  point.gZ = r.gZ;
  return point;
}

int FlashLogDecoder::DecodeMemoryFile(LogPointList& points) {
  PointSink sink(points);
  DecodeRecords(sink);
  return sink.Added();
}
