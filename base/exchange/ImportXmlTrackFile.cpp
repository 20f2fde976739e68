#include "ImportXmlTrackFile.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "owXML.h"
#include "uniFile.h"
#include "utLonLat.h"
#include "vrkGPXWriter.h"

namespace {

constexpr int kReadBlockBytes = 1 << 20;
constexpr double kUnset = -5000.0;

enum class Tag : uint8_t {
  kOther,
  kGpx,
  kTrk,
  kTrkseg,
  kTrkpt,
  kWpt,
  kRte,
  kEle,
  kTime,
  kSpeed,
  kTemp,
  kBpm,
  kRpm,
  kName,
  kDesc,
  kSportMode,
  kAction,
  kUnused,
  kExtensions,
  kMetadata,
  kLink,
  kExtType,
  kTrackPointExtension,
  kHr,
  kCad,
  kAtemp,
};

// Elements are matched by their local name, whatever prefix a file gives their namespace. The
// names of every track point come first.
Tag TagOf(const char16_t* name) {
  struct Entry {
    std::u16string_view name;
    Tag tag;
  };
  static constexpr Entry kEntries[] = {
      {u"trkpt", Tag::kTrkpt},
      {u"ele", Tag::kEle},
      {u"time", Tag::kTime},
      {u"extensions", Tag::kExtensions},
      {u"TrackPointExtension", Tag::kTrackPointExtension},
      {u"hr", Tag::kHr},
      {u"cad", Tag::kCad},
      {u"atemp", Tag::kAtemp},
      {u"speed", Tag::kSpeed},
      {u"name", Tag::kName},
      {u"desc", Tag::kDesc},
      {u"temp", Tag::kTemp},
      {u"bpm", Tag::kBpm},
      {u"rpm", Tag::kRpm},
      {u"action", Tag::kAction},
      {u"unused", Tag::kUnused},
      {u"wpt", Tag::kWpt},
      {u"rte", Tag::kRte},
      {u"extType", Tag::kExtType},
      {u"trkseg", Tag::kTrkseg},
      {u"trk", Tag::kTrk},
      {u"SportMode", Tag::kSportMode},
      {u"gpx", Tag::kGpx},
      {u"metadata", Tag::kMetadata},
      {u"link", Tag::kLink},
  };
  std::u16string_view local(name);
  const size_t colon = local.rfind(u':');
  if (colon != std::u16string_view::npos) local.remove_prefix(colon + 1);
  for (const Entry& entry : kEntries) {
    if (entry.name.size() == local.size() && entry.name == local) return entry.tag;
  }
  return Tag::kOther;
}

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

constexpr size_t kMaxNumberChars = 64;

// The ASCII form of a short number text, written into out; its length, 0 when it holds anything
// else or is longer.
size_t AsciiNumber(std::u16string_view text, char (&out)[kMaxNumberChars]) {
  text = Trimmed(text);
  if (text.size() > kMaxNumberChars) return 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0x80) return 0;
    out[i] = static_cast<char>(text[i]);
  }
  return text.size();
}

bool ReadDouble(std::u16string_view text, double& value) {
  char ascii[kMaxNumberChars];
  const size_t length = AsciiNumber(text, ascii);
  const char* first = ascii;
  const char* last = ascii + length;
  if (length > 0 && ascii[0] == '+') ++first;
  double parsed = 0.0;
  const auto result = std::from_chars(first, last, parsed);
  if (length == 0 || result.ec != std::errc() || result.ptr != last) return false;
  value = parsed;
  return true;
}

// A measured value times scale into a float field; a text that is no number, or one beyond the
// range of a float, leaves the field alone.
void ReadMeasure(std::u16string_view text, float& field, double scale = 1.0) {
  double value = 0.0;
  if (ReadDouble(text, value) && std::isfinite(value * scale) && std::fabs(value * scale) <= FLT_MAX)
    field = static_cast<float>(value * scale);
}

bool ReadInt(std::u16string_view text, int64_t& value) {
  char ascii[kMaxNumberChars];
  const size_t length = AsciiNumber(text, ascii);
  int64_t parsed = 0;
  const auto result = std::from_chars(ascii, ascii + length, parsed);
  if (length == 0 || result.ec != std::errc() || result.ptr != ascii + length) return false;
  value = parsed;
  return true;
}

// Digits from text[at] up to the first non-digit, at most maxDigits of them; -1 when there are none.
int64_t Digits(std::u16string_view text, size_t& at, size_t maxDigits) {
  int64_t value = 0;
  size_t count = 0;
  while (at < text.size() && count < maxDigits && text[at] >= u'0' && text[at] <= u'9') {
    value = value * 10 + (text[at] - u'0');
    ++at;
    ++count;
  }
  return count == 0 ? -1 : value;
}

