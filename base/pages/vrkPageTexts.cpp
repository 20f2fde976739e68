/*
 * Writes lines and POIs as script records and HTML fragments for the pages. For a line, waypoints
 * are filtered to those worth drawing, written either as an encoded polyline with level codes or
 * as coordinate arrays, gathered in a vrkJsLine_S and then rendered as one object literal. For a
 * POI, its values, time and files become HTML, which is escaped a second time where it goes into a
 * script string. The China offset, when asked for, is applied to points as they are written, so
 * the objects keep their own coordinates. Some methods replace the output and others append to it.
 */
#include "vrkPageTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <vector>

#include "duChinaOffset.h"
#include "utFileTime.h"
#include "utTextBuf.h"
#include "utWString.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkPageEscape.h"
#include "vrkPlayPointSampler.h"
#include "vrkWayPointOps.h"

using namespace vrkPageEscape;

namespace {

constexpr int32_t kRatingKind = 9;
constexpr int32_t kTagValueKind = 17;
constexpr uint8_t kPhotoFile = 5;
constexpr uint8_t kMediaFile = 7;
constexpr int32_t kPhotoListWidth = 240;
constexpr int32_t kTopLevel = kZoomLevels - 1;
// Level code of a line end that has no display level.
constexpr int32_t kEndLevelCode = 18;

// Copies the pointers out, not the objects, so a caller can return the result after its local list
// is gone. GetNext moves pos on, which ends the loop at null.
template <typename R>
std::vector<R*> ToVector(utList_C<R*>& list) {
  std::vector<R*> out;
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) out.push_back(utList_C<R*>::GetNext(pos));
  return out;
}

void AppendUnits(utWString_C& out, const std::u16string& text) {
  if (!text.empty()) out.Append(text.c_str());
}

// ASCII characters appended in place: appending a char range to a string of char16_t would go
// through a temporary string.
void AppendChars(std::u16string& out, const char* begin, const char* end) {
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(end - begin));
  std::copy(begin, end, out.begin() + static_cast<std::ptrdiff_t>(at));
}

void AppendAscii(std::u16string& out, const std::string& text) {
  AppendChars(out, text.data(), text.data() + text.size());
}

duCoordinate_C Shifted(const duCoordinate_C& c, bool chinaOffset) {
  return chinaOffset ? ApplyChinaOffset(c) : c;
}

duCoordinate_C WayPointPosition(const vrkWayPoint_C* w, bool chinaOffset) {
  return Shifted(vrkWayPoint::GetCoordinate(w), chinaOffset);
}

bool HasEnds(const vrkLine_C* line) { return vrkLine::GetFirstWayPoint(line) && vrkLine::GetLastWayPoint(line); }

using vrkPageText::IsPathPoint;

// The path waypoints in chain order; empty when the line lacks an end. pieceStarts (one flag per
// waypoint in chain order) marks where a piece of a merged track begins: both ends of each piece
// are drawn, and breaks gets the index in the path of each later piece's first point.
std::vector<vrkWayPoint_C*> PathWayPoints(const vrkLine_C* line, const std::vector<bool>& pieceStarts = {},
                                          std::vector<size_t>* breaks = nullptr) {
  std::vector<vrkWayPoint_C*> out;
  if (!HasEnds(line)) return out;
  size_t index = 0;
  vrkWayPoint_C* before = nullptr;
  bool pieceBegins = false;
  vrkLine::VisitWayPoints(line, [&](vrkWayPoint_C* w) {
    const bool start = index < pieceStarts.size() && pieceStarts[index];
    ++index;
    if (start) {
      // The waypoint before a new piece ends the old one, so it is added now if the filter had
      // passed over it. Example: in A B C D with C as a start and B and C without a level, C adds
      // B and then itself, giving A B C D with a break at 2.
      if (before && (out.empty() || out.back() != before) && vrkPageText::IsDrawable(vrkWayPoint::GetCoordinate(before)))
        out.push_back(before);
      pieceBegins = true;
    }
    before = w;
    if (!IsPathPoint(line, w) && !(start && vrkPageText::IsDrawable(vrkWayPoint::GetCoordinate(w)))) return;
    // The size before the push is the index this waypoint will get. The flag stays set until a
    // waypoint is kept, so when a piece's first one cannot be drawn a later one can take the
    // break. With an empty path no break is noted, as the first piece starts at 0 anyway.
    if (pieceBegins && !out.empty() && breaks) breaks->push_back(out.size());
    pieceBegins = false;
    out.push_back(w);
  });
  return out;
}

