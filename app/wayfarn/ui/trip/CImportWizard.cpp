/*
 * Reads logger tracks into the open trip during the run and settles their fate at the end.
 * ReadTracks fills m_tracks and remembers the receiving trip by pointer and name. OnFinish deletes
 * the unticked tracks, cleans the others if asked and then adds the photos. OnCancel deletes what
 * was read and takes back a trip announced through NoteNewTrip. Since the tracks are in the trip
 * from the moment they are read, both endings have work to do there.
 */
#include "wayfarn/ui/trip/CImportWizard.h"

#include <utility>

#include "CPhotoManager.h"
#include "FolderUtils.h"
#include "SportDriftRemoval.h"
#include "wayfarn/TravelDocument_V.h"
#include "wayfarn/V9kDrive.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "wayfarn/commands/gpsCmdObj.h"
#include "wayfarn/commands/photoCmdObj.h"
#include "utProgramHubs.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int32_t kSender = -1;
constexpr int32_t kChangeTrack = 5;
constexpr int32_t kChangePlaceMark = 3;

void BroadcastContentChanged() { ContentChangedMsg::Send(kSender, 0); }

void BroadcastObjectChange(int32_t kind, vrkObj_C* object) {
  utHubObjectChange_S change;
  change.kind = kind;
  change.object = object;
  ObjectChangedMsg::Send(kSender, change);
}

// A stop found while removing drift points becomes a place mark on the track at its waypoint.
vrkPOI_C* MakeStopMark(vrkLine_C* line, vrkWayPoint_C* point, const utWString_C& text, uint64_t /*time*/) {
  TripMgr& workspace = TripMgr::Instance();
  vrkProject_C* trip = workspace.GetActiveProject();
  vrkType_C* type = workspace.GetPlaceMarkType();
  // Without an open trip or a place mark type, the stop gets no mark.
  if (trip == nullptr || type == nullptr) return nullptr;
  vrkPOI_C* mark = CreatePOI(trip, text.GetStr(), type, duPoint_C(), vrkWayPoint::GetCoordinate(point), nullptr, 0);
  // A mark that can't be attached to the track is deleted again, so none is left loose in the
  // trip.
  if (mark && !AttachPOIAtWayPoint(trip, text.GetStr(), type, line, mark, point)) {
    DeletePOI(mark);
    return nullptr;
  }
  return mark;
}

}  // namespace

CImportWizard::CImportWizard(const QString& title, QWidget* parent)
    : CTripWizard(title, parent),
      m_welcome(new CImportWizardWelcomeView()),
      m_tripPage(new CImportWizardSelTrip(this)),
      m_trackPage(new CWizardSelTrack(IDS_SELECT_TRACKS_TO_IMPORT)),
      m_photoPage(new CWizardSelPhoto()) {
  m_hooks.findLoggerRoot = [] { return V9kDrive::FindLoggerRoot(); };
  resize(640, 440);
}

// The lists hold pointers only; the tracks belong to the trip.
CImportWizard::~CImportWizard() = default;

void CImportWizard::SetHooks(Hooks_S hooks) {
  // Empty hooks leave the present ones in place. The folder picker is not kept in m_hooks but
  // handed on to the photo page.
  if (hooks.saveIfModified) m_hooks.saveIfModified = std::move(hooks.saveIfModified);
  if (hooks.openTripFile) m_hooks.openTripFile = std::move(hooks.openTripFile);
  if (hooks.findLoggerRoot) m_hooks.findLoggerRoot = std::move(hooks.findLoggerRoot);
  if (hooks.pickDriveLogs) m_hooks.pickDriveLogs = std::move(hooks.pickDriveLogs);
  if (hooks.pickFolder) m_photoPage->SetFolderPicker(std::move(hooks.pickFolder));
}

void CImportWizard::SetupSheet() {
  AddPage(m_welcome);
  AddPage(m_tripPage);
  AddPage(m_trackPage);
  AddPage(m_photoPage);
  m_trackPage->Grid()->SetTrackList(&m_tracks);
  m_trackPage->ShowRemoveDriftPoints();
}

// Without a hook there is nothing to ask, and the answer is to go on.
bool CImportWizard::SaveIfModified() { return !m_hooks.saveIfModified || m_hooks.saveIfModified(); }

void CImportWizard::OpenTripFile() {
  if (m_hooks.openTripFile) m_hooks.openTripFile();
}

bool CImportWizard::DeleteReadTracks() {
  TripMgr& workspace = TripMgr::Instance();
  // Tracks of a trip that was closed since went with it.
  const utWString_C activeName = workspace.GetProjectName();
  // The name is compared as well because a trip opened later could occupy the address of a closed
  // one. If either differs, the track pointers may be stale and are only forgotten, never
  // followed.
  const bool sameTrip = m_readTrip != nullptr && workspace.GetActiveProject() == m_readTrip &&
                        std::u16string_view(activeName.GetStr(), activeName.GetLength()) ==
                            std::u16string_view(m_readTripName.GetStr(), m_readTripName.GetLength());
  bool deleted = false;
  if (sameTrip) {
    gpsCmdObj_C::Instance().RemoveReadCopies();
    // DeleteLine stands left of the "or", so it runs for each track even after one deletion has
    // succeeded.
    for (utListNode_S* pos = m_tracks.GetHeadPosition(); pos;)
      deleted = DeleteLine(utList_C<vrkLine_C*>::GetNext(pos), true) || deleted;
  }
  m_tracks.RemoveAll();
  m_readTrip = nullptr;
  return deleted;
}

