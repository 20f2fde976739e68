/*
 * Turns the bytes of two calibration text formats into the same RasterMapFile_S. Both readers
 * split the bytes into decoded lines, check the header, reduce the image name to one inside the
 * folder and collect points until a line does not fit. Missing lines read as empty and unreadable
 * numbers as 0, so the readers' own checks decide what is refused.
 */
#include "wayfarn/RasterMapFile.h"

#include <QStringDecoder>
#include <cstdlib>

#include "CodePage.h"

namespace RasterMapFile {

namespace {

constexpr int kWindows1252 = 1252;

std::u16string DecodeLine(std::string_view bytes) {
  // Stateless makes a sequence cut off at the line's end an error instead of holding it for a next
  // call, so such a line takes the Windows-1252 path too.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
  std::u16string out;
  platform::codePageToUtf16(kWindows1252, bytes.data(), bytes.size(), out);
  return out;
}

bool Contains(std::u16string_view text, std::u16string_view part) { return text.find(part) != text.npos; }

bool HasDigit(std::u16string_view text) {
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') return true;
  }
  return false;
}

// The leading ASCII of a field, for the C conversions, which read up to the first unusable
// character; nothing readable gives 0.
std::string Ascii(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c == 0 || c > 0x7E) break;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

int32_t ToInt(std::u16string_view text) { return static_cast<int32_t>(std::strtol(Ascii(text).c_str(), nullptr, 10)); }
double ToDouble(std::u16string_view text) { return std::strtod(Ascii(text).c_str(), nullptr); }

// Line n (from 1); past the end an empty line.
std::u16string_view LineAt(const std::vector<std::u16string>& lines, size_t n) {
  return n >= 1 && n <= lines.size() ? std::u16string_view(lines[n - 1]) : std::u16string_view();
}

void AddPoint(RasterMapFile_S& map, const RasterCalPoint_S& point) {
  if (map.points.size() < kMaxPoints) map.points.push_back(point);
}

std::optional<RasterMapFile_S> WithTwoPoints(RasterMapFile_S map) {
  if (map.points.size() < 2) return std::nullopt;
  return map;
}

}  // namespace

std::vector<std::u16string> SplitLines(std::string_view bytes) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == bytes.npos) end = bytes.size();
    lines.push_back(DecodeLine(bytes.substr(start, end - start)));
    // CR LF counts as one break; otherwise its LF would add an empty line and shift the fixed line
    // numbers the readers use. Blank lines are kept for the same reason.
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::vector<std::u16string> SplitFields(std::u16string_view line, char16_t separator) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  while (start <= line.size()) {
    size_t end = line.find(separator, start);
    if (end == line.npos) end = line.size();
    // Dropping an empty field moves the later ones left: "a,,b" gives a and b, with b at index 1.
    if (end > start) fields.emplace_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

std::u16string InsideName(std::u16string_view name) {
  std::u16string path(name);
  for (char16_t& c : path) {
    // Done before the tests below, so that "\maps\a.png" and "..\a.png" are refused like their '/'
    // forms.
    if (c == u'\\') c = u'/';
  }
  if (path.empty() || path.front() == u'/' || Contains(path, u":")) return {};
  // Whole parts are compared: "maps/../a.png" is refused, "a..b.png" passes.
  for (const std::u16string& part : SplitFields(path, u'/')) {
    if (part == u"..") return {};
  }
  return path;
}

std::u16string FileNameOf(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"/\\");
  return std::u16string(slash == path.npos ? path : path.substr(slash + 1));
}

std::optional<RasterMapFile_S> ReadGmi(std::string_view bytes) {
  const std::vector<std::u16string> lines = SplitLines(bytes);
  if (!Contains(LineAt(lines, 1), u"Calibration data file")) return std::nullopt;
  RasterMapFile_S map;
  map.imageName = InsideName(LineAt(lines, 2));
  map.width = ToInt(LineAt(lines, 3));
  map.height = ToInt(LineAt(lines, 4));
  if (map.imageName.empty() || map.width < 1 || map.height < 1) return std::nullopt;
  size_t n = 5;
  bool border = false;
  for (; n <= lines.size() && map.points.size() < kMaxPoints; ++n) {
    const std::u16string_view line = LineAt(lines, n);
    if (Contains(line, u"Border")) {
      border = true;
      break;
    }
    const std::vector<std::u16string> fields = SplitFields(line, u';');
    // Only the two coordinates must hold a digit; a pixel field without one reads as 0. The first
    // line that does not fit ends the points, and a Border after it is not looked for.
    if (fields.size() != 4 || !HasDigit(fields[2]) || !HasDigit(fields[3])) break;
    AddPoint(map, {ToInt(fields[0]), ToInt(fields[1]), ToDouble(fields[2]), ToDouble(fields[3])});
  }
  if (border) {
    // The loop stopped on the Border line itself, so the corners are on the line after n.
    const std::vector<std::u16string> corners = SplitFields(LineAt(lines, n + 1), u';');
    if (corners.size() == 4) {
      const double north = ToDouble(corners[0]), west = ToDouble(corners[1]);
      const double south = ToDouble(corners[2]), east = ToDouble(corners[3]);
      // With "48;10;47;11" and an 800 by 600 image, pixel 0,0 lies at longitude 10, latitude 48
      // and pixel 800,600 at 11, 47. These two count as points, so a file with a border alone can
      // pass the two-point check.
      AddPoint(map, {0, 0, west, north});
      AddPoint(map, {map.width, map.height, east, south});
    }
  }
  return WithTwoPoints(std::move(map));
}

std::optional<RasterMapFile_S> ReadOziMap(std::string_view bytes) {
  const std::vector<std::u16string> lines = SplitLines(bytes);
  if (!Contains(LineAt(lines, 1), u"OziExplorer Map Data File")) return std::nullopt;
  if (LineAt(lines, 2).empty()) return std::nullopt;
  RasterMapFile_S map;
  // FileNameOf comes first because InsideName would refuse a full path: "C:\Maps\Alps.png" is cut
  // to "Alps.png" before the drive test.
  map.imageName = InsideName(FileNameOf(LineAt(lines, 3)));
  if (map.imageName.empty()) return std::nullopt;
  size_t n = 4;
  // Without a Point01 line n runs past the end, the point loop does nothing and the file is
  // refused for want of points.
  for (; n <= lines.size() && !Contains(LineAt(lines, n), u"Point01"); ++n) {
    if (LineAt(lines, n).empty()) return std::nullopt;
  }
  for (; n <= lines.size() && map.points.size() < kMaxPoints; ++n) {
    const std::vector<std::u16string> f = SplitFields(LineAt(lines, n), u',');
    // Since empty columns vanish in SplitFields, a line with blanks may come out short or shifted;
    // the count and the digit tests end the list there.
    if (f.size() < 12 || !HasDigit(f[2]) || !HasDigit(f[6]) || !HasDigit(f[9])) break;
    double lat = ToInt(f[6]) + ToDouble(f[7]) / 60.0;
    double lon = ToInt(f[9]) + ToDouble(f[10]) / 60.0;
    // The sign goes on after the minutes are added: 10 degrees 15 minutes W is -10.25, while
    // negating the degrees alone would give -9.75.
    if (Contains(f[8], u"S")) lat = -lat;
    if (Contains(f[11], u"W")) lon = -lon;
    AddPoint(map, {ToInt(f[2]), ToInt(f[3]), lon, lat});
  }
  return WithTwoPoints(std::move(map));
}

}  // namespace RasterMapFile