// The level code of a written waypoint: 17 minus its level, 18 for an end without one.
int32_t LevelCode(const vrkWayPoint_C* w) {
  // The top level gives 0 and level 0 gives kTopLevel. Piece ends of a merged track that are kept
  // without a level get the end code as well.
  const int32_t level = GetDisplayLevel(w);
  return level < 0 || level > kTopLevel ? kEndLevelCode : kTopLevel - level;
}

void AppendLevelCode(std::u16string& out, uint32_t value) {
  // Five bits at a time, lowest first; the 95 is 63 plus the flag 32 that says more follows. The
  // codes written here are at most 18 and so take one unit: 0 gives '?', 18 gives 'Q'.
  while (value >= 32) {
    out += static_cast<char16_t>((value & 31) + 95);
    value >>= 5;
  }
  out += static_cast<char16_t>(value + 63);
}

// The published algorithm rounds the scaled value to the nearest integer.
int32_t PolylineUnits(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1e5)); }

void EncodePath(const std::vector<vrkWayPoint_C*>& points, bool chinaOffset, std::u16string& num,
                std::u16string& lev) {
  // Differences are taken between rounded values, so rounding errors do not add up along the path.
  // The first point is measured from 0; latitudes 10.00001 and 10.00003 are written as 1000001 and
  // then 2.
  int32_t prevLat = 0, prevLon = 0;
  std::u16string encoded;
  for (const vrkWayPoint_C* w : points) {
    const duCoordinate_C c = WayPointPosition(w, chinaOffset);
    const int32_t lat = PolylineUnits(c.GetLat()), lon = PolylineUnits(c.GetLon());
    encoded.clear();
    AppendAscii(encoded, EncodePolylineNumber(lat - prevLat));
    AppendAscii(encoded, EncodePolylineNumber(lon - prevLon));
    // The text goes into a quoted script string; a backslash is the only unit of the encoding
    // that needs an escape there.
    AppendJsString(num, encoded.c_str());
    AppendLevelCode(lev, static_cast<uint32_t>(LevelCode(w)));
    prevLat = lat;
    prevLon = lon;
  }
}

void PointArray(std::span<vrkWayPoint_C* const> points, bool chinaOffset, std::u16string& out) {
  // Room for pairs of coordinates below 1000 degrees: the text grows in place.
  out.reserve(out.size() + points.size() * 24 + 2);
  out += u'[';
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += u',';
    vrkPageText::AppendPair(out, WayPointPosition(points[i], chinaOffset));
  }
  out += u']';
}

// One array of points, or with breaks an array of such arrays, one per piece.
void PathArray(const std::vector<vrkWayPoint_C*>& points, const std::vector<size_t>& breaks, bool chinaOffset,
               std::u16string& out) {
  if (breaks.empty()) {
    PointArray(points, chinaOffset, out);
    return;
  }
  const std::span<vrkWayPoint_C* const> all(points);
  out += u'[';
  // The loop runs once more than there are breaks, because the last piece ends at the end of the
  // path. Five points with a break at 2 give pieces 0 to 1 and 2 to 4. breaks must be ascending.
  size_t from = 0;
  for (size_t i = 0; i <= breaks.size(); ++i) {
    const size_t to = i < breaks.size() ? breaks[i] : points.size();
    if (i > 0) out += u',';
    PointArray(all.subspan(from, to - from), chinaOffset, out);
    from = to;
  }
  out += u']';
}

utFileTime_C FileTime(uint32_t high, uint32_t low) {
  utFileTime_C time;
  time.high = high;
  time.low = low;
  return time;
}

// Year, month, day, hour, minute and second of the POI's time in UTC or local time.
bool POITimeParts(const vrkPOI_C* poi, bool local, int parts[6]) {
  uint32_t high = 0, low = 0;
  // On false the parts may be unset, so callers test the result before reading them.
  if (!vrkPOI::GetTime(poi, high, low)) return false;
  const utFileTime_C time = FileTime(high, low);
  int ms = 0;
  return local ? time.ToLocalParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5])
               : time.ToUtcParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], 0, ms);
}

