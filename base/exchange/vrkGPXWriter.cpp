#include "vrkGPXWriter.h"

#include <string_view>

#include "ExchangeText.h"
#include "XmlText.h"
#include "utFiles.h"
#include "utUnicode.h"

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kGpxStart =
    "<gpx version=\"1.1\" creator=\"%CREATOR%\" xsi:schemaLocation=\""
    "http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd "
    "http://www.garmin.com/xmlschemas/GpxExtensions/v3 http://www8.garmin.com/xmlschemas/GpxExtensionsv3.xsd "
    "http://www.garmin.com/xmlschemas/TrackPointExtension/v1 "
    "http://www8.garmin.com/xmlschemas/TrackPointExtensionv1.xsd\" "
    "xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\" "
    "xmlns:gpxx=\"http://www.garmin.com/xmlschemas/GpxExtensions/v3\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
// The type text of a waypoint sits in a namespace of its own: the GPX schema takes only elements
// of other namespaces inside extensions.
constexpr const char* kExtTypeStart = "<extensions><extType xmlns=\"urn:kestav:gpx:waypoint-type\">";

// "YYYY-MM-DDThh:mm:ssZ" of the calendar parts.
std::u16string IsoTime(int year, int month, int day, int hour, int minute, int second) {
  return ZeroPadded(year, 4) + u"-" + ZeroPadded(month, 2) + u"-" + ZeroPadded(day, 2) + u"T" +
         ZeroPadded(hour, 2) + u":" + ZeroPadded(minute, 2) + u":" + ZeroPadded(second, 2) + u"Z";
}

}  // namespace

