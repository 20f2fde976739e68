/*
 * Builds a GPX 1.1 document piece by piece as UTF-8 in m_bytes. UTF-16 text is first gathered in
 * m_line, and Encode moves it to the end of m_bytes; Kept, at the end of the adding calls, writes
 * a full buffer out, to the stream opened by StreamTo or else to a temporary file. Failures on the
 * way set m_failed and make SaveAs fail, which closes the document and works only once. The
 * nesting is up to the caller: Begin and End calls must pair up, and track points and segments
 * belong between BeginTrack and EndTrack.
 */
#include "vrkGPXWriter.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "ExchangeText.h"
#include "FileReplace.h"
#include "XmlText.h"
#include "utFiles.h"
#include "utUnicode.h"

namespace {

constexpr const char* kLineEnd = "\r\n";
// The gpx start tag's attributes after the creator.
constexpr const char* kGpxAttributes =
    "\" xsi:schemaLocation=\""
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

// The time element of the time's xsd:dateTime; false, and nothing written, for an unset time or
// one that has no calendar form within the four-digit years of xsd:dateTime.
bool AppendTimeElement(std::string& out, const utFileTime_C& time) {
  char text[kIsoTimeChars];
  // Both checks come before the first append, so a refused time leaves the output untouched.
  if (time.Value() == 0 || !IsoUtcTimeChars(time, text)) return false;
  out += "<time>";
  out.append(text, kIsoTimeChars);
  out += "</time>";
  return true;
}

void AppendFixed(std::string& out, double value, int decimals) {
  char buffer[kFixedCharsMax];
  out.append(buffer, FixedChars(buffer, buffer + sizeof buffer, value, decimals));
}

// A logger records its altitudes as single-precision numbers: one that a double holds exactly as
// such is the logged value, given back with the digits it was logged with, not those its widening
// made up (72.8 rather than 72.800003). Any other value stays as it is.
double AsLogged(double value) {
  // 72.8 logged in single precision arrives as about 72.80000305. The shortest text that gives
  // this float back is 72.8, which read as a double prints as 72.800000. The double 72.8 itself
  // differs from its float and is returned unchanged.
  const auto single = static_cast<float>(value);
  if (!std::isfinite(single) || static_cast<double>(single) != value) return value;
  char buffer[32];
  const std::to_chars_result shortest = std::to_chars(buffer, buffer + sizeof buffer, single);
  double logged = value;
  std::from_chars(buffer, shortest.ptr, logged);
  return logged;
}

// An errno of 0 would make an error code that means success, so EIO takes its place.
std::error_code LastError() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

}  // namespace

vrkGPXWriter_C::vrkGPXWriter_C(int32_t offsetMinutes) {
  m_bytes += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  m_bytes += kLineEnd;
  m_bytes += "<gpx version=\"1.1\" creator=\"";
  m_line.Append(kCreatorName);
  Encode();
  // The offset only picks this word inside the creator attribute, whose closing quote is the first
  // character of kGpxAttributes; it shifts no time.
  m_bytes += offsetMinutes == 0 ? " utc" : " local";
  m_bytes += kGpxAttributes;
  m_bytes += kLineEnd;
  m_bytes += "<metadata>";
  m_bytes += kLineEnd;
  utFileTime_C now;
  now.SetNow();
  AppendTimeElement(m_bytes, now);
  m_bytes += "</metadata>";
  m_bytes += kLineEnd;
}

vrkGPXWriter_C::~vrkGPXWriter_C() {
  // Closing a file made by tmpfile also deletes it.
  if (m_spill) std::fclose(m_spill);
}

void vrkGPXWriter_C::AppendNamed(const char* element, const char16_t* text) {
  m_bytes += '<';
  m_bytes += element;
  m_bytes += '>';
  // After a failure the end tag is still written; m_failed keeps the document from being saved.
  if (!AppendCData(m_line, text)) m_failed = true;
  Encode();
  m_bytes += "</";
  m_bytes += element;
  m_bytes += '>';
  m_bytes += kLineEnd;
}

void vrkGPXWriter_C::BeginPoint(const char* element, double latitude, double longitude) {
  m_bytes += '<';
  m_bytes += element;
  m_bytes += " lat=\"";
  AppendFixed(m_bytes, latitude, 9);
  m_bytes += "\" lon=\"";
  AppendFixed(m_bytes, longitude, 9);
  m_bytes += "\">";
  m_bytes += kLineEnd;
}

