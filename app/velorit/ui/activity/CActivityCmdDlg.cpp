/*
 * Carries out the commands behind four links: merge activities, remove one, edit its properties
 * and remove its drift points. The hub's selection message sets the current activity, on which the
 * last three work; merging lets the user choose from all activities the active user's query
 * returns. Removing an activity or its drift points changes the data and broadcasts the change, so
 * that the tree and the calendar can follow. The order differs: a removed activity is announced
 * before the store, corrected points after it, because a failed store can invalidate the line that
 * the message carries.
 */
#include "velorit/ui/activity/CActivityCmdDlg.h"

#include <QPainter>
#include <QVBoxLayout>

#include <vector>

#include "velorit/ui/activity/ActivityDialogHooks.h"
#include "velorit/ActivityPageStrings.h"
#include "CPNHyperLinkButton.h"
#include "velorit/ui/dialogs/CSelectTrackDlg.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "DeleteQuestion.h"
#include "LangText.h"
#include "velorit/ui/frame/PageTable.h"
#include "velorit/ProfileStrings.h"
#include "SportDriftRemoval.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritStrings.h"
#include "WaitCursor.h"
#include "XMessageBox.h"
#include "velorit/ui/commands/trackCmdObj.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkTypeDef.h"
#include "vrkWayPointOps.h"

namespace {

constexpr uint8_t kPlaceMarkKind = 9;

// The project's root type of place marks, made when it has none.
vrkType_C* PlaceMarkType(vrkProject_C* project) {
  utList_C<vrkType_C*> types;
  project->GetChildTypes(types, nullptr);
  for (utListNode_S* pos = types.GetHeadPosition(); pos;) {
    vrkType_C* type = utList_C<vrkType_C*>::GetNext(pos);
    // The first root type of this kind is taken, whatever its name.
    if (type->GetObjectKind() == kPlaceMarkKind) return type;
  }
  // Made with the kind that the loop looks for, so that later stops can share this type instead of
  // adding another.
  return CreateTypeDef(project, u"Place Mark", u"Place Mark", nullptr, nullptr, kPlaceMarkKind, true);
}

// A stop's place mark at its way point, linked to the line in the track's project.
vrkPOI_C* MakeStopMarker(vrkProject_C* project, vrkLine_C* line, vrkWayPoint_C* waypoint,
                         const utWString_C& text) {
  // A track without a project gets no type and therefore no marker; the result is null.
  vrkType_C* type = project ? PlaceMarkType(project) : nullptr;
  if (!type) return nullptr;
  vrkPOI_C* poi =
      CreatePOI(project, text.GetStr(), type, duPoint_C(), vrkWayPoint::GetCoordinate(waypoint), nullptr, 0);
  if (poi && !AttachPOIAtWayPoint(project, text.GetStr(), type, line, poi, waypoint)) return nullptr;
  return poi;
}

void BroadcastChange(int32_t sender, int32_t kind, vrkObj_C* object, CSportTrack* activity) {
  SportDataChange_S change;
  change.kind = kind;
  change.object = object;
  // A removed activity is sent without an object, so its id is 0 and listeners must go by the
  // activity pointer.
  change.id = object ? object->GetID() : 0;
  change.activity = activity;
  GetAppMsgHub().Broadcast(sender, kAppHubSportDataChanged, change);
}

}  // namespace

CActivityCmdDlg::CActivityCmdDlg(QWidget* parent)
    : QWidget(parent),
      m_merge(new CPNHyperLinkButton(this)),
      m_remove(new CPNHyperLinkButton(this)),
      m_edit(new CPNHyperLinkButton(this)),
      m_drift(new CPNHyperLinkButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(6, 4, 6, 4);
  for (CPNHyperLinkButton* link : {m_merge, m_remove, m_edit, m_drift}) layout->addWidget(link);
  layout->addStretch();
  connect(m_merge, &QPushButton::clicked, this, &CActivityCmdDlg::OnMergeTracks);
  connect(m_remove, &QPushButton::clicked, this, &CActivityCmdDlg::OnRemoveTrack);
  connect(m_edit, &QPushButton::clicked, this, &CActivityCmdDlg::OnEditTrack);
  connect(m_drift, &QPushButton::clicked, this, &CActivityCmdDlg::OnRemoveDriftPoints);
  ReloadTexts();
  // No activity is known yet, so Remove and Edit start disabled until the first selection message.
  UpdateButtons();
  // Registered last, when the links that a message handler touches exist.
  m_listener = GetAppMsgHub().Register(&CActivityCmdDlg::OnHubMessage, this);
}

CActivityCmdDlg::~CActivityCmdDlg() { GetAppMsgHub().Unregister(m_listener); }

void CActivityCmdDlg::ReloadTexts() {
  m_merge->setText(LangText(IDS_MERGE_TRACKS));
  m_remove->setText(LangText(IDS_REMOVE_TRACK));
  m_edit->setText(LangText(IDS_EDIT_TRACK_PROPERTIES));
  m_drift->setText(LangText(IDS_REMOVE_DRIFT_POINTS));
}

void CActivityCmdDlg::UpdateButtons() {
  // Merging needs no current activity, and OnRemoveDriftPoints checks for one itself, so those two
  // links are not switched here.
  m_remove->setEnabled(m_track != nullptr);
  m_edit->setEnabled(m_track != nullptr);
}

void CActivityCmdDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

