/*
 * Reads a logger's log on a worker and turns the rides the user ticks into stored activities.
 * StartRead hands the worker m_lines and m_trackFile to fill; OnReadTimer polls it on the
 * interface thread and moves the wizard on, back or shut. Finish then runs accept, which imports,
 * saves and only then may clear the logger. The worker must have ended before the lines or the
 * track file are used here.
 */
#include "velorit/ui/wizards/CImportWizard.h"

#include <QApplication>

#include <set>

#include "velorit/ui/wizards/CDlgImportProgress.h"
#include "velorit/ui/activity/dialogs/CEquipCheckGridListWnd.h"
#include "velorit/ui/commands/CGPSCmdObj.h"
#include "velorit/ui/wizards/CImportWizardWelcomeView.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/wizards/CWizardSelLine.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "DeleteQuestion.h"
#include "LangText.h"
#include "LoggerOperation.h"
#include "velorit/MapPageStrings.h"
#include "SportDriftRemoval.h"
#include "SportPointTable.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritShellStrings.h"
#include "velorit/VeloritStrings.h"
#include "WaitCursor.h"
#include "XMessageBox.h"
#include "utProgramHubs.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkTypeDef.h"
#include "vrkWayPointOps.h"

namespace {

// The end of a read is noticed at the next tick: one that ends 1200 ms after the start moves the
// wizard on at about 1500 ms.
constexpr int kReadPollMs = 500;
// After Cancel, the wizard closes as soon as the worker ended.
constexpr int kCancelPollMs = 20;
constexpr const char16_t* kCaption = u"Velorit";

template <typename Payload, typename... Value>
void Announce(utHubCode_T<Payload> code, const Value&... payload) {
  GetAppMsgHub().Broadcast(-1, code, payload...);
}

// The object is the line or point that changed, or null when the change is not tied to a single
// one.
void AnnounceChange(int32_t kind, vrkObj_C* object) {
  SportDataChange_S change;
  change.kind = kind;
  change.object = object;
  Announce(kAppHubSportDataChanged, change);
}

}  // namespace

CImportWizard::CImportWizard(bool readLogStart, QWidget* parent)
    : QWizard(parent),
      m_welcome(new CImportWizardWelcomeView(this)),
      m_progress(new CDlgImportProgress(this)),
      m_selection(new CWizardSelLine(IDS_SELECT_TRACKS_TO_IMPORT, this)),
      m_readLogStart(readLogStart),
      m_save([] { return CSportDB::Instance().SaveAll(); }) {
  setWindowTitle(LangText(IDS_IMPORT_WIZARD_TITLE));
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::HaveFinishButtonOnEarlyPages, true);
  // Once the read has begun there is no way back to the welcome page but the read's failure.
  m_welcome->setCommitPage(true);
  setButtonText(QWizard::CommitButton, buttonText(QWizard::NextButton));
  setPage(kWelcomePage, m_welcome);
  setPage(kProgressPage, m_progress);
  setPage(kSelectionPage, m_selection);
  m_selection->Grid()->SetLineList(&m_lines);
  m_selection->Grid()->SetDefaultCheck(true);
  m_welcome->SetStartRead([this] { StartRead(); });
  connect(&m_reader, &ImportLogReader::Progress, m_progress, &CDlgImportProgress::SetProgress);
  m_readTimer.setInterval(kReadPollMs);
  connect(&m_readTimer, &QTimer::timeout, this, &CImportWizard::OnReadTimer);
  resize(640, 480);
}

CImportWizard::~CImportWizard() {
  // Cancelled, the worker ends its waits for the logger at once.
  m_reader.Cancel();
  // The worker holds pointers to m_lines and m_trackFile, so it must have ended before the file
  // name is read below and before these members are destroyed.
  m_reader.Wait();
  // A read nothing was imported from (cancelled, or no row finished) leaves no track file behind.
  if (!m_trackFile.IsEmpty()) CSportTrack::RemoveUnusedTrackFile(m_trackFile);
}