constexpr const char16_t* kUtcSeparators[6] = {u"", u",", u",", u",", u",", u","};
constexpr const char16_t* kLocalSeparators[6] = {u"", u"/", u"/", u" ", u":", u":"};

// The parts as plain numbers after their separators ("2018/7/17 9:1:25").
void AppendTimeParts(std::u16string& out, const int parts[6], const char16_t* const separators[6]) {
  for (int i = 0; i < 6; ++i) {
    out += separators[i];
    vrkPageText::AppendInt(out, parts[i]);
  }
}

bool FileAllowed(const vrkFile_C* file, const utListBase_C* allowed) {
  // A null list means no restriction, whereas an empty one lets no file through.
  return !allowed || allowed->Contains(file);
}

std::vector<vrkFile_C*> Files(const vrkPOI_C* poi) {
  utList_C<vrkFile_C*> list;
  vrkPOI::GetFiles(poi, list, 0);
  return ToVector(list);
}

std::vector<vrkVal_C*> Values(const vrkPOI_C* poi) {
  utList_C<vrkVal_C*> list;
  vrkPOI::GetValues(poi, list, nullptr);
  return ToVector(list);
}

// The display name of the first tag definition named text, when it has one.
const char16_t* TagShowName(const vrkPOI_C* poi, const char16_t* text) {
  vrkObjStore_C* store = poi->GetStore();
  if (!store || !text) return nullptr;
  utList_C<vrkTagDef_C*> defs;
  store->GetAll(kVrkTagD, defs);
  // The first definition with the name decides. If it has no display name the result is null, and
  // no later one is tried; the caller then shows the text itself.
  for (const vrkTagDef_C* def : ToVector(defs)) {
    if (def->name && std::u16string_view(def->name) == text)
      return def->HasShowName() ? def->GetShowName() : nullptr;
  }
  return nullptr;
}

// The result is HTML for a page. Callers that put it into a script string must pass it through
// AppendJsString as well.
void ValuesHtml(const vrkPOI_C* poi, std::u16string& out) {
  for (const vrkVal_C* value : Values(poi)) {
    const vrkValD_C* def = value->GetValueDef();
    if (!def || def->IsHidden()) continue;
    const char16_t* text = value->GetText();
    if (def->GetKind() == kRatingKind) {
      int32_t rating = 0;
      // A rating that is not a digit from 1 to 5 leaves the value out, so the picture name is
      // built from a checked number alone.
      if (!ParseRating(text, rating)) continue;
      out += u"<img src=\"../../res/Rating_";
      vrkPageText::AppendInt(out, rating);
      out += u".png\" /> <br />";
    } else if (def->GetKind() == kTagValueKind) {
      const char16_t* shown = TagShowName(poi, text);
      out += u"<b>";
      AppendHtmlText(out, shown ? shown : text);
      out += u"</b> <br />";
    } else {
      AppendHtmlText(out, text);
      out += u" <br />";
    }
  }
}

bool IsSet(const char16_t* text) { return text && *text; }

}  // namespace

