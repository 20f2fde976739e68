#pragma once

#include <cstdint>
#include <vector>

#include "velorit/TrackEditSnapshots.h"
#include "UndoStacks.h"

class vrkProject_C;

// The undo records of the map edits. Each refers to its objects through the identifier maps and
// does nothing in a step whose main object is gone. Changes go to the application hub as
// kAppHubMapObjectChanged from sender -1.

// Tells the application hub that a map object changed (SportDataChange_S::MapKind).
void BroadcastMapChange(int32_t kind, vrkObj_C* object, int32_t id);
// The display levels again (and the activity's statistics when asked), then the line's change told
// (kind of SportDataChange_S::MapKind). While a LineRefreshBatch lives, each line is done and
// told once, when the batch ends.
void RefreshAndTellLine(vrkLine_C* line, bool statistics, int32_t kind);

// Gathers the line refreshes of the records one batch undo or redo step runs.
class LineRefreshBatch {
 public:
  LineRefreshBatch();
  ~LineRefreshBatch();
  LineRefreshBatch(const LineRefreshBatch&) = delete;
  LineRefreshBatch& operator=(const LineRefreshBatch&) = delete;
};
// Deletes the line with its way points, after its activity let go of it and the maps forgot it
// and its points.
bool DeleteTrackLine(vrkLine_C* line);

// The hidden way points taken away with an edited one: those between the shown point before it
// (the anchor) and it, and those between it and the next shown point.
struct HiddenNeighbours {
  WayPointSnapshot anchor;
  std::vector<WayPointSnapshot> before;
  std::vector<WayPointSnapshot> after;

  // Snapshots and removes the points hidden at the level around the way point.
  void TakeAndRemove(vrkProject_C* project, vrkWayPoint_C* point, int32_t level);
  // Removes the current objects of the points before and after again.
  void RemoveAgain() const;
  // Puts the points before back after the anchor (at the line's start without anchor); the last
  // point put back, the anchor, or null. False, with nothing restored, when the anchor is gone.
  bool RestoreBefore(vrkWayPoint_C*& last) const;
  // Puts the points after back, the first after the given point.
  void RestoreAfter(vrkWayPoint_C* point) const;
};

class MoveWayPointUndo_C : public UndoObj_V {
 public:
  MoveWayPointUndo_C(WayPointSnapshot moved, HiddenNeighbours neighbours)
      : m_moved(std::move(moved)), m_neighbours(std::move(neighbours)) {}
  void Undo() override;
  void Redo() override;
  const HiddenNeighbours& GetNeighbours() const { return m_neighbours; }

 private:
  WayPointSnapshot m_moved;
  HiddenNeighbours m_neighbours;
};

class RemoveWayPointUndo_C : public UndoObj_V {
 public:
  RemoveWayPointUndo_C(vrkProject_C* project, WayPointSnapshot removed, HiddenNeighbours neighbours)
      : m_project(project), m_removed(std::move(removed)), m_neighbours(std::move(neighbours)) {}
  void Undo() override;
  void Redo() override;

 private:
  vrkProject_C* m_project;
  WayPointSnapshot m_removed;
  HiddenNeighbours m_neighbours;
};

class RemovePlaceMarkUndo_C : public UndoObj_V {
 public:
  explicit RemovePlaceMarkUndo_C(PlaceMarkSnapshot placeMark) : m_placeMark(std::move(placeMark)) {}
  void Undo() override;
  void Redo() override;

 private:
  PlaceMarkSnapshot m_placeMark;
};

class RemoveTrackUndo_C : public UndoObj_V {
 public:
  // The line as it is, with every way point.
  RemoveTrackUndo_C(vrkProject_C* project, vrkLine_C* line);
  void Undo() override;
  void Redo() override;

 private:
  vrkProject_C* m_project;
  int32_t m_lineId = -1;
  utWString_C m_name;
  vrkType_C* m_type = nullptr;
  uint32_t m_startHigh = 0;
  uint32_t m_startLow = 0;
  uint8_t m_color[4] = {0, 0, 0, 255};
  int32_t m_width = 0;
  int32_t m_pattern = 0;
  std::vector<WayPointSnapshot> m_points;
};

// Closes a batch of track edits: its step refreshes each line once (LineRefreshBatch).
class TrackEditBatchUndo_C : public MultiUndoObj_C {
 public:
  using MultiUndoObj_C::MultiUndoObj_C;
  void Undo() override;
  void Redo() override;
};