bool Expect(std::u16string_view text, size_t& at, char16_t unit) {
  if (at >= text.size() || text[at] != unit) return false;
  ++at;
  return true;
}

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int64_t DaysInMonth(int64_t year, int64_t month) {
  constexpr int64_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// True when the first block's prolog ends within it (the root element starts) and holds no
// document type declaration: without one, no entity but the five predefined ones can appear.
bool PrologIsPlain(const char* bytes, int count, bool utf16) {
  // The block is read in place, one UTF-16 unit (or byte) at a time.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  const size_t size = static_cast<size_t>(utf16 ? count / 2 : count);
  auto unit = [&](size_t i) {
    return utf16 ? static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8) : static_cast<char16_t>(data[i]);
  };
  auto startsWith = [&](size_t at, std::u16string_view text) {
    if (size - at < text.size()) return false;
    for (size_t k = 0; k < text.size(); ++k) {
      if (unit(at + k) != text[k]) return false;
    }
    return true;
  };
  size_t at = 0;
  for (;;) {
    while (at < size && IsBlank(unit(at))) ++at;
    if (at >= size) return false;
    std::u16string_view end;
    if (startsWith(at, u"<?")) {
      end = u"?>";
    } else if (startsWith(at, u"<!--")) {
      end = u"-->";
    } else {
      return !startsWith(at, u"<!");
    }
    size_t close = at + 2;
    while (close < size && !startsWith(close, end)) ++close;
    if (close >= size) return false;
    at = close + end.size();
  }
}

// The track start code of a trk's SportMode.
int32_t TrackStartCode(std::u16string_view sportMode) {
  if (sportMode == u"Running") return 3;
  if (sportMode == u"Walking") return 4;
  if (sportMode == u"Vehicle") return 5;
  return 1;
}

// Streams one GPX document into log points. Elements are followed on a stack of tags; the text of
// an element is what came since the latest start tag, as in the framework's node tree. With a
// sink, the list is handed to it and emptied whenever it holds blockPoints points, and at the end.
class GpxTrackReader final : public owXml_A {
 public:
  GpxTrackReader(LogPointList& points, int32_t offsetHours, GpxPointSink* sink = nullptr,
                 int32_t blockPoints = 0)
      : m_points(points), m_offsetHours(offsetHours), m_sink(sink), m_blockPoints(blockPoints) {}
  ~GpxTrackReader() override { Destroy(); }

  int32_t Read(const char16_t* path);
  bool IsUtc() const { return m_utc; }
  // What the sink answered when it stopped the read, else 0.
  int32_t GetSinkResult() const { return m_sinkResult; }

  void OnPostCreate() override {
    EnableStartElementHandler(true);
    EnableEndElementHandler(true);
    EnableCharacterDataHandler(true);
  }
  void OnStartElement(const char16_t* name, const char16_t** attrs) override;
  void OnEndElement(const char16_t* name) override;
  void OnCharacterData(const char16_t* text, int count) override;

 private:
  void Fail(int32_t result) {
    m_result = result;
    StopParser();
  }
  Tag At(size_t index) const { return index < m_open.size() ? m_open[index] : Tag::kOther; }
  void StartPoint(Tag tag, const char16_t** attrs);
  void EndPointChild(Tag tag, size_t depth);
  void EndTrack();
  // Hands the points read to the sink; false when it stopped the read.
  bool HandOver();

  LogPointList& m_points;
  const int32_t m_offsetHours;
  GpxPointSink* const m_sink;
  const int32_t m_blockPoints;
  int64_t m_handedOver = 0;  // points given to the sink
  int64_t m_fileBytes = 0;
  int64_t m_readBytes = 0;
  int32_t m_sinkResult = 0;
  int32_t m_result = TrackImportResult::kOk;
  std::vector<Tag> m_open;
  std::u16string m_text;
  // Settled by the root's creator and the metadata link, before the first point.
  bool m_utc = false;
  std::u16string m_creator;
  int32_t m_rootChildren = 0;
  int32_t m_metadataChildren = 0;

  int64_t m_trackFirst = 0;  // points read when the current trk began
  std::u16string m_trackName;
  bool m_hasTrackName = false;
  bool m_firstPointNamed = false;  // the trk's first point had its name
  std::u16string m_sportMode;

  bool m_inPoint = false;  // a point within range is being read
  bool m_unused = false;
  LogPoint m_point;
};