void CActivityCmdDlg::OnMergeTracks() {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return;
  utList_C<CSportTrack*> list;
  user->QueryTracks(CSportTrackFilter(), list, false);
  // With fewer than two activities there is nothing to merge, and the dialog does not open.
  if (list.GetCount() < 2) return;
  std::vector<CSportTrack*> tracks;
  for (utListNode_S* pos = list.GetHeadPosition(); pos;)
    tracks.push_back(utList_C<CSportTrack*>::GetNext(pos));
  // The dialog is given the address of the local vector, so the vector must outlive it; declared
  // earlier, it is destroyed later.
  CSelectTrackDlg dialog(&tracks, false, this);
  dialog.SetMergeMode(true);
  dialog.SetPromptId(IDS_SELECT_TRACKS_TO_MERGE);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::vector<CSportTrack*> checked = dialog.CheckedTracks();
  // Stays false when fewer than two activities were checked, when the merge returns no result and
  // when its status is not 1, so all three cases end in the same message.
  bool merged = false;
  if (checked.size() > 1) {
    const cmdResult_S* result = trackCmdObj_C::Instance().MergeTrack(dialog.GetMergedName(), checked);
    merged = result && result->status == 1;
  }
  if (!merged) {
    XMessageBox(this, LoadLangString(IDS_MERGE_TRACKS_FAILED).GetStr(), u"Velorit",
                XMB::kOk | XMB::kIconStop);
    return;
  }
  StoreConfirmedEdit(this);
}

void CActivityCmdDlg::OnRemoveTrack() {
  if (!m_track) return;
  // The local copy keeps the command on the activity named in the question, even if a selection
  // message changes m_track meanwhile.
  CSportTrack* track = m_track;
  if (!AskToDelete(this, u"Velorit", IDS_DELETE_TRACK_ASK, {track->GetTrackName()})) return;
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  // Even after a yes, an activity that does not belong to the active user is left alone.
  if (!user || track->GetOwnerID() != user->GetID()) return;
  {
    // The block ends the wait cursor before the listeners run and the change is stored.
    const WaitCursor wait;
    track->MarkDeleted();
  }
  // m_track still points to the removed activity here. The tree answers this message by dropping
  // the item and broadcasting its new selection, which replaces m_track, with null if nothing is
  // left to select.
  BroadcastChange(m_listener, SportDataChange_S::kActivityRemoved, nullptr, track);
  StoreConfirmedEdit(this);
}

void CActivityCmdDlg::OnEditTrack() {
  RunActivityDialog(ActivityDialogHooks().editProperties, m_track, window());
}

bool CActivityCmdDlg::UsesRacingDriftMethod(int activePageId, int32_t sportType) {
  return activePageId == kPageLapAnalysis || sportType == CSportObj::kCarRacing ||
         sportType == CSportObj::kMotorCycling;
}

void CActivityCmdDlg::OnRemoveDriftPoints() {
  if (!m_track) return;
  CSportTrack* track = m_track;
  vrkLine_C* line = track->GetLine();
  // Without a line the points could not be read; the user is told the reason and nothing is
  // changed.
  if (!line) {
    const utWString_C reason = track->PointsUnreadableReason();
    const QString text = LangText(IDS_DRIFT_NOT_REMOVED, {track->GetTrackName(), reason});
    XMessageBox(this, reinterpret_cast<const char16_t*>(text.utf16()), u"Velorit", XMB::kOk | XMB::kIconStop);
    return;
  }
  utList_C<vrkPOI_C*> stops;
  int32_t corrected = 0;
  {
    const WaitCursor wait;
    // Without a page function the page is -1, for none, and the sport type decides.
    const int page = m_activePage ? m_activePage() : -1;
    if (UsesRacingDriftMethod(page, track->GetSportType())) {
      // This method takes no list of stops, so the list stays empty and no place marks are
      // announced at the end.
      corrected = RemoveIdlePoints(line);
    } else {
      vrkProject_C* project = track->GetTrackProject(false);
      // The removal calls back with a way point and a text to get a stop's place mark. The lambda
      // supplies the project, which the removal itself is not given.
      corrected = RemoveDriftPoints(
          line, stops, [project](vrkLine_C* l, vrkWayPoint_C* w, const utWString_C& text, uint64_t) {
            return MakeStopMarker(project, l, w, text);
          });
    }
    // Both methods change the points, so the statistics are computed anew before the activity is
    // stored.
    track->UpdateStatistics();
  }
  // A track file that lost the removal is opened again and shown anew; the line goes with it.
  if (!StoreConfirmedEdit(this) && CSportTrack::HasLostTrackFiles()) return;
  // Also reached when the store failed but no track file was lost: the line and the place marks
  // still exist then and can be broadcast below.
  const QString text = QStringLiteral("%1 drift points corrected").arg(corrected);
  XMessageBox(this, reinterpret_cast<const char16_t*>(text.utf16()), u"Velorit", XMB::kOk);
  // The line goes first, then one message for each place mark. The calendar refreshes on each of
  // them, while the tree ignores both kinds and keeps its items.
  BroadcastChange(-1, SportDataChange_S::kLinePointsChanged, line, track);
  for (utListNode_S* pos = stops.GetHeadPosition(); pos;)
    BroadcastChange(-1, SportDataChange_S::kPointAdded, utList_C<vrkPOI_C*>::GetNext(pos), track);
}

int32_t CActivityCmdDlg::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self) {
  auto* panel = static_cast<CActivityCmdDlg*>(self);
  if (sender == panel->m_listener) return 0;
  if (code == kAppHubActivitySelected) {
    // Null is a normal value here: the tree sends it when a folder or nothing is selected.
    panel->m_track = param.Read(kAppHubActivitySelected);
    panel->UpdateButtons();
  } else if (code == kAppHubLanguageChanged) {
    panel->ReloadTexts();
  }
  return 0;
}
