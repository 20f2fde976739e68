/*
 * Turns style, POI and line records into a KML document by feeding a vrkKMLWriter_C in document
 * order. WriteProjectKml drives the rest: styles first, then POI placemarks, then the lines in
 * their folder, and the save last. Placemarks and line strings point to a style by its id, so the
 * definition and the link both take that id from KmlStyleId. POI and waypoint positions pass
 * through KmlPosition, which refuses those that cannot be exported.
 */
#include "KmlExportParts.h"

#include "ExchangeText.h"
#include "ProjectExportWalk.h"
#include "utWString.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"

namespace {

bool IsIdStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }

bool IsIdChar(char16_t c) { return IsIdStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'; }

}  // namespace

std::u16string KmlStyleId(const vrkVStyle_C* style) {
  std::u16string id;
  for (const char16_t* c = style ? style->name : nullptr; c != nullptr && *c != 0; ++c)
    id += IsIdChar(*c) ? *c : u'_';
  id += u"_" + IntText(style ? style->GetID() : 0);
  // The suffix added above means id is not empty here, even for a record without a name, so id[0]
  // exists. "3D way" with id 4 is "3D_way_4" by now and becomes "_3D_way_4".
  if (!IsIdStart(id[0])) id.insert(0, 1, u'_');
  return id;
}

std::u16string KmlStyleUrl(const vrkVStyle_C* style) {
  return style ? u"#" + KmlStyleId(style) : std::u16string();
}

std::u16string KmlColorText(uint32_t colorWord) {
  // 0x000000FF becomes 0xFF0000FF and is written "ff0000ff", while 0x8000FF00 keeps its alpha.
  if ((colorWord >> 24) == 0) colorWord |= 0xFF000000u;
  const char16_t* digits = u"0123456789abcdef";
  std::u16string text;
  // Goes from the top four bits down to the lowest; shift must stay signed, since the loop ends
  // when it drops to -4.
  for (int shift = 28; shift >= 0; shift -= 4) text += digits[(colorWord >> shift) & 0xF];
  return text;
}

void WriteKmlStyles(vrkKMLWriter_C& writer, const utList_C<vrkVStyle_C*>& styles, bool withIcons,
                    const char16_t* iconFolder) {
  for (utListNode_S* pos = styles.GetHeadPosition(); pos;) {
    // GetNext also moves pos on, so it has to come before the null test, or a null entry would
    // hold the loop in place.
    const vrkVStyle_C* style = utList_C<vrkVStyle_C*>::GetNext(pos);
    if (!style) continue;
    writer.BeginStyle(KmlStyleId(style).c_str());
    const char16_t* icon = vrkVStyle::GetIconName(style);
    if (withIcons && icon != nullptr && *icon != 0) {
      utWString_C href(iconFolder);
      // Without a folder the icon stands beside the document.
      if (!href.IsEmpty()) href.Append(u'/');
      href.Append(icon);
      writer.AddIconStyle(href.GetStr(), 0.7);
    }
    const int32_t width = vrkVStyle::GetWidth(style);
    // The raw word is tested because KmlColorText turns 0 into opaque black; a style with a width
    // but no colour gets that black.
    if (style->fillColor != 0 || width > 0)
      writer.AddLineStyle(KmlColorText(style->fillColor).c_str(), width);
    writer.EndStyle();
  }
}

bool KmlPosition(const duCoordinate_C& coordinate, duCoordinate_C& out) {
  if (!IsExportPosition(coordinate.GetLon(), coordinate.GetLat())) return false;
  out = duCoordinate_C(coordinate.GetLon(), coordinate.GetLat(), ExportAltitude(coordinate.GetAlt()));
  return true;
}

void WriteKmlPOI(vrkKMLWriter_C& writer, const vrkPOI_C* poi, const char16_t* photoFolder,
                 const utListBase_C* photos) {
  duCoordinate_C at;
  if (!poi || !KmlPosition(vrkPOI::GetCoordinate(poi), at)) return;
  utWString_C description;
  poi->BuildInfoHtml(photoFolder, description, photos);
  writer.AddPlacemark(vrkPOI::GetName(poi), KmlStyleUrl(vrkPOI::GetStyle(poi)).c_str(), description.GetStr(),
                      at.GetLon(), at.GetLat(), at.GetAlt(), kKmlRange, kKmlTilt, kKmlHeading);
}

void WriteKmlLineString(vrkKMLWriter_C& writer, const vrkLine_C* line, const KmlPointFilter& filter,
                        const KmlPieceStarts& pieceStarts) {
  if (!vrkLine::GetFirstWayPoint(line)) return;
  const std::u16string style = KmlStyleUrl(vrkLine::GetStyle(line));
  const std::vector<bool> starts = pieceStarts ? pieceStarts(line) : std::vector<bool>();
  writer.BeginLineString(vrkLine::GetName(line), style.c_str(), nullptr);
  size_t index = 0;
  for (const vrkWayPoint_C* w : WayPointsOf(line)) {
    // starts has an entry for each waypoint, also for those the filter or KmlPosition drops, so
    // index moves on before those tests. With {false, false, true, false} waypoints 0 and 1 form
    // one line string, 2 and 3 the next; past the end of starts no new piece begins.
    if (index < starts.size() && starts[index]) {
      writer.EndLineString();
      writer.BeginLineString(vrkLine::GetName(line), style.c_str(), nullptr);
    }
    ++index;
    duCoordinate_C at;
    if ((!filter || filter(w)) && KmlPosition(duCoordinate_C(w->lon, w->lat, w->alt), at)) {
      writer.AddCoordinate(at.GetLon(), at.GetLat(), at.GetAlt());
    }
  }
  writer.EndLineString();
}

bool WriteProjectKml(const char16_t* path, const utList_C<vrkVStyle_C*>& styles,
                     const utList_C<vrkPOI_C*>* pois, const utList_C<vrkLine_C*>* lines,
                     const char16_t* photoFolder, const char16_t* iconFolder, const utListBase_C* photos,
                     const KmlPieceStarts& pieceStarts) {
  vrkKMLWriter_C writer;
  WriteKmlStyles(writer, styles, true, iconFolder);
  for (utListNode_S* pos = pois ? pois->GetHeadPosition() : nullptr; pos;) {
    WriteKmlPOI(writer, utList_C<vrkPOI_C*>::GetNext(pos), photoFolder, photos);
  }
  if (lines && !lines->IsEmpty()) {
    writer.BeginFolder(u"Tracks");
    for (utListNode_S* pos = lines->GetHeadPosition(); pos;) {
      WriteKmlLineString(writer, utList_C<vrkLine_C*>::GetNext(pos), KmlPointFilter(), pieceStarts);
    }
    writer.EndFolder();
  }
  return writer.SaveAs(path);
}