bool CImportWizard::ReadTracks() {
  m_tracks.RemoveAll();
  TripMgr& workspace = TripMgr::Instance();
  const utWString_C root = m_hooks.findLoggerRoot ? m_hooks.findLoggerRoot() : utWString_C();
  // Noted before reading, so that a later Cancel can tell whether this trip is still the open one.
  m_readTrip = workspace.GetActiveProject();
  m_readTripName = workspace.GetProjectName();
  if (!root.IsEmpty()) {
    // Three answers are possible: chosen files are read; an empty choice returns false; no value
    // at all skips the reading and goes on with an empty track list.
    const auto chosen = m_hooks.pickDriveLogs ? m_hooks.pickDriveLogs(V9kDrive::SessionRoot(root))
                                              : std::optional<std::vector<utWString_C>>();
    if (chosen && chosen->empty()) return false;
    if (chosen) {
      WaitCursor wait;
      gpsCmdObj_C::Instance().ReadLog(m_tracks, false, true, &*chosen);
    }
  } else {
    // With no logger drive found, the log is read without a file list.
    gpsCmdObj_C::Instance().ReadLog(m_tracks, false, false, nullptr);
  }
  m_trackPage->SetNoTracks(m_tracks.GetCount() < 1);
  return true;
}

// The ticks decide first: unticked tracks are deleted, and only the remaining ones are cleaned of
// drift points. Photos are rebound after that, when the set of tracks is final.
void CImportWizard::OnFinish() {
  CSelTrackGridListWnd* grid = m_trackPage->Grid();
  const bool removeDrift = m_trackPage->RemoveDriftPoints();
  for (int row = 0; row < grid->RowCount(); ++row) {
    vrkLine_C* track = grid->RowTrack(row);
    if (!grid->RowTicked(row)) {
      DeleteLine(track, true);
      continue;
    }
    if (!removeDrift) continue;
    WaitCursor wait;
    utList_C<vrkPOI_C*> stops;
    RemoveDriftPoints(track, stops, &MakeStopMark);
    // Recomputed after points were removed and before the change is announced, so that receivers
    // find the track finished. The new place marks are announced after their track.
    vrkLine::ComputeDisplayLevels(track, 0);
    BroadcastObjectChange(kChangeTrack, track);
    for (utListNode_S* pos = stops.GetHeadPosition(); pos;)
      BroadcastObjectChange(kChangePlaceMark, utList_C<vrkPOI_C*>::GetNext(pos));
  }
  // The list still points at the tracks deleted above.
  m_tracks.RemoveAll();
  CPhotoManager::GetInstance().RebindPhotos();
  BroadcastContentChanged();
  const QString folder = m_photoPage->Folder();
  if (!folder.isEmpty() && m_photoPage->FolderWanted()) {
    photoCmdObj_C::Instance().AddPhotoFromFolder(utWString_C(folder.toStdU16String().c_str()));
    // Follows the import, so that the photos just added are in the trip when positions are
    // written.
    if (m_photoPage->WritePositions()) photoCmdObj_C::Instance().PhotoGeoTag();
  }
}

// Only takes notes; RemoveNewTrip acts on them if the run is cancelled. An empty name means that
// no trip was made.
void CImportWizard::NoteNewTrip(const utWString_C& name, const utWString_C& before) {
  m_newTrip = name;
  m_tripBefore = before;
}

bool CImportWizard::RemoveNewTrip() {
  TripMgr& workspace = TripMgr::Instance();
  TravelDocument_V* document = GetTravelDocument();
  // Taking the name out clears the note, so a second call finds nothing to remove.
  const utWString_C name = std::exchange(m_newTrip, utWString_C());
  // If the user has since opened another trip, the new one is left alone. The names are compared
  // without regard to case.
  if (name.IsEmpty() || document == nullptr || workspace.GetActiveProject() == nullptr ||
      CompareTextNoCase(name, workspace.GetProjectName().GetStr()) != 0)
    return false;
  // Nothing of the user's is in it: it goes without a save question.
  document->SetModifiedFlag(false);
  // Opening the earlier trip replaces the new one. If there was none, it no longer exists or it
  // fails to open, the new trip is closed instead. Either way it is no longer the open trip when
  // DeleteProject runs.
  if (m_tripBefore.IsEmpty() || !workspace.ProjectExists(m_tripBefore) || !document->OpenProject(m_tripBefore)) {
    workspace.CloseProject(true);
    // The title goes with the trip.
    document->SetModifiedFlag(false);
  }
  return document->DeleteProject(name, true);
}

void CImportWizard::OnCancel() {
  // The tracks go first, while the trip they were read into is still open; RemoveNewTrip changes
  // the open trip. The content message is sent only when tracks were deleted from a trip that
  // stays.
  const bool deleted = DeleteReadTracks();
  if (!RemoveNewTrip() && deleted) BroadcastContentChanged();
}
