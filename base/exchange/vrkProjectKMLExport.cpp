// The project's KML exports: the whole project and the track KML of chosen lines.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ExchangeText.h"
#include "KmlExportParts.h"
#include "ProjectExportWalk.h"
#include "utFileTime.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkPageEscape.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"
#include "vrkWayPointOps.h"

namespace {

constexpr const char16_t* kWayPointIcon = u"http://maps.google.com/mapfiles/kml/shapes/placemark_square.png";
constexpr const char16_t* kTrackPointIcon = u"http://maps.google.com/mapfiles/kml/pushpin/ylw-pushpin.png";

// "Time: y/mm/dd hh:mm:ss \nSpeed: s" of the log time in local time; a point without time (file
// time 0) gets the speed alone.
std::u16string WayPointDescription(uint32_t high, uint32_t low, double speed) {
  // An untimed point is caught before the conversion, since file time 0 would otherwise turn into
  // a real but meaningless date. A time that fails to convert ends the same way, with no time line
  // and the speed alone.
  utFileTime_C time;
  time.high = high;
  time.low = low;
  int year, month, day, hour, minute, second;
  std::u16string text;
  if (time.Value() != 0 && time.ToLocalParts(year, month, day, hour, minute, second)) {
    text = u"Time: " + IntText(year) + u"/" + ZeroPadded(month, 2) + u"/" + ZeroPadded(day, 2) + u" " +
           ZeroPadded(hour, 2) + u":" + ZeroPadded(minute, 2) + u":" + ZeroPadded(second, 2) + u" \n";
  }
  return text + u"Speed: " + FixedText(speed, 6);
}

// The waypoints of the listed lines that lie inside a range: a pair (first, last) of the list
// takes the stretch from first to last when both are on the same line, first not after last.
std::unordered_set<const vrkWayPoint_C*> WayPointsInRanges(const std::vector<vrkLine_C*>& lines,
                                                           const utList_C<vrkWayPoint_C*>& ranges) {
  // The pairs are collected once, because every line below is tested against all of them.
  std::vector<std::pair<const vrkWayPoint_C*, const vrkWayPoint_C*>> pairs;
  for (utListNode_S* pos = ranges.GetHeadPosition(); pos;) {
    const vrkWayPoint_C* first = utList_C<vrkWayPoint_C*>::GetNext(pos);
    // GetNext has already moved pos past the first point, so a null pos here means an odd count.
    // Of five entries, two pairs are used and the fifth is dropped.
    if (!pos) break;  // a first without its last
    pairs.emplace_back(first, utList_C<vrkWayPoint_C*>::GetNext(pos));
  }
  std::unordered_set<const vrkWayPoint_C*> taken;
  for (const vrkLine_C* line : lines) {
    const std::vector<vrkWayPoint_C*> points = WayPointsOf(line);
    // Maps each waypoint to its place on the line, so a pair is found without scanning the line
    // again. The place on the line, not the log time, decides what lies between first and last.
    std::unordered_map<const vrkWayPoint_C*, size_t> index;
    for (size_t i = 0; i < points.size(); ++i) index.emplace(points[i], i);
    for (const auto& [first, last] : pairs) {
      const auto from = index.find(first);
      const auto to = index.find(last);
      // With points a, b, c, d the pair (b, d) gives 1 and 3 and takes b, c and d; (b, b) takes b
      // alone; (d, b) takes nothing. A pair split over two lines misses one lookup on either line
      // and is skipped. Overlapping pairs do no harm, as the result is a set.
      if (from == index.end() || to == index.end() || from->second > to->second) continue;
      for (size_t i = from->second; i <= to->second; ++i) taken.insert(points[i]);
    }
  }
  return taken;
}

// The styles of the lines and of the POIs on them, then of the free POIs, each once, in order.
utList_C<vrkVStyle_C*> StylesOf(const std::vector<vrkLine_C*>& lines, const utList_C<vrkPOI_C*>* pois) {
  utList_C<vrkVStyle_C*> styles;
  std::unordered_set<const vrkVStyle_C*> taken;
  // The set decides whether a style is new, the list keeps the order of first use. insert().second
  // is true only the first time, so a style shared by several lines and POIs is added once; a null
  // style is ignored.
  auto take = [&](vrkVStyle_C* style) {
    if (style && taken.insert(style).second) styles.AddTail(style);
  };
  for (const vrkLine_C* line : lines) {
    take(vrkLine::GetStyle(line));
    utList_C<vrkVP_C*> vps;
    vrkLine::GetVPList(line, vps);
    for (utListNode_S* pos = vps.GetHeadPosition(); pos;) {
      const vrkPOI_C* poi = vrkVP::GetPOI(utList_C<vrkVP_C*>::GetNext(pos));
      if (poi) take(vrkPOI::GetStyle(poi));
    }
  }
  // A null list of free POIs is allowed and makes this loop end before it starts.
  for (utListNode_S* pos = pois ? pois->GetHeadPosition() : nullptr; pos;)
    take(vrkPOI::GetStyle(utList_C<vrkPOI_C*>::GetNext(pos)));
  return styles;
}

// What the track KML exports vary in WriteTrackKml. The callers fill the first six members by
// position in a braced list, so a member added or moved among them must be changed in each caller
// too; the two with defaults are set by name.
struct TrackKmlOptions {
  bool wayPointFolder;
  bool pointFolder;
  vrkExportProgress_F progress;
  // Handed back unchanged with each progress call.
  void* progressData;
  KmlPieceStarts pieceStarts;
  // May be null. It receives the writer's save result on success and failure alike, but stays
  // untouched when the export is refused before writing.
  FileReplaceResult* saved;
  // Written as named placemarks beside the lines, described by their value of descriptionDef.
  const utList_C<vrkPOI_C*>* freePOIs = nullptr;
  const vrkValD_C* descriptionDef = nullptr;
};

// A free POI as a named point placemark with its description value.
void WriteFreePOI(vrkKMLWriter_C& writer, const vrkPOI_C* poi, const vrkValD_C* descriptionDef) {
  // Filled by KmlPosition, which also decides whether the POI has a position to write; without one
  // the POI is left out.
  duCoordinate_C at;
  if (!poi || !KmlPosition(vrkPOI::GetCoordinate(poi), at)) return;
  const vrkVal_C* value = descriptionDef ? descriptionDef->GetPOIValue(poi) : nullptr;
  // A KML description is HTML to its viewer: the plain text is escaped, as a project's own KML does.
  std::u16string description;
  if (value) vrkPageEscape::AppendHtmlText(description, value->GetText());
  // The string from KmlStyleUrl is a temporary that lives until this call ends, so its c_str()
  // must not be stored for later use. A missing value passes a null description, which keeps it
  // apart from a value with empty text.
  writer.AddPlacemark(vrkPOI::GetName(poi), KmlStyleUrl(vrkPOI::GetStyle(poi)).c_str(),
                      value ? description.c_str() : nullptr, at.GetLon(), at.GetLat(), at.GetAlt(), kKmlRange,
                      kKmlTilt, kKmlHeading);
}

// Writes the parts in a fixed order: styles, the optional waypoint folder, POIs on the lines, free
// POIs, then the tracks. The filter can be asked about the same waypoint several times, once for
// each folder that lists it, so it must give the same answer each time.
bool WriteTrackKml(vrkProject_C& project, const char16_t* path, const utList_C<vrkLine_C*>& lines,
                   const TrackKmlOptions& options, const KmlPointFilter& takes) {
  const bool noPOIs = options.freePOIs == nullptr || options.freePOIs->IsEmpty();
  // Free POIs alone are enough for a file, and so are lines alone; only when both are missing is
  // the export refused, before anything is written.
  if (!project.IsOpen() || (lines.IsEmpty() && noPOIs)) return false;
  const std::vector<vrkLine_C*> sorted = LinesByStartTime(lines);
  vrkKMLWriter_C writer;
  // Only what the written lines and POIs use: the store also holds the styles of other plans and
  // users, which do not belong in this file.
  WriteKmlStyles(writer, StylesOf(sorted, options.freePOIs), false, nullptr);
  // The icon styles are defined only along with the folder whose placemarks refer to them as
  // #wpIcon or #taIcon.
  if (options.wayPointFolder) {
    writer.BeginStyle(u"wpIcon");
    writer.AddIconStyle(kWayPointIcon, 0.7);
    writer.EndStyle();
  }
  if (options.pointFolder) {
    writer.BeginStyle(u"taIcon");
    writer.AddIconStyle(kTrackPointIcon, 1.0);
    writer.EndStyle();
  }
  // Calls point(w, position, high, low, speed) for the taken, valid, logged waypoints of a line.
  auto forEachLoggedPoint = [&](const vrkLine_C* line, auto point) {
    for (const vrkWayPoint_C* w : WayPointsOf(line)) {
      duCoordinate_C at;
      uint32_t high = 0, low = 0;
      double speed = 0;
      // The filter is asked first, so its walk count includes waypoints that the position or log
      // test then drops. KmlPosition must come before the call of point, because it fills the
      // position passed on.
      if (takes(w) && KmlPosition(duCoordinate_C(w->lon, w->lat, w->alt), at) &&
          vrkWayPoint::GetLogTimeSpeed(w, high, low, speed)) {
        point(at, high, low, speed);
      }
    }
  };

  if (options.wayPointFolder) {
    writer.BeginFolder(u"WayPoints");
    for (size_t i = 0; i < sorted.size(); ++i) {
      forEachLoggedPoint(sorted[i], [&](const duCoordinate_C& at, uint32_t high, uint32_t low, double speed) {
        writer.AddPlacemark(nullptr, u"#wpIcon", WayPointDescription(high, low, speed).c_str(), at.GetLon(),
                            at.GetLat(), at.GetAlt(), kKmlRange, kKmlTilt, kKmlHeading);
      });
      if (options.progress) {
        // Percent of lines done, cut to a whole number: three lines report 33, 66 and 100. The
        // division is never by zero, as the loop does not run for an empty list.
        options.progress(static_cast<int32_t>((i + 1) * 100 / sorted.size()), options.progressData);
      }
    }
    writer.EndFolder();
  }

  for (const vrkLine_C* line : sorted) {
    // A line without waypoints is left out here and in the track folder below, and the POIs
    // attached to it go with it.
    if (!vrkLine::GetFirstWayPoint(line)) continue;
    utList_C<vrkVP_C*> vps;
    vrkLine::GetVPList(line, vps);
    for (utListNode_S* pos = vps.GetHeadPosition(); pos;) {
      WriteKmlPOI(writer, vrkVP::GetPOI(utList_C<vrkVP_C*>::GetNext(pos)), nullptr, nullptr);
    }
  }
  // noPOIs also covers a null list, so freePOIs is dereferenced only when it is set.
  for (utListNode_S* pos = noPOIs ? nullptr : options.freePOIs->GetHeadPosition(); pos;)
    WriteFreePOI(writer, utList_C<vrkPOI_C*>::GetNext(pos), options.descriptionDef);

  // Opened even when no line follows, so an export of free POIs alone holds an empty Tracks
  // folder.
  writer.BeginFolder(u"Tracks");
  for (const vrkLine_C* line : sorted) {
    if (!vrkLine::GetFirstWayPoint(line)) continue;
    // With points wanted, each line gets its own folder holding a Points folder and, beside it,
    // the line string. The first EndFolder closes Points and the one after the line string closes
    // the line's folder. Without points the line string goes straight into Tracks.
    if (options.pointFolder) {
      writer.BeginFolder(vrkLine::GetName(line));
      writer.BeginFolder(u"Points");
      forEachLoggedPoint(line, [&](const duCoordinate_C& at, uint32_t high, uint32_t low, double) {
        writer.AddTimedPlacemark(u"#taIcon", high, low, at.GetLon(), at.GetLat(), at.GetAlt());
      });
      writer.EndFolder();
    }
    WriteKmlLineString(writer, line, takes, options.pieceStarts);
    if (options.pointFolder) writer.EndFolder();
  }
  writer.EndFolder();
  // The result is copied after SaveAs, because it describes that save.
  const bool written = writer.SaveAs(path);
  if (options.saved) *options.saved = writer.SaveResult();
  return written;
}

// A negative display level means the point is hidden; 0 and above count as visible.
bool Visible(const vrkWayPoint_C* w) { return GetDisplayLevel(w) >= 0; }

}  // namespace