void CImportWizard::StartRead() {
  if (!m_readLogStart) {
    XMessageBoxParams params;
    params.countdown = 10;
    params.keyText = utWString_C(u"ImportWizardWelcomeView");
    params.keyNumber = 211;
    // Over the wizard, which stays in front: a box of the main window would open beside it.
    XMessageBox(this, LoadLangString(IDS_CONNECT_LOGGER_HINT).GetStr(),
                LoadLangString(IDS_CONNECTING_GPS).GetStr(),
                XMB::kOk | XMB::kIconInformation | XMB::kDontShow, &params);
  }
  // A failed read leads back to the welcome page and can be tried again; emptying the list first
  // keeps lines of the earlier try out of the new one.
  m_lines.RemoveAll();
  m_reader.Start(&m_lines, &m_trackFile);
  m_readTimer.start();
}

// Progress is delivered before the busy test, so the tick that finds the worker ended still passes
// on what it reported last. Cancellation is tested before the result, since a cancelled read must
// close the wizard whatever result it left.
void CImportWizard::OnReadTimer() {
  m_reader.DeliverProgress();
  if (m_reader.IsBusy()) return;
  m_readTimer.stop();
  m_reader.Wait();
  if (m_reader.IsCancelled()) {
    QWizard::reject();
  } else if (m_reader.Result() == 0) {
    // Set before next() enters the selection page, so the grid already has the welcome page's
    // sport type there.
    m_selection->Grid()->SetDefaultSportType(m_welcome->SportType());
    next();
  } else {
    // The worker has ended: its error is shown here, where nothing waits for the box.
    ShowDeviceError(this, m_reader.LoggerResult());
    back();
  }
}

// Removes the drift points of one track and marks the stops found with points of interest. A track
// without a line or a project is left as it is.
void CImportWizard::RemoveDrift(CSportTrack* track) {
  vrkLine_C* line = track->GetLine();
  vrkProject_C* project = track->GetTrackProject(false);
  if (!line || !project) return;
  WaitCursor wait;
  vrkType_C* stopType = nullptr;
  const SportStopPOIMaker makeStop = [&](vrkLine_C* owner, vrkWayPoint_C* point, const utWString_C& text,
                                         uint64_t) -> vrkPOI_C* {
    // The type is made at the first stop and reused for the later ones, so a track without stops
    // adds no type to the project.
    if (!stopType) stopType = CreateTypeDef(project, u"Stop", u"Stop", nullptr, nullptr, 9, false);
    vrkPOI_C* poi =
        CreatePOI(project, text.GetStr(), stopType, duPoint_C(), vrkWayPoint::GetCoordinate(point), nullptr, 0);
    if (poi && !AttachPOIAtWayPoint(project, text.GetStr(), stopType, owner, poi, point)) return nullptr;
    return poi;
  };
  utList_C<vrkPOI_C*> stops;
  RemoveDriftPoints(line, stops, makeStop);
  // The changes are announced after the whole edit, so listeners do not see a half-edited line:
  // first the line, then each new stop.
  AnnounceChange(SportDataChange_S::kLinePointsChanged, line);
  for (utListNode_S* pos = stops.GetHeadPosition(); pos;)
    AnnounceChange(SportDataChange_S::kPointAdded, utList_C<vrkPOI_C*>::GetNext(pos));
}

void CImportWizard::DropLinesNotImported(vrkProject_C* project, const std::set<vrkLine_C*>& imported) {
  if (!project) return;
  utList_C<vrkLine_C*> lines;
  // The lines are collected in a list of their own, and pos has moved on before a line is deleted,
  // so deleting does not disturb the walk.
  project->GetLines(lines, nullptr, true);
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    if (!imported.contains(line)) DeleteLine(line, true);
  }
}

