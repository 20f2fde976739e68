// The map page exports of vrkProject_C.

#include <algorithm>
#include <string>
#include <vector>

#include "duChinaOffset.h"
#include "utWString.h"
#include "vrkLineOps.h"
#include "vrkMapPageWriter.h"
#include "vrkPOIOps.h"
#include "vrkPageTexts.h"
#include "vrkProject.h"

namespace {

template <typename R>
std::vector<R*> ToVector(const utList_C<R*>& list) {
  // Keeps the list's order, which the stable sorts below rely on for entries that compare equal.
  std::vector<R*> out;
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) out.push_back(utList_C<R*>::GetNext(pos));
  return out;
}

// Live POIs with a drawable position, by time, untimed ones last.
std::vector<vrkPOI_C*> POIsByTime(const utList_C<vrkPOI_C*>& list) {
  std::vector<vrkPOI_C*> out;
  for (vrkPOI_C* poi : ToVector(list))
    if (vrkProject_C::IsOfType(poi, kVrkPOI) && vrkPageText::IsDrawable(vrkPOI::GetCoordinate(poi)))
      out.push_back(poi);
  // The three-way comparison becomes the strict "comes before" that the sort requires: equal times
  // give false both ways. POIs with the same time keep their order from the list.
  std::stable_sort(out.begin(), out.end(),
                   [](const vrkPOI_C* a, const vrkPOI_C* b) { return ComparePOIsByTime(a, b) < 0; });
  return out;
}

// Live lines with a first waypoint, by start time, lines without one last.
std::vector<vrkLine_C*> LinesByTime(const utList_C<vrkLine_C*>& list) {
  std::vector<vrkLine_C*> out;
  for (vrkLine_C* line : ToVector(list))
    if (vrkProject_C::IsOfType(line, kVrkLine) && vrkLine::GetFirstWayPoint(line)) out.push_back(line);
  std::stable_sort(out.begin(), out.end(),
                   [](const vrkLine_C* a, const vrkLine_C* b) { return CompareByTime(a, b) < 0; });
  return out;
}

}  // namespace

// Markers must be finished before the lines begin, and Finish writes the page last. Empty lists
// still produce a page.
bool vrkProject_C::WriteMapPage(const char16_t* path, const utList_C<vrkPOI_C*>& pois,
                                const utList_C<vrkLine_C*>& lines, MapPageOption_S& options,
                                const char16_t* photoFolder) {
  if (!IsOpen() || !path) return false;
  // Read once, so that markers and lines get the same shift and stay aligned on the map.
  const bool china = options.IsChinaMap();
  vrkMapPageWriter_C writer(options);
  writer.BeginMarkers();
  utWString_C marker;
  for (const vrkPOI_C* poi : POIsByTime(pois)) {
    const duCoordinate_C c = vrkPOI::GetCoordinate(poi);
    const duCoordinate_C shown = china ? ApplyChinaOffset(c) : c;
    // The marker text is told of the offset as well, so it matches the shifted position passed to
    // AddMarker. The one string object is reused for each POI.
    poi->WriteJsMarker(marker, photoFolder, china, 0, nullptr);
    writer.AddMarker(shown.GetLon(), shown.GetLat(), marker);
  }
  writer.EndMarkers();
  writer.BeginLines();
  vrkJsLine_S record;
  for (vrkLine_C* line : LinesByTime(lines)) {
    vrkPageText::MakeJsLine(line, china, true, record);
    writer.WriteLineObject(record);
  }
  writer.EndLines();
  return writer.Finish(path);
}

// Builds a script array of markers and returns how many it holds. That can be fewer than the
// project's POIs, since those without a drawable position are dropped.
int32_t vrkProject_C::WritePOIMarkers(utWString_C& out, const char16_t* photoFolder, bool chinaOffset,
                                      int32_t linkMode) {
  utList_C<vrkPOI_C*> all;
  GetPOIs(all, nullptr, duGeoRect_C());
  std::u16string text = u"[";
  utWString_C marker;
  int32_t count = 0;
  for (const vrkPOI_C* poi : POIsByTime(all)) {
    poi->WriteJsMarker(marker, photoFolder, chinaOffset, linkMode, nullptr);
    // The old count is tested, so a comma precedes every marker but the first: two give [a,b] and
    // none gives [].
    if (count++ > 0) text += u',';
    text += marker.GetStr();
  }
  out.Assign((text + u"]").c_str());
  return count;
}

// The line counterpart of WritePOIMarkers, with the same comma rule. Lines without a first
// waypoint are neither written nor counted.
int32_t vrkProject_C::WriteLineObjects(utWString_C& out, bool chinaOffset) {
  utList_C<vrkLine_C*> all;
  GetLines(all, nullptr, true);
  std::u16string text = u"[";
  vrkJsLine_S record;
  int32_t count = 0;
  for (vrkLine_C* line : LinesByTime(all)) {
    vrkPageText::MakeJsLine(line, chinaOffset, true, record);
    if (count++ > 0) text += u',';
    vrkPageText::AppendJsLine(text, record);
  }
  out.Assign((text + u"]").c_str());
  return count;
}
