// vrkProjectExporter_C::ExportGPX: the project side of the GPX export, through vrkGPXWriter_C.

#include <unordered_map>
#include <vector>

#include "ProjectExportWalk.h"
#include "duGeometry.h"
#include "vrkGPXWriter.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"
#include "vrkWayPointOps.h"

namespace {

// The text of the object's value for the definition; null without either.
const char16_t* ValueText(const vrkValD_C* def, const vrkPOI_C* poi) {
  const vrkVal_C* value = def && poi ? def->GetPOIValue(poi) : nullptr;
  return value ? value->GetText() : nullptr;
}

// The log time moved by the offset; an untimed point stays untimed.
utFileTime_C ShiftedLogTime(const vrkWayPoint_C* w, int32_t offsetMinutes) {
  uint32_t high = 0, low = 0;
  double speed = 0.0;
  utFileTime_C time;
  if (!vrkWayPoint::GetLogTimeSpeed(w, high, low, speed)) return time;
  time.high = high;
  time.low = low;
  int64_t seconds = 0;
  int32_t milliseconds = 0;
  if (time.Value() != 0 && offsetMinutes != 0 && time.ToUnix(seconds, milliseconds))
    time.SetFromUnix(seconds + int64_t{offsetMinutes} * 60, milliseconds);
  return time;
}

// The elevation handed to the writer: an unset one stays unset, for the writer to leave out, so
// that no point gets a height it never had.
double GpxElevation(double metres) { return metres == kUnsetCoordinate ? metres : ExportAltitude(metres); }

// Whole beats per minute, cut toward zero; 0 for none or a value that is not a rate.
int32_t HeartRate(const vrkWayPoint_C* w) {
  return w->bpm >= 1.0 && w->bpm < 1000.0 ? static_cast<int32_t>(w->bpm) : 0;
}

}  // namespace

bool vrkProjectExporter_C::ExportGPX(const char16_t* path, const utList_C<vrkLine_C*>& lines,
                                     const utList_C<vrkPOI_C*>& pois, const vrkValD_C* descriptionDef,
                                     const vrkValD_C* typeDef, bool asRoute, bool visibleOnly,
                                     int32_t offsetMinutes, const PieceStarts_F& pieceStarts,
                                     FileReplaceResult* saved) {
  if (!m_project.IsOpen()) return false;
  vrkGPXWriter_C writer(offsetMinutes);
  // Written into the file as it is made; a file that cannot be made is told by SaveAs.
  writer.StreamTo(path);
  for (utListNode_S* pos = pois.GetHeadPosition(); pos;) {
    const vrkPOI_C* poi = utList_C<vrkPOI_C*>::GetNext(pos);
    const duCoordinate_C coordinate = vrkPOI::GetCoordinate(poi);
    if (!coordinate.IsValid()) continue;
    utFileTime_C time;
    vrkPOI::GetTime(poi, time.high, time.low);
    writer.AddWayPoint(vrkPOI::GetName(poi), coordinate.GetLat(), coordinate.GetLon(),
                       GpxElevation(coordinate.GetAlt()), time, ValueText(descriptionDef, poi),
                       ValueText(typeDef, poi));
  }
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    const vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    if (asRoute) {
      writer.BeginRoute(vrkLine::GetName(line));
    } else {
      writer.BeginTrack(vrkLine::GetName(line));
    }
    const std::vector<bool> starts = pieceStarts && !asRoute ? pieceStarts(line) : std::vector<bool>();
    const std::unordered_map<int32_t, vrkVP_C*> firstVps = vrkWayPoint::GetFirstVPs(line);
    size_t index = 0;
    // A piece that begins at a point left out begins at the next point written.
    bool pieceBegins = false;
    bool written = false;
    for (const vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w;
         w = vrkWayPoint::GetNext(w, -1), ++index) {
      Walked();
      pieceBegins = pieceBegins || (index < starts.size() && starts[index]);
      if (visibleOnly && GetDisplayLevel(w) < 0) continue;
      const duCoordinate_C coordinate = vrkWayPoint::GetCoordinate(w);
      if (!coordinate.IsValid()) continue;
      if (pieceBegins && written) writer.BeginSegment();
      pieceBegins = false;
      written = true;
      // A point of the line finds its VP in the line's; any other is looked up on its own.
      const auto found = firstVps.find(w->id);
      const vrkVP_C* vp = w->lineId != line->id || w->IsDeleted() ? vrkWayPoint::GetVP(w)
                          : found != firstVps.end()                ? found->second
                                                                   : nullptr;
      const vrkPOI_C* poi = vp ? vrkVP::GetPOI(vp) : nullptr;
      const char16_t* name = poi ? vrkPOI::GetName(poi) : nullptr;
      const utFileTime_C time = ShiftedLogTime(w, offsetMinutes);
      if (asRoute) {
        writer.AddRoutePoint(coordinate.GetLat(), coordinate.GetLon(), GpxElevation(coordinate.GetAlt()),
                             time, name, ValueText(descriptionDef, poi));
      } else {
        writer.AddTrackPoint(coordinate.GetLat(), coordinate.GetLon(), GpxElevation(coordinate.GetAlt()),
                             time, name, ValueText(descriptionDef, poi), HeartRate(w));
      }
    }
    if (asRoute) {
      writer.EndRoute();
    } else {
      writer.EndTrack();
    }
  }
  const bool written = writer.SaveAs(path);
  if (saved) *saved = writer.SaveResult();
  return written;
}

void vrkProjectExporter_C::Walked() {
  if (m_between && ++m_walked % kBlockPoints == 0) m_between();
}