namespace vrkPageText {

bool IsPathPoint(const vrkLine_C* line, const vrkWayPoint_C* w) {
  const int32_t level = GetDisplayLevel(w);
  const bool shown = level != kNoDisplayLevel && level <= kTopLevel;
  // The line's ends are kept without a level too, so that a path reaches from the true start to
  // the true end; an end that cannot be drawn is still dropped.
  const bool end = w->id == line->firstWpId || w->id == line->lastWpId;
  return (shown || end) && IsDrawable(vrkWayPoint::GetCoordinate(w));
}

void AppendFixed(std::u16string& out, double value) {
  // to_chars would write "inf" or "nan", which is no script number; null keeps the record
  // readable.
  if (!std::isfinite(value)) {
    out += u"null";
    return;
  }
  // The largest double has 309 digits before the point; with sign, point and six decimals that is
  // 317 characters.
  char text[400];
  // Below 512 the product with 10^6 lies within 10^-7 of the exact value's millionths: unless it is
  // that near a half, it rounds to the millionth that to_chars gives.
  const double magnitude = std::fabs(value);
  if (magnitude < 512.0) {
    const double units = magnitude * 1e6;
    const double rounded = std::nearbyint(units);
    // 0.25 gives 250000 units exactly and takes the short way. 0.0000005 gives about 0.5, too near
    // a half to rely on the product, and goes to to_chars.
    if (std::fabs(units - rounded) < 0.5 - 1e-7) {
      uint64_t rest = static_cast<uint64_t>(rounded);
      char* const end = text + sizeof text;
      char* at = end;
      // Digits are written from the right: six decimals, the point, then the whole part. The do
      // loop runs at least once, so 0.25 becomes "0.250000" with its leading zero.
      for (int i = 0; i < 6; ++i, rest /= 10) *--at = static_cast<char>('0' + rest % 10);
      *--at = '.';
      do *--at = static_cast<char>('0' + rest % 10);
      while (rest /= 10);
      if (std::signbit(value)) *--at = '-';
      AppendChars(out, at, end);
      return;
    }
  }
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  AppendChars(out, text, result.ptr);
}

void AppendInt(std::u16string& out, int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  AppendChars(out, text, result.ptr);
}

std::u16string StyleColorText(const vrkVStyle_C* style) {
  if (!style) return u"null";
  uint8_t rgba[4] = {0, 0, 0, 0};
  vrkVStyle::GetFillColor(style, rgba[0], rgba[1], rgba[2], rgba[3]);
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string out = u"#";
  for (int i = 0; i < 3; ++i) {
    out += kDigits[rgba[i] >> 4];
    out += kDigits[rgba[i] & 15];
  }
  return out;
}

bool IsDrawable(const duCoordinate_C& c) {
  return IsValidLonLat(c.GetLon(), c.GetLat());
}

// "<folder>/<prefix><id>.jpg".
static std::u16string CopyPath(const vrkFile_C* file, const char16_t* folder, const char16_t* prefix) {
  // Folder "pics", prefix "/p" and id 42 give "pics/p42.jpg". The prefix brings the slash, and a
  // null file counts as id 0.
  std::u16string out = folder ? folder : u"";
  out += prefix;
  AppendInt(out, file ? file->id : 0);
  return out + u".jpg";
}

std::u16string PhotoPicturePath(const vrkFile_C* file, const char16_t* folder) {
  return CopyPath(file, folder, u"/p");
}
std::u16string PhotoThumbPath(const vrkFile_C* file, const char16_t* folder) {
  return CopyPath(file, folder, u"/t");
}

// The line object's pieces with the given path waypoints; breaks as for PathWayPoints.
static void FillJsLine(vrkLine_C* line, const std::vector<vrkWayPoint_C*>& path, bool chinaOffset, bool encoded,
                       vrkJsLine_S& out, const std::vector<size_t>& breaks = {}) {
  // Clearing first means a null line gives an empty record instead of the caller's old one.
  out = vrkJsLine_S();
  if (!line) return;
  out.id = line->id;
  out.name = vrkLine::GetName(line) ? vrkLine::GetName(line) : u"";
  out.encoded = encoded;
  // breaks matter to the array form alone; the encoded form is one unbroken path.
  if (encoded) {
    EncodePath(path, chinaOffset, out.num, out.lev);
  } else {
    PathArray(path, breaks, chinaOffset, out.pathAry);
  }
  const vrkVStyle_C* style = vrkLine::GetStyle(line);
  out.color = StyleColorText(style);
  out.width = style ? vrkVStyle::GetWidth(style) : 0;
  out.distance = vrkLine::GetTotalDistance(line);
  vrkLine::GetBoundingBox(line, out.box);
  if (const vrkWayPoint_C* first = vrkLine::GetFirstWayPoint(line))
    out.start = WayPointPosition(first, chinaOffset);
}

void MakeJsLine(vrkLine_C* line, bool chinaOffset, bool encoded, vrkJsLine_S& out,
                const std::vector<bool>& pieceStarts) {
  std::vector<size_t> breaks;
  const std::vector<vrkWayPoint_C*> path = PathWayPoints(line, pieceStarts, &breaks);
  FillJsLine(line, path, chinaOffset, encoded, out, breaks);
}

void MakeJsLine(vrkLine_C* line, bool chinaOffset, bool encoded, vrkJsLine_S& out, std::u16string& playPoints) {
  std::vector<vrkWayPoint_C*> path;
  // One walk along the line serves both the path and the play points. The sampler is offered each
  // visited waypoint, drawn or not, and Finish follows the last Offer.
  vrkPlayPointSampler_C sampler(line, chinaOffset);
  const bool ends = HasEnds(line);
  vrkLine::VisitWayPointLogs(line, [&](vrkWayPoint_C* w, const vrkGPSLog_C* log) {
    if (ends && IsPathPoint(line, w)) path.push_back(w);
    sampler.Offer(w, log);
  });
  FillJsLine(line, path, chinaOffset, encoded, out);
  sampler.Finish(playPoints);
}

void AppendPair(std::u16string& out, const duCoordinate_C& c) {
  out += u'[';
  AppendFixed(out, c.GetLat());
  out += u',';
  AppendFixed(out, c.GetLon());
  out += u']';
}

void AppendJsLine(std::u16string& out, const vrkJsLine_S& line) {
  auto number = [&out](const char16_t* key, double value) {
    out += key;
    AppendFixed(out, value);
  };
  out += u"{'id':";
  AppendInt(out, line.id);
  out += u",'name':\"";
  // The name is the one field escaped here. num, lev, pathAry and color are inserted as they are,
  // so whoever fills the record must have made them fit for script.
  AppendJsString(out, line.name.c_str());
  if (line.encoded) {
    out += u"\",'num':\"";
    out += line.num;
    out += u"\",'lev':\"";
    out += line.lev;
    out += u"\",";
  } else {
    out += u"\",'pathAry':";
    out += line.pathAry;
    out += u',';
  }
  out += u"'color':\"";
  out += line.color;
  out += u"\",'width':";
  AppendInt(out, line.width);
  number(u",'distance':", line.distance);
  number(u",'minLat':", line.box.GetMin().GetLat());
  number(u",'minLon':", line.box.GetMin().GetLon());
  number(u",'maxLat':", line.box.GetMax().GetLat());
  number(u",'maxLon':", line.box.GetMax().GetLon());
  number(u",'startLat':", line.start.GetLat());
  number(u",'startLon':", line.start.GetLon());
  out += u",'marker':null,'startMarker':null}";
}

}  // namespace vrkPageText