int32_t GpxTrackReader::Read(const char16_t* path) {
  uniFile_C file;
  if (!file.Open(path, uniFile_C::kModeRead, uniFile_C::kDetect) || file.GetSize() > kMaxTrackFileBytes)
    return TrackImportResult::kUnreadable;
  const bool utf16 = file.GetEncoding() == uniFile_C::kUtf16Le;
  const int charSize = utf16 ? 2 : 1;
  if (!Create(utf16 ? "UTF-16LE" : "UTF-8", nullptr)) return TrackImportResult::kUnreadable;

  // The file is read straight into the parser's buffer, in blocks no larger than the file.
  m_fileBytes = file.GetSize();
  const int blockBytes = static_cast<int>(std::clamp<int64_t>(file.GetSize(), 1, kReadBlockBytes));
  bool first = true;
  bool accepted = true;
  for (;;) {
    void* block = GetBuffer(blockBytes);
    if (!block) return TrackImportResult::kUnreadable;
    const int bytes = file.ReadBytes(block, blockBytes);
    if (bytes <= 0) break;
    m_readBytes += bytes;
    if (first && !PrologIsPlain(static_cast<const char*>(block), bytes, utf16))
      return TrackImportResult::kUnreadable;
    first = false;
    if (!ParseBuffer(bytes, false)) {
      accepted = false;
      break;
    }
  }
  if (m_result != TrackImportResult::kOk) return m_result;
  if (first || !accepted || !Parse(nullptr, 0, true, charSize)) return TrackImportResult::kUnreadable;
  if (m_result == TrackImportResult::kOk && m_sink) HandOver();
  return m_result;
}

bool GpxTrackReader::HandOver() {
  const int32_t count = m_points.GetCount();
  const double shareRead = m_fileBytes > 0 ? static_cast<double>(m_readBytes) / m_fileBytes : 1.0;
  const int32_t stop = m_sink->TakePoints(m_points, shareRead);
  m_handedOver += count;
  m_points.Clear();
  if (stop == 0) return true;
  m_sinkResult = stop;
  Fail(TrackImportResult::kUnreadable);
  return false;
}

void GpxTrackReader::OnStartElement(const char16_t* name, const char16_t** attrs) {
  const Tag tag = TagOf(name);
  const size_t depth = m_open.size();
  m_open.push_back(tag);
  m_text.clear();
  if (depth == 0) {
    if (tag != Tag::kGpx) return Fail(TrackImportResult::kNotGpx);
    for (const char16_t** pair = attrs; pair[0]; pair += 2) {
      if (std::u16string_view(pair[0]) == u"creator") m_creator = pair[1];
    }
    m_utc = IsUtcGpxFile(m_creator.c_str(), nullptr);
    return;
  }
  if (depth == 1) {
    ++m_rootChildren;
    if (tag == Tag::kTrk) {
      m_trackFirst = m_handedOver + m_points.GetCount();
      m_hasTrackName = false;
      m_trackName.clear();
      m_sportMode.clear();
    } else if (tag == Tag::kWpt) {
      StartPoint(tag, attrs);
    } else if (tag == Tag::kRte && m_sink) {
      m_sink->SkipRoute();
    }
    return;
  }
  if (depth == 2 && At(1) == Tag::kMetadata) ++m_metadataChildren;
  if (depth == 3 && tag == Tag::kTrkpt && At(2) == Tag::kTrkseg && At(1) == Tag::kTrk) StartPoint(tag, attrs);
}

void GpxTrackReader::StartPoint(Tag tag, const char16_t** attrs) {
  double latitude = kUnset, longitude = kUnset;
  for (const char16_t** pair = attrs; pair[0]; pair += 2) {
    const std::u16string_view attrName(pair[0]);
    if (attrName == u"lat") ReadDouble(pair[1], latitude);
    if (attrName == u"lon") ReadDouble(pair[1], longitude);
  }
  m_inPoint = IsValidLonLat(longitude, latitude);
  if (!m_inPoint) {
    if (m_sink) m_sink->SkipInvalidPoint(tag == Tag::kWpt);
    return;
  }
  // A point without a time child stays untimed (0): the time of the import is none of the track's.
  m_point = LogPoint();
  m_point.kind = tag == Tag::kWpt ? LogPoint::kMarkerOnly : LogPoint::kTrackPoint;
  m_point.validity = 1;
  m_point.latitude = latitude;
  m_point.longitude = longitude;
  m_unused = false;
}

