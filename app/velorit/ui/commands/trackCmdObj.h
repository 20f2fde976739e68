#pragma once

#include <cstdint>
#include <vector>

#include "cmdMgr.h"
#include "cmdObj_V.h"
#include "duGeometry.h"
#include "utList.h"
#include "utWString.h"
#include "vrkObj.h"

class CSportTrack;
class MapZoomModel;
class vrkProject_C;

// The edits of the map window and the activity views on the open project's geometry: moving and
// removing placemarks, way points and tracks with undo records, splitting and merging activities
// (which empty the undo stacks), and "undo" and "redo". Changes go to the application hub from
// sender -1. User-interface thread only.
class trackCmdObj_C : public cmdObj_V {
 public:
  static constexpr int32_t kCommandCount = 6;

  static trackCmdObj_C& Instance();
  void RegisterCommands() override;

  // Splits the activity of the way point's line after the point: status 1 "true" with a new
  // activity, 2 "false" without one or for a line of no activity.
  cmdResult_S* SplitTrack(vrkWayPoint_C* point);
  // Merges the activities into a new one named so, behind a progress window: status 1 "true", or
  // 2 "false" when nothing was merged.
  cmdResult_S* MergeTrack(const utWString_C& name, const std::vector<CSportTrack*>& tracks);
  // Moves a placemark (no undo record) or a way point (with the points hidden around it at the
  // zoom level, undoable) to the coordinate. Status 0 for another object type.
  cmdResult_S* MoveObject(const MapZoomModel& zoom, vrkObj_C* object, const duCoordinate_C& coordinate,
                          vrkProject_C* project);
  // Removes the listed placemarks, way points and tracks in list order, as one undo step; a lap
  // point's placemark leaves the lap points without undo record. The list is emptied.
  cmdResult_S* RemoveObject(const MapZoomModel& zoom, utList_C<vrkObj_C*>& objects, vrkProject_C* project);

  static cmdResult_S* Cmd_splitTrack(utJsonValue_C* param);
  static cmdResult_S* Cmd_mergeTrack(utJsonValue_C* param);
  static cmdResult_S* Cmd_moveObject(utJsonValue_C* param);
  static cmdResult_S* Cmd_removeObject(utJsonValue_C* param);
  static cmdResult_S* Cmd_undo(utJsonValue_C* param);
  static cmdResult_S* Cmd_redo(utJsonValue_C* param);

 private:
  trackCmdObj_C();

  // The lines whose points a removal batch took, in the order first met.
  using ChangedLines = std::vector<vrkLine_C*>;

  void DoMovePlaceMark(const MapZoomModel& zoom, vrkPOI_C* poi, const duCoordinate_C& coordinate);
  void DoMoveWayPoint(const MapZoomModel& zoom, vrkWayPoint_C* point, const duCoordinate_C& coordinate,
                      vrkProject_C* project);
  // False when nothing was removed: no line, or the user kept the track that would be left with
  // one shown point.
  bool DoRemoveWayPoint(const MapZoomModel& zoom, vrkWayPoint_C* point, ChangedLines& changed,
                        vrkProject_C* project);
  bool DoRemovePlaceMark(vrkPOI_C* poi, vrkProject_C* project);
  bool DoRemoveTrack(vrkLine_C* line, vrkProject_C* project);

  // The undo records pushed by the current removal batch.
  int32_t m_batch = 0;
  static bool s_registered;
};
