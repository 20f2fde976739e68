#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vrkObj.h"

class vrkLineSegment_C;

// The display levels of the layout's leaves, indexed so that the points of a leaf shown
// at a level are found without walking the leaf's chain: per leaf its points that have a level, in
// the leaf's order, and their positions sorted by level. A leaf's index is made on first use and
// made again after any change of a layout or of a display level (NoteChange), so a change needs no
// bookkeeping here. Each layout host keeps the index of its own leaves (vrkLayoutHost_C::LeafLevels),
// used on the thread that has the host's project: a project opened on a worker builds its layout
// and lets go of leaves in its own index there, and hands both over with the project once the run
// has ended, so the windows read theirs without a lock.
class vrkLeafLevels_C {
 public:
  // Called by everything that changes a leaf's points or a waypoint's display level.
  static void NoteChange();

  // Appends the leaf's points shown at the level (0 to 17: those whose level is set and at most
  // it), in the leaf's order: the same points as vrkLineSegment_C::GetPointsAtLevel.
  void PointsAtLevel(const vrkLineSegment_C& leaf, int32_t level, std::vector<vrkWayPoint_C*>& out);
  // Forgets the leaf's index (before its record goes back to the pool).
  void Forget(const vrkLineSegment_C* leaf);
  // Forgets every index (when a layout host lets its records go).
  void Clear();

 private:
  struct Leaf_S {
    uint64_t change = 0;
    const vrkWayPoint_C* first = nullptr;
    const vrkWayPoint_C* last = nullptr;
    int32_t count = 0;
    std::vector<vrkWayPoint_C*> points;       // the points with a level, in the leaf's order
    std::vector<uint32_t> byLevel;            // their positions in `points`, lowest level first
    std::array<uint32_t, 18> upTo{};          // entries of byLevel with a level at most i
  };
  static void Build(const vrkLineSegment_C& leaf, Leaf_S& index);

  std::unordered_map<const vrkLineSegment_C*, Leaf_S> m_leaves;
  std::vector<uint64_t> m_shown;  // one bit per position of the leaf being read
};