void GpxTrackReader::OnCharacterData(const char16_t* text, int count) {
  if (m_result != TrackImportResult::kOk) return;
  if (m_text.size() + static_cast<size_t>(count) > static_cast<size_t>(kMaxTrackTextUnits))
    return Fail(TrackImportResult::kUnreadable);
  m_text.append(text, static_cast<size_t>(count));
}

void GpxTrackReader::OnEndElement(const char16_t* /*name*/) {
  if (m_open.empty()) return;
  const Tag tag = m_open.back();
  const size_t depth = m_open.size() - 1;
  if (m_inPoint) {
    const Tag pointTag = At(1) == Tag::kWpt ? Tag::kWpt : Tag::kTrkpt;
    const size_t pointDepth = pointTag == Tag::kWpt ? 1 : 3;
    if (depth == pointDepth) {
      m_inPoint = false;
      if (m_unused) return m_open.pop_back();
      // The first point of a trk carries what is known of the trk so far; its end completes that.
      if (m_handedOver + m_points.GetCount() == m_trackFirst && At(1) == Tag::kTrk) {
        m_point.trackStart = TrackStartCode(m_sportMode);
        if (m_hasTrackName) m_point.SetTrackName(m_trackName.c_str());
        m_firstPointNamed = m_hasTrackName;
      }
      // A filtered list may drop a point by its time window; an unfiltered one only when it
      // cannot grow.
      if (!m_points.Add(m_point) && !m_points.IsFiltered()) return Fail(TrackImportResult::kUnreadable);
      if (m_sink && m_points.GetCount() >= m_blockPoints && !HandOver()) return;
    } else if (depth > pointDepth) {
      EndPointChild(tag, depth - pointDepth);
    }
  } else if (depth == 2 && At(1) == Tag::kTrk) {
    if (tag == Tag::kName) {
      m_trackName = m_text;
      m_hasTrackName = true;
    } else if (tag == Tag::kSportMode) {
      m_sportMode = m_text;
    }
  } else if (depth == 1 && tag == Tag::kTrk) {
    EndTrack();
  } else if (depth == 2 && tag == Tag::kLink && At(1) == Tag::kMetadata && m_rootChildren == 1 &&
             m_metadataChildren == 1) {
    m_utc = IsUtcGpxFile(m_creator.c_str(), m_text.c_str());
  }
  m_open.pop_back();
}

// level 1: a child of the point; 2: a child of its extensions; 3: a child of a TrackPointExtension.
void GpxTrackReader::EndPointChild(Tag tag, size_t level) {
  const bool wayPoint = m_point.kind == LogPoint::kMarkerOnly;
  const std::u16string_view text(m_text);
  const size_t depth = m_open.size() - 1;
  if (level == 1) {
    switch (tag) {
      case Tag::kEle:
        ReadMeasure(text, m_point.height);
        break;
      case Tag::kTime:
        m_point.time = ParseGpxTime(m_text.c_str(), m_utc ? 0 : m_offsetHours);
        break;
      case Tag::kSpeed:
        ReadMeasure(text, m_point.speed, 3600.0 / 1000.0);
        break;
      case Tag::kTemp:
        ReadMeasure(text, m_point.temperature);
        break;
      case Tag::kBpm:
        ReadMeasure(text, m_point.heartRate);
        break;
      case Tag::kRpm:
        ReadMeasure(text, m_point.cadence);
        break;
      case Tag::kName:
        m_point.SetName(m_text.c_str());
        if (!wayPoint) m_point.kind = LogPoint::kFlaggedPoint;
        break;
      case Tag::kDesc:
        m_point.SetDescription(m_text.c_str());
        break;
      default:
        break;
    }
    return;
  }
  if (level == 2 && At(depth - 1) == Tag::kExtensions) {
    int64_t flag = 0;
    if (wayPoint && tag == Tag::kExtType) m_point.SetExtensionType(m_text.c_str());
    if (!wayPoint && tag == Tag::kUnused && ReadInt(text, flag) && flag == 1) m_unused = true;
    if (!wayPoint && tag == Tag::kAction && text == u"pause") m_point.pause = 1;
    return;
  }
  if (level == 3 && !wayPoint && At(depth - 1) == Tag::kTrackPointExtension &&
      At(depth - 2) == Tag::kExtensions) {
    if (tag == Tag::kHr) ReadMeasure(text, m_point.heartRate);
    if (tag == Tag::kCad) ReadMeasure(text, m_point.cadence);
    if (tag == Tag::kAtemp) ReadMeasure(text, m_point.temperature);
  }
}

