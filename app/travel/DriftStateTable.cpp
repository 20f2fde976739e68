#include "DriftStateTable.h"

#include "SportDriftRemoval.h"
#include "WayfarnHubCodes.h"
#include "vrkObj.h"

DriftStateTable& DriftStateTable::Instance() {
  static DriftStateTable table;
  return table;
}

DriftStateTable::DriftStateTable() { m_listenerId = GetPrjMsgHub().Register(&DriftStateTable::OnHub, this); }

DriftStateTable::~DriftStateTable() { GetPrjMsgHub().Unregister(m_listenerId); }

int32_t DriftStateTable::OnHub(int32_t, int32_t code, utHubParam_C, void* user) {
  if (code == kHubTripChanged || code == kPrjHubProjectClosed) static_cast<DriftStateTable*>(user)->Clear();
  return 0;
}

void DriftStateTable::SetCorrected(const vrkLine_C* line) {
  if (line) m_states[line->GetID()] = kDriftCorrected;
}

void DriftStateTable::Forget(const vrkLine_C* line) {
  if (line) m_states.erase(line->GetID());
}

bool DriftStateTable::Find(const vrkLine_C* line, DriftState& state) const {
  if (!line) return false;
  const auto found = m_states.find(line->GetID());
  if (found == m_states.end()) return false;
  state = found->second;
  return true;
}

DriftState DriftStateTable::StateOf(const vrkLine_C* line) const {
  DriftState state = kNoDrift;
  if (Find(line, state)) return state;
  return CountDriftPoints(line) >= 1 ? kDriftFound : kNoDrift;
}