using vrkPageText::AppendFixed;
using vrkPageText::AppendInt;

void vrkPOI_C::WriteJsMarker(utWString_C& out, const char16_t* photoFolder, bool chinaOffset,
                             int32_t linkMode, const utListBase_C* allowedFiles) const {
  const duCoordinate_C c = Shifted(vrkPOI::GetCoordinate(this), chinaOffset);
  std::u16string text = u"{'id':";
  AppendInt(text, id);
  text += u",'lat':";
  AppendFixed(text, c.GetLat());
  text += u",'lon':";
  AppendFixed(text, c.GetLon());
  text += u",'name':'";
  AppendJsString(text, vrkPOI::GetName(this));
  text += u"', 'UTC':[";
  int parts[6];
  if (POITimeParts(this, false, parts)) AppendTimeParts(text, parts, kUtcSeparators);
  text += u"],'memo':'";
  std::u16string values;
  ValuesHtml(this, values);
  // Escaped twice, for the HTML and then for the script string: "a<b" becomes "a&lt;b" and then
  // "a\x26lt;b".
  AppendJsString(text, values.c_str());
  const vrkType_C* type = vrkPOI::GetType(this);
  const bool dest = type && type->GetName() && std::u16string_view(type->GetName()) == u"Dest";
  text += dest ? u"','isdest':true" : u"','isdest':false";
  const vrkVStyle_C* style = vrkPOI::GetStyle(this);
  const char16_t* icon = style ? vrkVStyle::GetIconName(style) : nullptr;
  text += u",'icon':";
  if (IsIconName(icon)) {
    text += u'\'';
    AppendJsString(text, icon);
    text += u'\'';
  } else {
    text += u"null";
  }
  text += u",'lineid':0,'marker':null,";
  utWString_C photos, videos;
  for (const vrkFile_C* file : Files(this)) {
    if (!FileAllowed(file, allowedFiles)) continue;
    const uint8_t kind = vrkFile::GetKind(file);
    // Photos and media files go to separate lists, other kinds to neither. The comma depends on
    // the list, not on the file's position, so skipped files leave no gap.
    utWString_C* items = kind == kPhotoFile ? &photos : (kind == kMediaFile ? &videos : nullptr);
    if (!items) continue;
    if (!items->IsEmpty()) items->Append(u',');
    WriteJsPhotos(file, *items, photoFolder, linkMode);
  }
  text += u"'photos':[";
  text += photos.GetStr();
  text += u"],'vedios':[";
  text += videos.GetStr();
  text += u"]}";
  out.Assign(text.c_str());
}