vrkGPXWriter_C::vrkGPXWriter_C(int32_t offsetMinutes) {
  AppendAscii("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  AppendAscii(kLineEnd);
  const std::string_view start(kGpxStart);
  const size_t mark = start.find("%CREATOR%");
  AppendAscii(std::string(start.substr(0, mark)).c_str());
  m_line.Append(kCreatorName);
  AppendAscii(offsetMinutes == 0 ? " utc" : " local");
  AppendAscii(std::string(start.substr(mark + 9)).c_str());
  AppendAscii(kLineEnd);
  AppendAscii("<metadata>");
  AppendAscii(kLineEnd);
  utFileTime_C now;
  now.SetNow();
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
  now.ToUtcParts(year, month, day, hour, minute, second, 0, milliseconds);
  AppendAscii("<time>");
  AppendText(m_line, IsoTime(year, month, day, hour, minute, second));
  AppendAscii("</time></metadata>");
  AppendAscii(kLineEnd);
  Flush();
}

vrkGPXWriter_C::~vrkGPXWriter_C() {
  if (m_spill) std::fclose(m_spill);
}

void vrkGPXWriter_C::AppendAscii(const char* text) {
  for (const char* p = text; *p != 0; ++p) {
    const char16_t unit = static_cast<unsigned char>(*p);
    if (!m_line.Append(&unit, 1)) m_failed = true;
  }
}

void vrkGPXWriter_C::AppendNamed(const char16_t* element, const char16_t* text) {
  AppendAscii("<");
  m_line.Append(element);
  AppendAscii(">");
  if (!AppendCData(m_line, text)) m_failed = true;
  AppendAscii("</");
  m_line.Append(element);
  AppendAscii(">");
  AppendAscii(kLineEnd);
}

void vrkGPXWriter_C::BeginPoint(const char16_t* element, double latitude, double longitude) {
  AppendAscii("<");
  m_line.Append(element);
  AppendAscii(" lat=\"");
  AppendText(m_line, FixedText(latitude, 9));
  AppendAscii("\" lon=\"");
  AppendText(m_line, FixedText(longitude, 9));
  AppendAscii("\">");
  AppendAscii(kLineEnd);
}

void vrkGPXWriter_C::WritePointBody(double elevation, const utFileTime_C& time, const char16_t* name,
                                    const char16_t* description) {
  if (elevation != kNoElevation) {
    AppendAscii("<ele>");
    AppendText(m_line, FixedText(elevation, 6));
    AppendAscii("</ele>");
    AppendAscii(kLineEnd);
  }
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
  // A time that has no calendar form within the four-digit years of xsd:dateTime is left out.
  if (time.Value() != 0 && time.ToUtcParts(year, month, day, hour, minute, second, 0, milliseconds) &&
      year >= 1 && year <= 9999) {
    AppendAscii("<time>");
    AppendText(m_line, IsoTime(year, month, day, hour, minute, second));
    AppendAscii("</time>");
    AppendAscii(kLineEnd);
  }
  if (name) AppendNamed(u"name", name);
  if (description) AppendNamed(u"desc", description);
}

void vrkGPXWriter_C::AddWayPoint(const char16_t* name, double latitude, double longitude, double elevation,
                                 const utFileTime_C& time, const char16_t* description, const char16_t* type) {
  BeginPoint(u"wpt", latitude, longitude);
  WritePointBody(elevation, time, name ? name : u"", description);
  if (type) {
    AppendAscii(kExtTypeStart);
    if (!AppendXmlEscaped(m_line, type)) m_failed = true;
    AppendAscii("</extType></extensions>");
    AppendAscii(kLineEnd);
  }
  AppendAscii("</wpt>");
  AppendAscii(kLineEnd);
  Flush();
}

void vrkGPXWriter_C::BeginTrack(const char16_t* name) {
  AppendAscii("<trk>");
  AppendAscii(kLineEnd);
  AppendNamed(u"name", name ? name : u"");
  AppendAscii("<trkseg>");
  AppendAscii(kLineEnd);
  Flush();
}

void vrkGPXWriter_C::AddTrackPoint(double latitude, double longitude, double elevation, const utFileTime_C& time,
                                   const char16_t* name, const char16_t* description, int32_t heartRate) {
  BeginPoint(u"trkpt", latitude, longitude);
  WritePointBody(elevation, time, name, description);
  if (heartRate > 0) {
    AppendAscii("<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>");
    // The schema's heart rate is an unsigned byte.
    AppendText(m_line, IntText(heartRate > 255 ? 255 : heartRate));
    AppendAscii("</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions>");
    AppendAscii(kLineEnd);
  }
  AppendAscii("</trkpt>");
  AppendAscii(kLineEnd);
  Flush();
}

void vrkGPXWriter_C::EndTrack() {
  AppendAscii("</trkseg>");
  AppendAscii(kLineEnd);
  AppendAscii("</trk>");
  AppendAscii(kLineEnd);
  Flush();
}

void vrkGPXWriter_C::BeginRoute(const char16_t* name) {
  AppendAscii("<rte>");
  AppendAscii(kLineEnd);
  AppendNamed(u"name", name ? name : u"");
  Flush();
}

void vrkGPXWriter_C::AddRoutePoint(double latitude, double longitude, double elevation, const utFileTime_C& time,
                                   const char16_t* name, const char16_t* description) {
  BeginPoint(u"rtept", latitude, longitude);
  WritePointBody(elevation, time, name, description);
  AppendAscii("</rtept>");
  AppendAscii(kLineEnd);
  Flush();
}

void vrkGPXWriter_C::EndRoute() {
  AppendAscii("</rte>");
  AppendAscii(kLineEnd);
  Flush();
}

void vrkGPXWriter_C::Flush() {
  const char16_t* text = m_line.GetText();
  const int length = m_line.GetLength();
  // Every UTF-16 unit takes at most three bytes.
  const size_t used = m_bytes.size();
  m_bytes.resize(used + static_cast<size_t>(length) * 3);
  const char16_t* source = text;
  auto* target = reinterpret_cast<uint8_t*>(m_bytes.data() + used);
  auto* targetEnd = reinterpret_cast<uint8_t*>(m_bytes.data() + m_bytes.size());
  utUtf16ToUtf8(&source, text + length, &target, targetEnd, utConvLenient);
  m_bytes.resize(static_cast<size_t>(reinterpret_cast<char*>(target) - m_bytes.data()));
  m_line.Clear();
  if (m_bytes.size() >= kMemoryBytes && !Spill()) m_failed = true;
}

bool vrkGPXWriter_C::Spill() {
  if (!m_spill) m_spill = std::tmpfile();
  if (!m_spill) return false;
  const bool written = std::fwrite(m_bytes.data(), 1, m_bytes.size(), m_spill) == m_bytes.size();
  m_bytes.clear();
  return written;
}

bool vrkGPXWriter_C::SaveAs(const char16_t* path) {
  if (!path || m_saved) return false;
  m_saved = true;
  AppendAscii("</gpx>");
  Flush();
  if (m_failed) return false;

  std::FILE* out = utFileOpen(path, u"wb");
  if (!out) return false;
  bool ok = std::fwrite("\xEF\xBB\xBF", 1, 3, out) == 3;
  if (ok && m_spill) {
    ok = std::fflush(m_spill) == 0 && std::fseek(m_spill, 0, SEEK_SET) == 0;
    std::string block(size_t{1} << 20, '\0');
    while (ok) {
      const size_t n = std::fread(block.data(), 1, block.size(), m_spill);
      if (n == 0) break;
      ok = std::fwrite(block.data(), 1, n, out) == n;
    }
    ok = ok && !std::ferror(m_spill);
  }
  ok = ok && std::fwrite(m_bytes.data(), 1, m_bytes.size(), out) == m_bytes.size();
  ok = std::fflush(out) == 0 && ok;
  utFileClose(out);
  return ok;
}
