#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UndoStacks.h"
#include "duGeometry.h"

struct vrkLine_C;
struct vrkObj_C;
struct vrkPOI_C;
struct vrkWayPoint_C;

// Code 12 on the project hub with a utHubObjectChange_S of the kind (TripObjectChange).
void TellTripChange(int32_t sender, int32_t kind, vrkObj_C* object, int32_t id = 0);

// The state of one waypoint, found again through the identity maps (TripIdentityMaps).
struct WayPointSnapshot_S {
  static constexpr double kUnset = -5000.0;

  // Of the waypoint (none: a snapshot of no waypoint); notes the waypoint and its line.
  static WayPointSnapshot_S Take(const vrkWayPoint_C* w);

  vrkWayPoint_C* Current() const;
  // A new waypoint with the snapshot's place, level and log record after the given one (at the
  // line's start for none); none without the line.
  vrkWayPoint_C* Restore(vrkWayPoint_C* after) const;
  void UndoMove();
  void RedoMove();
  void Delete() const;

  duCoordinate_C before;
  duCoordinate_C after{kUnset, kUnset, kUnset};
  int32_t level = 0;
  bool hasLog = false;
  uint32_t time1 = 0;
  uint32_t time2 = 0;
  double speed = 0.0;
  int32_t order = 0;  // the logger's value and mark, which a restored waypoint keeps
  int32_t wayPointId = -1;
  int32_t lineId = -1;
};

// The state of one placemark with the photos bound to it.
struct PlaceMarkSnapshot_S {
  static PlaceMarkSnapshot_S Take(const vrkPOI_C* poi);

  vrkPOI_C* Current() const;
  // A new placemark with the snapshot's name, type, place, icon and photos; none without a trip.
  vrkPOI_C* Restore() const;
  void UndoMove();
  void RedoMove();

  int32_t placeMarkId = -1;
  duCoordinate_C before;
  duCoordinate_C after{WayPointSnapshot_S::kUnset, WayPointSnapshot_S::kUnset, WayPointSnapshot_S::kUnset};
  std::u16string name;
  int32_t typeId = -1;
  std::u16string iconName;
  std::vector<std::u16string> photoFiles;
};

using WayPointSnapshots = std::vector<WayPointSnapshot_S>;

// Removes the placemark's photos from the photo manager, then the placemark (a destination through
// the destination store) unless the photos took it with them, telling the hub as sender.
void DeletePlaceMark(vrkPOI_C* poi, int32_t sender);

// A waypoint moved, and the hidden points between its visible neighbours that the move dropped.
class MoveWayPointUndo_C : public UndoObj_V {
 public:
  MoveWayPointUndo_C(WayPointSnapshot_S moved, WayPointSnapshot_S anchor, WayPointSnapshots removedBefore,
                     WayPointSnapshots removedAfter);
  void Undo() override;
  void Redo() override;

 private:
  WayPointSnapshot_S m_moved;
  WayPointSnapshot_S m_anchor;
  WayPointSnapshots m_removedBefore;
  WayPointSnapshots m_removedAfter;
};

// A waypoint removed with the hidden points between its visible neighbours.
class RemoveWayPointUndo_C : public UndoObj_V {
 public:
  RemoveWayPointUndo_C(WayPointSnapshot_S removed, WayPointSnapshot_S anchor, WayPointSnapshots removedBefore,
                       WayPointSnapshots removedAfter);
  void Undo() override;
  void Redo() override;

 private:
  WayPointSnapshot_S m_removed;
  WayPointSnapshot_S m_anchor;
  WayPointSnapshots m_removedBefore;
  WayPointSnapshots m_removedAfter;
};

class MovePlaceMarkUndo_C : public UndoObj_V {
 public:
  explicit MovePlaceMarkUndo_C(const vrkPOI_C* poi) : m_placeMark(PlaceMarkSnapshot_S::Take(poi)) {}
  void Undo() override;
  void Redo() override;

 private:
  PlaceMarkSnapshot_S m_placeMark;
};

class RemovePlaceMarkUndo_C : public UndoObj_V {
 public:
  explicit RemovePlaceMarkUndo_C(const vrkPOI_C* poi) : m_placeMark(PlaceMarkSnapshot_S::Take(poi)) {}
  void Undo() override;
  void Redo() override;

 private:
  PlaceMarkSnapshot_S m_placeMark;
};

// A whole track removed: its name, type, start time, style and every waypoint.
class RemoveTrackUndo_C : public UndoObj_V {
 public:
  explicit RemoveTrackUndo_C(vrkLine_C* line);
  void Undo() override;
  void Redo() override;

 private:
  int32_t m_lineId = -1;
  std::u16string m_name;
  int32_t m_typeId = -1;
  bool m_hasTime = false;
  uint32_t m_startTime1 = 0;
  uint32_t m_startTime2 = 0;
  bool m_hasStyle = false;
  uint8_t m_red = 0;
  uint8_t m_green = 0;
  uint8_t m_blue = 0;
  uint8_t m_alpha = 255;
  int32_t m_width = 0;
  int32_t m_pattern = 0;
  WayPointSnapshots m_wayPoints;
};

// Removes the drift points of a track (CorrectTrackDrift), which may put stop placemarks on it,
// and keeps what it changed. Undo puts the points back in their places and drops the placemarks;
// redo removes the drift points again.
class CorrectDriftUndo_C : public UndoObj_V {
 public:
  explicit CorrectDriftUndo_C(vrkLine_C* line);
  int32_t Removed() const { return m_count; }
  void Undo() override;
  void Redo() override;

 private:
  void Correct(vrkLine_C* line);

  int32_t m_lineId = -1;
  int32_t m_count = 0;
  WayPointSnapshots m_points;  // every point before the removal, in line order
  std::vector<bool> m_removed;
  std::vector<PlaceMarkSnapshot_S> m_stops;
};

// A track split at a waypoint into two.
class SplitTrackUndo_C : public UndoObj_V {
 public:
  SplitTrackUndo_C(const vrkLine_C* first, const vrkLine_C* second, WayPointSnapshot_S splitPoint);
  void Undo() override;
  void Redo() override;

 private:
  int32_t m_firstLineId;
  int32_t m_secondLineId;
  WayPointSnapshot_S m_splitPoint;
};
