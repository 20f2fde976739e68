/*
 * Keeps, for waypoints, lines and placemarks, the current identifier of an object under the one it
 * had first. The Note methods store the pairs, the lookups turn a first identifier into the
 * current one and ask the set project for that object, and two hub codes empty everything. Nothing
 * is found until SetProject has named a project.
 */
#include "wayfarn/TripIdentityMaps.h"

#include "wayfarn/WayfarnHubCodes.h"
#include "utMsgHub.h"
#include "vrkObj.h"
#include "vrkProject.h"

TripIdentityMaps& TripIdentityMaps::Instance() {
  static TripIdentityMaps maps;
  return maps;
}

TripIdentityMaps::TripIdentityMaps() { m_listener = GetPrjMsgHub().Register(&TripIdentityMaps::OnHub, this); }

TripIdentityMaps::~TripIdentityMaps() { GetPrjMsgHub().Unregister(m_listener); }

int32_t TripIdentityMaps::OnHub(int32_t, int32_t code, utHubParam_C, void* user) {
  if (code == kHubTripChanged || code == kPrjHubProjectClosed) static_cast<TripIdentityMaps*>(user)->Clear();
  return 0;
}

void TripIdentityMaps::SetProject(vrkProject_C* project) {
  if (project == m_project) return;
  // Clear also resets m_project, so it has to run before the new project is stored.
  Clear();
  m_project = project;
}

void TripIdentityMaps::Clear() {
  m_project = nullptr;
  m_wayPoints.clear();
  m_lines.clear();
  m_placeMarks.clear();
}

// Noting a first identifier again replaces its entry: 7 noted with object 12 and later with object
// 15 leads to 15.
void TripIdentityMaps::NoteWayPoint(int32_t firstId, const vrkWayPoint_C* w) {
  if (w != nullptr) m_wayPoints[firstId] = w->GetID();
}

void TripIdentityMaps::NoteLine(int32_t firstId, const vrkLine_C* line) {
  if (line != nullptr) m_lines[firstId] = line->GetID();
}

void TripIdentityMaps::NotePlaceMark(int32_t firstId, const vrkPOI_C* poi) {
  if (poi != nullptr) m_placeMarks[firstId] = poi->GetID();
}

vrkObj_C* TripIdentityMaps::Find(const Map& map, uint8_t typeCode, int32_t firstId) const {
  if (m_project == nullptr) return nullptr;
  const auto it = map.find(firstId);
  return it != map.end() ? m_project->FindObject(typeCode, it->second) : nullptr;
}

vrkWayPoint_C* TripIdentityMaps::WayPoint(int32_t firstId) const {
  return static_cast<vrkWayPoint_C*>(Find(m_wayPoints, kVrkWP, firstId));
}

vrkLine_C* TripIdentityMaps::Line(int32_t firstId) const {
  return static_cast<vrkLine_C*>(Find(m_lines, kVrkLine, firstId));
}

vrkPOI_C* TripIdentityMaps::PlaceMark(int32_t firstId) const {
  return static_cast<vrkPOI_C*>(Find(m_placeMarks, kVrkPOI, firstId));
}
