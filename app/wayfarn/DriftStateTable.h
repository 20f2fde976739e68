#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "utMsgHub.h"

class vrkProject_C;
struct vrkLine_C;

// The drift states of the open trip's tracks: 0 no drift points found, 1 drift points found,
// 2 drift points removed.
enum DriftState : int32_t { kNoDrift = 0, kDriftFound = 1, kDriftCorrected = 2 };

// The drift states of the open trip's tracks, by the track's record id. State 2 is kept as set;
// states 0 and 1 are counted once and kept until a hub message says the track's points changed
// (an edit of the track, or of everything), the track went, or the trip closed. Emptied when the
// trip closes (project hub code 1), so an id never speaks for a track of another trip; a trip
// change (code 0) forgets the states 2, and keeps the counts an open made of its trip.
// A listener that shows states passes its hub messages to Note before it reads, whatever order
// the hub calls the listeners in. A close that tells nobody forgets them too: they belong to the
// trip generation they were counted under.
class DriftStateTable {
 public:
  // A count of the points of line, kept while the line's record lives.
  struct Counted_S {
    const vrkLine_C* line;
    DriftState state;
  };

  static DriftStateTable& Instance();
  // The states 0 and 1 of every track of the project; reads nothing but the project, so it runs on
  // a worker while nothing else reaches the project.
  static std::vector<Counted_S> CountTracks(vrkProject_C& project);
  // Keeps counts of the open trip's tracks made elsewhere.
  void KeepCounts(const std::vector<Counted_S>& counts);
  ~DriftStateTable();
  DriftStateTable(const DriftStateTable&) = delete;
  DriftStateTable& operator=(const DriftStateTable&) = delete;

  void SetCorrected(const vrkLine_C* line);
  // The track's state is counted afresh (its removal was undone).
  void Forget(const vrkLine_C* line);
  // The kept state of the track; false when none is kept.
  bool Find(const vrkLine_C* line, DriftState& state) const;
  // The kept state, else 1 when the drift passes find points on the track, else 0; the passes
  // run only when no count of the track's present points is kept.
  DriftState StateOf(const vrkLine_C* line) const;
  // Forgets what the project hub message makes stale.
  void Note(int32_t code, utHubParam_C param);
  void Clear();
  // The number of kept states 2.
  size_t Size() const { return m_states.size(); }
  // How often StateOf ran the drift passes on a track.
  int64_t CountRuns() const { return m_countRuns; }

 private:
  DriftStateTable();
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user);
  // Forgets the counts of the tracks whose records were deleted.
  void ForgetDeleted();
  // Forgets the counts taken under another trip than the open one: a close without a hub message
  // (the program's exit) freed their lines.
  void ForgetOtherTrips() const;

  std::unordered_map<int32_t, DriftState> m_states;
  mutable std::unordered_map<int32_t, Counted_S> m_counted;
  // The trip generation the counts' lines were taken under.
  mutable uint64_t m_countedTrip = 0;
  mutable int64_t m_countRuns = 0;
  int32_t m_listenerId = 0;
};