void vrkPOI_C::BuildInfoHtml(const char16_t* photoFolder, utWString_C& out,
                             const utListBase_C* allowedFiles) const {
  std::u16string text;
  int parts[6];
  if (POITimeParts(this, true, parts)) {
    AppendTimeParts(text, parts, kLocalSeparators);
    text += u" <br />";
  }
  ValuesHtml(this, text);
  for (const vrkFile_C* file : Files(this)) {
    if (!FileAllowed(file, allowedFiles) || vrkFile::GetKind(file) != kPhotoFile || !IsSet(photoFolder))
      continue;
    // The tag is built apart, so a refused address leaves no half-written element in text.
    std::u16string image = u"<br /><img src=\"";
    if (!AppendUrlAttr(image, vrkPageText::PhotoPicturePath(file, photoFolder).c_str())) continue;
    text += image + u"\" /><br />";
    if (IsSet(vrkFile::GetUserText(file))) {
      AppendHtmlText(text, vrkFile::GetUserText(file));
      text += u"<br />";
    }
  }
  AppendUnits(out, text);
}

void vrkPOI_C::BuildValuesHtml(utWString_C& out) const {
  std::u16string text;
  ValuesHtml(this, text);
  AppendUnits(out, text);
}

// The result is the inside of a script string: each fragment is built as HTML and then escaped.
// Nothing here writes the enclosing quotes.
void vrkPOI_C::BuildPhotoListHtml(const char16_t* photoFolder, utWString_C& out) const {
  std::u16string text;
  for (const vrkVal_C* value : Values(this)) {
    if (!value->GetValueDef()) continue;
    std::u16string line;
    AppendHtmlText(line, value->GetText());
    line += u" <br />";
    AppendJsString(text, line.c_str());
  }
  int32_t j = 0;
  for (const vrkFile_C* file : Files(this)) {
    const int32_t index = j++;
    // Without a folder the page shows two pictures to a row.
    const bool inFolder = IsSet(photoFolder);
    // Breaks come before files 2, 4 and so on, counted from 0. index counts files whose address is
    // refused as well, so the rows follow positions in the list.
    if (!inFolder && index > 0 && index % 2 == 0) AppendJsString(text, u"<br />");
    const char16_t* path = vrkFile::GetDescription(file);
    const std::u16string target =
        inFolder ? vrkPageText::PhotoPicturePath(file, photoFolder) : (path ? path : u"");
    std::u16string address;
    // Escaping covers both kinds of quote, so address fits the single-quoted and the double-quoted
    // attributes below.
    if (!AppendUrlAttr(address, target.c_str())) continue;
    std::u16string item = u"<br /><a href='" + address + u"' rel='lyteshow[Lumetra]' title='title' >";
    if (inFolder) {
      item += u"<img src=\"" + address + u"\" />";
    } else {
      item += u"<img src='" + address + u"' border='0' width='";
      AppendInt(item, kPhotoListWidth);
      item += u"' />";
    }
    item += u"</a><br />";
    if (IsSet(vrkFile::GetUserText(file))) AppendHtmlText(item, vrkFile::GetUserText(file));
    AppendJsString(text, item.c_str());
  }
  AppendUnits(out, text);
}

