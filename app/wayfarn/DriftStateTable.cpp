/*
 * Remembers per track, by record id, whether drift points were found or have been removed. StateOf
 * answers from the corrected states first, then from the kept counts, and only then runs
 * CountDriftPoints and keeps the result. Hub messages reach Note through OnHub and drop entries
 * that have gone stale, while KeepCounts takes in counts that CountTracks made elsewhere. The
 * counts hold raw line pointers, so they are bound to the serial of the trip they were taken
 * under.
 */
#include "wayfarn/DriftStateTable.h"

#include "SportDriftRemoval.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/TripMgr.h"
#include "utList.h"
#include "vrkObj.h"
#include "vrkProject.h"

namespace {

// One drift point is enough: 0 gives kNoDrift, 1 or 40 give kDriftFound.
DriftState Counted(const vrkLine_C* line) { return CountDriftPoints(line) >= 1 ? kDriftFound : kNoDrift; }

}  // namespace

DriftStateTable& DriftStateTable::Instance() {
  static DriftStateTable table;
  return table;
}

DriftStateTable::DriftStateTable() { m_listenerId = GetPrjMsgHub().Register(&DriftStateTable::OnHub, this); }

DriftStateTable::~DriftStateTable() { GetPrjMsgHub().Unregister(m_listenerId); }

int32_t DriftStateTable::OnHub(int32_t, int32_t code, utHubParam_C param, void* user) {
  static_cast<DriftStateTable*>(user)->Note(code, param);
  return 0;
}

void DriftStateTable::Note(int32_t code, utHubParam_C param) {
  if (code == kPrjHubProjectClosed) {
    Clear();
  } else if (code == kHubTripChanged) {
    m_states.clear();
  } else if (code == kHubContentChanged) {
    // Imports add tracks; the tracks they read and dropped again were deleted without a message
    // of their own, and a later track may take over such a record id.
    ForgetDeleted();
  } else if (code == kPrjHubObjectChanged && param) {
    const utHubObjectChange_S change = ObjectChangedMsg::Read(param);
    const bool line = change.object && change.object->GetTypeCode() == kVrkLine;
    switch (change.kind) {
      case kTripLineRemoved:
        m_counted.erase(change.id);
        break;
      case kTripObjectEdited:
      case kTripLineAdded:
      case kTripLineCleaned:
      case kTripWayPointMoved:
        // An edited line loses just its own count, and another kind of object changes no count. A
        // message without an object stands for a change of everything, so all counts go.
        if (line) {
          m_counted.erase(change.object->GetID());
        } else if (!change.object) {
          m_counted.clear();
        }
        break;
      default:
        break;
    }
  }
}

void DriftStateTable::Clear() {
  m_states.clear();
  m_counted.clear();
}

void DriftStateTable::ForgetOtherTrips() const {
  const uint64_t trip = TripMgr::Instance().GetOpenSerial();
  if (trip == m_countedTrip) return;
  m_counted.clear();
  m_countedTrip = trip;
}

void DriftStateTable::ForgetDeleted() {
  // Has to come first: the predicate below dereferences the kept line pointers, which are good
  // only for the open trip.
  ForgetOtherTrips();
  std::erase_if(m_counted, [](const auto& entry) { return entry.second.line->IsDeleted(); });
}

std::vector<DriftStateTable::Counted_S> DriftStateTable::CountTracks(vrkProject_C& project) {
  std::vector<Counted_S> counts;
  utList_C<vrkLine_C*> lines;
  project.GetLines(lines, nullptr, true);
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    const vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    counts.push_back({line, Counted(line)});
  }
  return counts;
}

void DriftStateTable::KeepCounts(const std::vector<Counted_S>& counts) {
  ForgetOtherTrips();
  for (const Counted_S& counted : counts) m_counted[counted.line->GetID()] = counted;
}

void DriftStateTable::SetCorrected(const vrkLine_C* line) {
  if (line) m_states[line->GetID()] = kDriftCorrected;
}

void DriftStateTable::Forget(const vrkLine_C* line) {
  if (!line) return;
  m_states.erase(line->GetID());
  m_counted.erase(line->GetID());
}

bool DriftStateTable::Find(const vrkLine_C* line, DriftState& state) const {
  if (!line) return false;
  // SetCorrected is the only writer of this map, so a hit is kDriftCorrected.
  const auto found = m_states.find(line->GetID());
  if (found == m_states.end()) return false;
  state = found->second;
  return true;
}

DriftState DriftStateTable::StateOf(const vrkLine_C* line) const {
  DriftState state = kNoDrift;
  if (Find(line, state)) return state;
  if (!line) return kNoDrift;
  ForgetOtherTrips();
  const auto counted = m_counted.find(line->GetID());
  // An id alone is not proof, since another line may have taken it over; on a pointer mismatch the
  // track is counted again and the entry overwritten.
  if (counted != m_counted.end() && counted->second.line == line) return counted->second.state;
  ++m_countRuns;
  state = Counted(line);
  m_counted[line->GetID()] = {line, state};
  return state;
}
