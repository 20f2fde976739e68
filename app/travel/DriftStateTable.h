#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "utMsgHub.h"

struct vrkLine_C;

// The drift states of the open trip's tracks: 0 no drift points found, 1 drift points found,
// 2 drift points removed.
enum DriftState : int32_t { kNoDrift = 0, kDriftFound = 1, kDriftCorrected = 2 };

// The tracks whose drift points were removed, by the track's record id in the open trip; only
// state 2 is kept, the others are counted afresh. Emptied whenever the trip changes (project hub
// codes 0 and 1), so an id never speaks for a track of another trip.
class DriftStateTable {
 public:
  static DriftStateTable& Instance();
  ~DriftStateTable();
  DriftStateTable(const DriftStateTable&) = delete;
  DriftStateTable& operator=(const DriftStateTable&) = delete;

  void SetCorrected(const vrkLine_C* line);
  // The track's state is counted afresh (its removal was undone).
  void Forget(const vrkLine_C* line);
  // The kept state of the track; false when none is kept.
  bool Find(const vrkLine_C* line, DriftState& state) const;
  // The kept state, else 1 when the drift passes find points on the track, else 0.
  DriftState StateOf(const vrkLine_C* line) const;
  void Clear() { m_states.clear(); }
  size_t Size() const { return m_states.size(); }

 private:
  DriftStateTable();
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user);

  std::unordered_map<int32_t, DriftState> m_states;
  int32_t m_listenerId = 0;
};