// ele and time come before name and desc, and extensions after them all: the schema's element
// order, which readers that validate hold a file to.
void vrkGPXWriter_C::WritePointBody(double elevation, const utFileTime_C& time, const char16_t* name,
                                    const char16_t* description) {
  // NaN and infinity are left out like a missing elevation, since the schema's decimal type has no
  // form for them.
  if (elevation != kNoElevation && std::isfinite(elevation)) {
    m_bytes += "<ele>";
    AppendFixed(m_bytes, AsLogged(elevation), 6);
    m_bytes += "</ele>";
    m_bytes += kLineEnd;
  }
  if (AppendTimeElement(m_bytes, time)) m_bytes += kLineEnd;
  // Null leaves the element out, whereas an empty string writes an empty element.
  if (name) AppendNamed("name", name);
  if (description) AppendNamed("desc", description);
}

void vrkGPXWriter_C::AddWayPoint(const char16_t* name, double latitude, double longitude, double elevation,
                                 const utFileTime_C& time, const char16_t* description,
                                 const char16_t* type) {
  BeginPoint("wpt", latitude, longitude);
  // A waypoint gets a name element even when no name is given, unlike track and route points.
  WritePointBody(elevation, time, name ? name : u"", description);
  if (type) {
    m_bytes += kExtTypeStart;
    if (!AppendXmlEscaped(m_line, type)) m_failed = true;
    Encode();
    m_bytes += "</extType></extensions>";
    m_bytes += kLineEnd;
  }
  m_bytes += "</wpt>";
  m_bytes += kLineEnd;
  Kept();
}

// Opens the track together with its first segment, so points can follow at once and BeginSegment
// is needed only from the second segment on.
void vrkGPXWriter_C::BeginTrack(const char16_t* name) {
  m_bytes += "<trk>";
  m_bytes += kLineEnd;
  AppendNamed("name", name ? name : u"");
  m_bytes += "<trkseg>";
  m_bytes += kLineEnd;
  Kept();
}

void vrkGPXWriter_C::AddTrackPoint(double latitude, double longitude, double elevation,
                                   const utFileTime_C& time, const char16_t* name,
                                   const char16_t* description, int32_t heartRate) {
  BeginPoint("trkpt", latitude, longitude);
  WritePointBody(elevation, time, name, description);
  if (heartRate > 0) {
    m_bytes += "<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>";
    // The schema's heart rate is an unsigned byte.
    char digits[4];
    // A rate of 300 is written as 255, so three digits are the most there can be. to_chars adds no
    // terminator; the end of the text comes from its result.
    const auto result = std::to_chars(digits, digits + sizeof digits, heartRate > 255 ? 255 : heartRate);
    m_bytes.append(digits, result.ptr);
    m_bytes += "</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions>";
    m_bytes += kLineEnd;
  }
  m_bytes += "</trkpt>";
  m_bytes += kLineEnd;
  Kept();
}

// Closes the segment in progress before it opens the next, so two calls in a row leave an empty
// segment behind.
void vrkGPXWriter_C::BeginSegment() {
  m_bytes += "</trkseg>";
  m_bytes += kLineEnd;
  m_bytes += "<trkseg>";
  m_bytes += kLineEnd;
  Kept();
}

void vrkGPXWriter_C::EndTrack() {
  m_bytes += "</trkseg>";
  m_bytes += kLineEnd;
  m_bytes += "</trk>";
  m_bytes += kLineEnd;
  Kept();
}

// A route has no segments: its points follow the name directly, and EndRoute has a single element
// to close.
void vrkGPXWriter_C::BeginRoute(const char16_t* name) {
  m_bytes += "<rte>";
  m_bytes += kLineEnd;
  AppendNamed("name", name ? name : u"");
  Kept();
}

void vrkGPXWriter_C::AddRoutePoint(double latitude, double longitude, double elevation,
                                   const utFileTime_C& time, const char16_t* name,
                                   const char16_t* description) {
  BeginPoint("rtept", latitude, longitude);
  WritePointBody(elevation, time, name, description);
  m_bytes += "</rtept>";
  m_bytes += kLineEnd;
  Kept();
}

void vrkGPXWriter_C::EndRoute() {
  m_bytes += "</rte>";
  m_bytes += kLineEnd;
  Kept();
}

void vrkGPXWriter_C::Encode() {
  const char16_t* text = m_line.GetText();
  const int length = m_line.GetLength();
  // Every UTF-16 unit takes at most three bytes.
  const size_t used = m_bytes.size();
  // The buffer first grows by the worst case and is then cut back to what the conversion used: one
  // U+00E9 reserves three bytes, takes two and gives one back. The pointers into it are taken
  // after this resize, which may move the buffer.
  m_bytes.resize(used + static_cast<size_t>(length) * 3);
  const char16_t* source = text;
  auto* target = reinterpret_cast<uint8_t*>(m_bytes.data() + used);
  auto* targetEnd = reinterpret_cast<uint8_t*>(m_bytes.data() + m_bytes.size());
  utUtf16ToUtf8(&source, text + length, &target, targetEnd, utConvLenient);
  m_bytes.resize(static_cast<size_t>(reinterpret_cast<char*>(target) - m_bytes.data()));
  m_line.Clear();
}