// Appends one record; a null file adds nothing, and commas between records are the caller's task.
void vrkPOI_C::WriteJsPhotos(const vrkFile_C* file, utWString_C& out, const char16_t* folder,
                             int32_t pageKind) {
  if (!file) return;
  const char16_t* path = vrkFile::GetDescription(file) ? vrkFile::GetDescription(file) : u"";
  const bool hasFolder = IsSet(folder);
  std::u16string thumb, link;
  // Kind 2 links to the numbered copy in the folder and, when a folder is set, takes the thumb
  // from there too. Kind 3 takes both from GetFbIDs and leaves them empty if that fails. Otherwise
  // the link is the file's own path, and the thumb is the folder's picture copy when there is a
  // folder.
  if (pageKind == 2) {
    thumb = hasFolder ? vrkPageText::PhotoThumbPath(file, folder) : path;
    link = vrkPageText::PhotoPicturePath(file, folder);
  } else if (pageKind == 3) {
    const char16_t *fbId = nullptr, *source = nullptr, *fbThumb = nullptr;
    if (vrkObj::GetFbIDs(file, fbId, source, fbThumb)) {
      thumb = fbThumb ? fbThumb : u"";
      link = source ? source : u"";
    }
  } else {
    thumb = hasFolder ? vrkPageText::PhotoPicturePath(file, folder) : path;
    link = path;
  }
  std::u16string text = u"{'id':";
  AppendInt(text, file->id);
  text += u',';
  // Only photos carry a thumb field, so readers of a media record must not expect one.
  if (vrkFile::GetKind(file) == kPhotoFile) {
    text += u"'thumb':'";
    AppendJsString(text, thumb.c_str());
    text += u"',";
  }
  text += u"'link':'";
  AppendJsString(text, link.c_str());
  text += u"','title':'";
  AppendJsString(text, vrkFile::GetUserText(file));
  // The file's own name captions a picture without a comment.
  text += u"','name':'";
  AppendJsString(text, file->GetName());
  text += u"'}";
  AppendUnits(out, text);
}

bool vrkLine_C::WritePathPoints(utTextBuf_C* points, utTextBuf_C* levels, bool chinaOffset) const {
  if (!points || !levels || !HasEnds(this)) return false;
  std::u16string num, lev;
  EncodePath(PathWayPoints(this), chinaOffset, num, lev);
  // The buffers are cleared after the checks, so a refused call leaves them unchanged. If the
  // first Append fails, levels stays empty.
  points->Clear();
  levels->Clear();
  return (num.empty() || points->Append(num.c_str(), static_cast<int>(num.size()))) &&
         (lev.empty() || levels->Append(lev.c_str(), static_cast<int>(lev.size())));
}

bool vrkLine_C::WriteJsPointArray(int32_t& count, utWString_C& out, bool chinaOffset) const {
  // Without both ends the result is "[]" and false. A line whose waypoints cannot be drawn also
  // gives "[]" and a count of 0, but true.
  count = 0;
  if (!HasEnds(this)) {
    out.Assign(u"[]");
    return false;
  }
  const std::vector<vrkWayPoint_C*> points = PathWayPoints(this);
  std::u16string text;
  PointArray(points, chinaOffset, text);
  count = static_cast<int32_t>(points.size());
  out.Assign(text.c_str());
  return true;
}

bool vrkLine_C::WriteSampledPoints(utTextBuf_C& buffer, bool chinaOffset) {
  vrkPlayPointSampler_C sampler(this, chinaOffset);
  // Offers run in chain order before Finish writes the text; if Finish reports false, buffer is
  // not touched.
  vrkLine::VisitWayPointLogs(this, [&](vrkWayPoint_C* w, const vrkGPSLog_C* log) { sampler.Offer(w, log); });
  std::u16string text;
  return sampler.Finish(text) && buffer.Append(text.c_str(), static_cast<int>(text.size()));
}

void vrkLine_C::WriteJsLine(utWString_C& out, bool chinaOffset, bool encodedPath,
                            const std::vector<bool>& pieceStarts) {
  // The record is made first and rendered after, and out is replaced as the last step. pieceStarts
  // works as in PathWayPoints.
  vrkJsLine_S record;
  vrkPageText::MakeJsLine(this, chinaOffset, encodedPath, record, pieceStarts);
  std::u16string text;
  vrkPageText::AppendJsLine(text, record);
  out.Assign(text.c_str());
}