// The order matters: all tracks are created first, then the lines left over are dropped, then
// drift and statistics are worked out, and the save comes last so that it covers everything.
// Without an active user it returns false before anything is created or saved.
bool CImportWizard::ImportCheckedLines() {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return false;
  const std::vector<CSportEquipment*> equipment = m_welcome->Equipment()->Checked();
  std::vector<CSportTrack*> created;
  std::set<vrkLine_C*> imported;
  m_everyRideImported = true;
  for (const SelLineRow_S& row : m_selection->Grid()->model()->Rows()) {
    // One row is enough to clear the flag: with three rows and one unticked, two rides are
    // imported and the flag ends false, which makes accept keep the log.
    m_everyRideImported = m_everyRideImported && row.line && row.checked;
    if (!row.line || !row.checked) continue;
    CSportTrack* track = user->CreateTrackFromLine(row.line, m_trackFile, row.sportType);
    if (!track) {
      m_everyRideImported = false;
      continue;
    }
    track->SetEquipment(equipment);
    created.push_back(track);
    imported.insert(row.line);
  }
  // All created tracks come from the one track file, so the first one's project serves for all.
  // With none created nothing is dropped here, and the destructor deals with the file.
  if (!created.empty()) DropLinesNotImported(created.front()->GetTrackProject(true), imported);
  for (CSportTrack* track : created) {
    if (m_selection->RemoveDriftPoints()) RemoveDrift(track);
    // Follows the drift removal, so that the figures are worked out from the points that remain.
    track->UpdateStatistics();
  }
  const int32_t result = m_save();
  // Sent whatever the save returned: the new tracks are already in the user's data in memory, and
  // the windows have to show them.
  Announce(kAppHubImportSaved, 0);
  AnnounceChange(SportDataChange_S::kChanged, nullptr);
  // With nothing new, the windows keep the activity the tree still selects.
  if (!created.empty()) Announce(kAppHubActivitySelected, created.back());
  return TellSaveResult(this, result);
}

// Adds up the points of all lines, so lines of 1200 and 800 points give 2000. A track file that
// cannot be opened counts as 0.
int32_t CImportWizard::ReadRecordCount() const {
  vrkProject_C* project = CSportTrack::OpenTrackFileProject(m_trackFile);
  if (!project) return 0;
  utList_C<vrkLine_C*> lines;
  project->GetLines(lines, nullptr, true);
  size_t count = 0;
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;)
    count += ReadTrackPoints(utList_C<vrkLine_C*>::GetNext(pos)).size();
  return static_cast<int32_t>(count);
}

// The question comes before the import because ImportCheckedLines deletes the unticked lines from
// the track file, and the count would then be too low. The answer is only remembered; the log is
// cleared after a good save with every row imported. The wizard closes in each case, also after a
// failed save.
void CImportWizard::accept() {
  const bool clearLog =
      m_selection->ClearLogAfterImport() &&
      AskDefaultNo(this, kCaption, FormatLangString(LoadLangString(IDS_CLEAR_READ_LOG_ASK).GetStr(), {ReadRecordCount()}));
  const bool saved = ImportCheckedLines();
  if (clearLog) {
    // The logger holds the only copy of a ride that did not become a stored activity.
    if (!saved)
      XMessageBox(this, LoadLangString(IDS_LOG_KEPT_UNSAVED).GetStr(), kCaption, XMB::kOk | XMB::kIconStop);
    else if (!m_everyRideImported)
      XMessageBox(this, LoadLangString(IDS_LOG_KEPT_NOT_IMPORTED).GetStr(), kCaption,
                  XMB::kOk | XMB::kIconInformation);
    else
      CGPSCmdObj::Instance().ClearDeviceLog();
  }
  QWizard::accept();
}

void CImportWizard::reject() {
  if (m_reader.IsBusy()) {
    // The worker stops at once; the read timer closes the wizard when it has ended, so that the
    // interface thread never waits for it.
    m_reader.Cancel();
    // This also replaces the timer's 500 ms interval, so the close follows the worker's end within
    // about 20 ms.
    m_readTimer.start(kCancelPollMs);
    return;
  }
  // No worker is running here, but a read may have ended with its tick still due; stopping the
  // timer keeps OnReadTimer from turning pages in a closed wizard.
  m_readTimer.stop();
  m_reader.Wait();
  QWizard::reject();
}