void vrkGPXWriter_C::Kept() {
  // The limit depends on where the bytes go, stream or temporary file. The adding calls return
  // nothing, so a failed write is remembered here for SaveAs.
  if (m_bytes.size() >= (m_stream ? kStreamBytes : kMemoryBytes) && !Spill()) m_failed = true;
}

bool vrkGPXWriter_C::Spill() {
  std::FILE* out = m_stream ? m_stream->Stream() : m_spill;
  // The temporary file is made at the first overflow, so a small document needs none. When a
  // stream was set but is not open, there is no falling back to a temporary file.
  if (!out && !m_stream) out = m_spill = std::tmpfile();
  if (!out) return false;
  // Cleared so that LastError cannot report an older error for this write.
  errno = 0;
  bool written = std::fwrite(m_bytes.data(), 1, m_bytes.size(), out) == m_bytes.size();
  m_unflushed += m_bytes.size();
  // Emptied even after a short write: Kept then sets m_failed, so the incomplete document is not
  // saved.
  m_bytes.clear();
  if (written && m_stream && m_unflushed >= kWriteBehindBytes) {
    written = m_stream->WriteBehind();
    m_unflushed = 0;
  }
  // The stored file's own write failed (a full disk): that file and the reason are told.
  if (!written && m_stream && m_saveResult) m_saveResult = {m_stream->Target(), LastError()};
  return written;
}

bool vrkGPXWriter_C::StreamTo(const char16_t* path) {
  // Bytes already in a temporary file would be missing from the stream, so streaming must start
  // before the first spill. Points still in m_bytes may exist by now, as they are written later.
  if (!path || m_stream || m_spill || m_saved) return false;
  m_stream = std::make_unique<FileReplacement>();
  m_saveResult = m_stream->Begin(std::filesystem::path(std::u16string(path)));
  // The byte order mark goes straight to the stream, ahead of everything waiting in m_bytes.
  if (m_saveResult && std::fwrite("\xEF\xBB\xBF", 1, 3, m_stream->Stream()) == 3) return true;
  if (m_saveResult) m_saveResult = {m_stream->Target(), LastError()};
  m_stream->Abandon();
  // m_stream stays set, so a later SaveAs ends in its stream branch and fails instead of writing
  // the file the other way.
  m_failed = true;
  return false;
}

bool vrkGPXWriter_C::SaveAs(const char16_t* path) {
  if (!path || m_saved) return false;
  // Set before anything is written: a failed save cannot be tried again, and the closing tag is
  // added just once.
  m_saved = true;
  m_bytes += "</gpx>";
  if (m_stream) {
    // The stream is tied to the target it was begun with, so a different path is refused.
    if (m_failed || m_stream->Target() != std::filesystem::path(std::u16string(path))) {
      m_stream->Abandon();
      return false;
    }
    errno = 0;
    const bool written = std::fwrite(m_bytes.data(), 1, m_bytes.size(), m_stream->Stream()) == m_bytes.size();
    // Commit is reached after a short write too and learns of it through its argument.
    m_saveResult = m_stream->Commit(written);
    return static_cast<bool>(m_saveResult);
  }
  if (m_failed) return false;

  m_saveResult = ReplaceFileWithStream(std::filesystem::path(std::u16string(path)), [this](std::FILE* out) {
    // The pieces must go out in document order: the mark, the spilled bytes, then the rest still
    // in m_bytes.
    bool ok = std::fwrite("\xEF\xBB\xBF", 1, 3, out) == 3;
    if (ok && m_spill) {
      // C requires a flush or a repositioning between writing to a stream and reading from it; the
      // seek also goes back to the start.
      ok = std::fflush(m_spill) == 0 && std::fseek(m_spill, 0, SEEK_SET) == 0;
      std::string block(size_t{1} << 20, '\0');
      while (ok) {
        const size_t n = std::fread(block.data(), 1, block.size(), m_spill);
        // Zero bytes can mean the end or a read error; ferror below tells them apart.
        if (n == 0) break;
        ok = std::fwrite(block.data(), 1, n, out) == n;
      }
      ok = ok && !std::ferror(m_spill);
    }
    return ok && std::fwrite(m_bytes.data(), 1, m_bytes.size(), out) == m_bytes.size();
  });
  return static_cast<bool>(m_saveResult);
}