void GpxTrackReader::EndTrack() {
  if (m_handedOver + m_points.GetCount() <= m_trackFirst) return;
  if (m_trackFirst < m_handedOver) {
    // The sink has the first point already; a name that came after it is passed on.
    if (m_hasTrackName && !m_firstPointNamed) m_sink->NameTrack(m_trackName.c_str());
    return;
  }
  LogPoint* first = m_points.GetAt(static_cast<int32_t>(m_trackFirst - m_handedOver));
  first->trackStart = TrackStartCode(m_sportMode);
  if (m_hasTrackName) first->SetTrackName(m_trackName.c_str());
}

}  // namespace

bool IsUtcGpxFile(const char16_t* creator, const char16_t* linkText) {
  const std::u16string utcCreator = std::u16string(vrkGPXWriter_C::kCreatorName) + u" utc";
  const std::u16string_view text(creator ? creator : u"");
  return text == utcCreator || text.starts_with(u"SportTracks") ||
         (linkText && Trimmed(linkText).starts_with(u"Garmin International"));
}

int64_t ParseGpxTime(const char16_t* text, int32_t offsetHours) {
  const std::u16string_view time = Trimmed(text ? text : u"");
  size_t at = 0;
  const int64_t year = Digits(time, at, 4);
  // Years before 1601 have no file time.
  if (year < 1601 || !Expect(time, at, u'-')) return 0;
  // A date short of its month or day names no day, so it is not read as one.
  const int64_t month = Digits(time, at, 2);
  if (month < 1 || month > 12 || !Expect(time, at, u'-')) return 0;
  const int64_t day = Digits(time, at, 2);
  if (day < 1 || day > DaysInMonth(year, month) || !Expect(time, at, u'T')) return 0;
  // Minutes and seconds left out of the clock are 0.
  const int64_t hour = Digits(time, at, 2);
  if (hour < 0 || hour > 23) return 0;
  int64_t minute = 0, second = 0;
  if (Expect(time, at, u':')) {
    minute = Digits(time, at, 2);
    if (minute < 0 || minute > 59) return 0;
    if (Expect(time, at, u':')) {
      second = Digits(time, at, 2);
      if (second < 0 || second > 60) return 0;
      if (Expect(time, at, u'.') && Digits(time, at, 18) < 0) return 0;
    }
  }
  int64_t shift = int64_t{offsetHours} * 3600;
  if (at < time.size() && time[at] == u'Z') {
    ++at;
  } else if (at < time.size() && (time[at] == u'+' || time[at] == u'-')) {
    const int64_t sign = time[at] == u'+' ? 1 : -1;
    ++at;
    const int64_t zoneHours = Digits(time, at, 2);
    if (zoneHours < 0 || zoneHours > 14 || !Expect(time, at, u':')) return 0;
    const int64_t zoneMinutes = Digits(time, at, 2);
    if (zoneMinutes < 0 || zoneMinutes > 59) return 0;
    shift = sign * (zoneHours * 3600 + zoneMinutes * 60);
  }
  if (at != time.size()) return 0;
  // A leap second is read as the second before it.
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + std::min<int64_t>(second, 59) -
         shift;
}

int32_t ImportXmlTrackFile(const char16_t* path, LogPointList& points, int32_t offsetHours, int32_t* utcOut) {
  if (!path) return TrackImportResult::kUnreadable;
  // Points go straight into an empty list, which a failure empties again; a list that already
  // holds points gets them only after the whole file was read.
  const bool direct = points.GetCount() == 0;
  std::unique_ptr<LogPointList> staging = direct ? nullptr : std::make_unique<LogPointList>(false);
  LogPointList& target = direct ? points : *staging;
  GpxTrackReader reader(target, offsetHours);
  const int32_t result = reader.Read(path);
  if (result != TrackImportResult::kOk) {
    if (direct) points.Clear();
    return result;
  }
  if (!direct) {
    for (int32_t i = 0; i < staging->GetCount(); ++i) points.Add(*staging->GetAt(i));
  }
  if (utcOut) *utcOut = reader.IsUtc() ? 1 : 0;
  return TrackImportResult::kOk;
}

int32_t ReadXmlTrackFile(const char16_t* path, GpxPointSink& sink, int32_t blockPoints, int32_t offsetHours) {
  if (!path || blockPoints < 1) return TrackImportResult::kUnreadable;
  LogPointList block(false);
  GpxTrackReader reader(block, offsetHours, &sink, blockPoints);
  const int32_t result = reader.Read(path);
  return reader.GetSinkResult() != 0 ? reader.GetSinkResult() : result;
}