// Hands over all styles, POIs and lines of the project, while the track exports collect just the
// styles their own lines and POIs use. It does not go through Walked.
bool vrkProjectExporter_C::ExportKML(const char16_t* path, const char16_t* photoFolder,
                                     const char16_t* iconFolder) {
  if (!m_project.IsOpen()) return false;
  utList_C<vrkVStyle_C*> styles;
  utList_C<vrkPOI_C*> pois;
  utList_C<vrkLine_C*> lines;
  m_project.GetStyles(styles);
  m_project.GetPOIs(pois, nullptr, duGeoRect_C());
  m_project.GetLines(lines, nullptr, true);
  return WriteProjectKml(path, styles, &pois, &lines, photoFolder, iconFolder, nullptr);
}

bool vrkProjectExporter_C::ExportKMLWithPoints(const char16_t* path, const utList_C<vrkLine_C*>& lines,
                                               bool wayPointFolder, bool visibleOnly, bool pointFolder,
                                               vrkExportProgress_F progress, void* progressData,
                                               const PieceStarts_F& pieceStarts, FileReplaceResult* saved) {
  const TrackKmlOptions options{wayPointFolder, pointFolder, progress, progressData, pieceStarts, saved};
  // Walked comes before the visibility test, so long stretches of hidden points still let the
  // caller's callback run.
  return WriteTrackKml(m_project, path, lines, options, [this, visibleOnly](const vrkWayPoint_C* w) {
    Walked();
    return !visibleOnly || Visible(w);
  });
}

