#pragma once

#include <cstdint>

#include "cmdMgr.h"
#include "cmdObj_V.h"
#include "duGeometry.h"
#include "utList.h"
#include "utWString.h"

struct vrkLine_C;
struct vrkObj_C;
struct vrkPOI_C;
struct vrkWayPoint_C;

// What "objectProperty" sets on a placemark.
struct PlaceMarkInfo_S {
  utWString_C name;
  utWString_C description;
  utWString_C iconName;
};

// Wayfarn's map edits of the open trip: split and merge tracks, move placemarks and waypoints,
// remove placemarks, waypoints and tracks, edit a placemark; every move, removal and split can be
// undone (UndoStacks.h), a merge ends the undo history. Each operation owns its outcome record and
// stores it in the command manager. User-interface thread only.
class trackCmdObj_C : public cmdObj_V {
 public:
  static constexpr int32_t kCommandCount = 7;

  static trackCmdObj_C& Instance();
  ~trackCmdObj_C() override;

  void RegisterCommands() override;

  // 1 when the split made a second line, else 2.
  cmdResult_S* SplitTrack(vrkWayPoint_C* w);
  // 1 when the merge gave a line, else 2 (the history is kept).
  cmdResult_S* MergeTrack(utList_C<vrkLine_C*>& lines);
  // A placemark or a waypoint; 0 for none or another kind. At a coarse zoom level a waypoint's
  // hidden neighbours up to its visible ones are dropped, and come back with the undo.
  cmdResult_S* MoveObject(vrkObj_C* object, const duCoordinate_C& coordinate);
  // Placemarks, waypoints and tracks in list order; the list is emptied. 0 for an empty list.
  cmdResult_S* RemoveObjects(utList_C<vrkObj_C*>& objects);
  // 0 when the object is not a placemark.
  cmdResult_S* SetObjectProperty(vrkObj_C* object, const PlaceMarkInfo_S& info);

  static cmdResult_S* Cmd_splitTrack(utJsonValue_C* param);
  static cmdResult_S* Cmd_mergeTrack(utJsonValue_C* param);
  static cmdResult_S* Cmd_moveObject(utJsonValue_C* param);
  static cmdResult_S* Cmd_removeObject(utJsonValue_C* param);
  static cmdResult_S* Cmd_objectProperty(utJsonValue_C* param);
  static cmdResult_S* Cmd_undo(utJsonValue_C* param);
  static cmdResult_S* Cmd_redo(utJsonValue_C* param);

 private:
  trackCmdObj_C();

  int32_t m_listener = 0;
  static bool s_registered;
};