bool vrkProjectExporter_C::ExportKMLWithPlaceMarks(const char16_t* path, const utList_C<vrkLine_C*>& lines,
                                                   const utList_C<vrkPOI_C*>& pois,
                                                   const vrkValD_C* descriptionDef,
                                                   FileReplaceResult* saved) {
  // Both folders are off and there is no progress or piece start function, which leaves the line
  // strings, the POIs on the lines and the free POIs. The options hold only the address of pois,
  // which is enough as they do not outlive this call.
  TrackKmlOptions options{false, false, nullptr, nullptr, {}, saved};
  options.freePOIs = &pois;
  options.descriptionDef = descriptionDef;
  return WriteTrackKml(m_project, path, lines, options, [this](const vrkWayPoint_C*) {
    Walked();
    return true;
  });
}

bool vrkProjectExporter_C::ExportKMLWithPointsInRanges(const char16_t* path,
                                                       const utList_C<vrkLine_C*>& lines, bool wayPointFolder,
                                                       bool visibleOnly, bool pointFolder,
                                                       vrkExportProgress_F progress, void* progressData,
                                                       const utList_C<vrkWayPoint_C*>& ranges) {
  // The ranges are resolved once, before writing, so the filter needs just a set lookup per
  // waypoint. The set is captured by reference and has to live until WriteTrackKml returns.
  const std::unordered_set<const vrkWayPoint_C*> inRanges =
      WayPointsInRanges(LinesByStartTime(lines), ranges);
  const TrackKmlOptions options{wayPointFolder, pointFolder, progress, progressData, {}, nullptr};
  return WriteTrackKml(m_project, path, lines, options, [&](const vrkWayPoint_C* w) {
    Walked();
    return (!visibleOnly || Visible(w)) && inRanges.count(w) != 0;
  });
}
