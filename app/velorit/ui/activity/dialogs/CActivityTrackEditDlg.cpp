/*
 * Runs a modal editor on one activity and sees that the edit begun on it is ended once. Open backs
 * the activity up, builds the dialog and waits in exec; accept ends the edit with the changes
 * kept, while reject and the destructor share Discard to undo them. Each way out first ends the
 * edit and then broadcasts the change, so other views read settled data. m_editing records that an
 * edit is still open, and m_listener is both the hub registration and the sender id of the
 * dialog's own broadcasts.
 */
#include "velorit/ui/activity/dialogs/CActivityTrackEditDlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "velorit/ui/activity/dialogs/ActivityMapTab.h"
#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/ui/areamap/CMainAreaMapWnd.h"
#include "CPDlgThread.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "SavedWindowPlace.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritStrings.h"
#include "XMessageBox.h"
#include "utLangString.h"
#include "vrkObj.h"

CActivityTrackEditDlg::CActivityTrackEditDlg(CSportTrack* track, QWidget* parent)
    : QDialog(parent),
      m_edited(track),
      m_editing(track != nullptr),
      m_map(std::make_unique<ActivityMapTab>(this,
                                             [](CGoogleMapHtmlCtrl& map) {
                                               map.SetSyncZoom(true);
                                               map.SetEnableEditMap(false);
                                               map.SetListenTrackCommands(true);
                                               map.SetEnableEarthView(false);
                                             })),
      m_areaContainer(new CTabPageWnds(this)),
      m_areaMap(new CMainAreaMapWnd(false, m_areaContainer)) {
  setWindowTitle(QStringLiteral("Map Editor"));
  setSizeGripEnabled(false);
  resize(1000, 640);
  // The container holds this single page, so a tab strip would offer nothing to choose.
  m_areaContainer->SetStripVisible(false);
  m_areaContainer->addTab(m_areaMap, QStringLiteral("Map Editor"));
  auto* maps = new QHBoxLayout;
  maps->addWidget(m_map->Container(), 1);
  maps->addWidget(m_areaContainer, 1);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(LangText(IDS_OK));
  buttons->button(QDialogButtonBox::Cancel)->setText(LangText(IDS_CANCEL));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(maps, 1);
  layout->addWidget(line);
  layout->addWidget(buttons);

  m_place = std::make_unique<SavedWindowPlace>(this, u"CActivityTrackEditDlg");
  m_map->Rebuild(false, nullptr);
  ShowTrack(m_edited);
  // Registering comes last because a selection message leads to ShowTrack, which needs both maps
  // in place.
  m_listener = GetAppMsgHub().Register(&CActivityTrackEditDlg::OnHubMessage, this);
}

CActivityTrackEditDlg::~CActivityTrackEditDlg() {
  // A program that quits with the editor open (a signal, a logout) ends it without OK or Cancel:
  // the edits were never confirmed, so they are undone as Cancel does.
  if (m_editing) Discard();
  // Follows Discard, whose broadcast still names m_listener as its sender.
  GetAppMsgHub().Unregister(m_listener);
}

void CActivityTrackEditDlg::Open(CSportTrack* track, QWidget* parent) {
  if (!track) return;
  // The copy grows with the track file; the editor is built once it is whole, so that no event the
  // progress window handles meets a half-built editor.
  const FileReplaceResult backup =
      track->BeginEdit(CPDlgThread::StoreRun(LoadLangString(IDS_PREPARING_MAP_EDITOR).GetStr()));
  if (!backup) {
    const utWString_C text = FormatLangString(LoadLangString(IDS_MAP_EDITOR_NO_BACKUP).GetStr(),
                                              {track->GetTrackName(), track->GetTrackFile(),
                                               track->BeginEditFailure(backup)});
    XMessageBox(parent, text.GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop);
    return;
  }
  // The editor lives on the stack for the length of exec. After OK or Cancel its destructor finds
  // m_editing false, so it just unregisters.
  CActivityTrackEditDlg editor(track, parent);
  editor.exec();
}

void CActivityTrackEditDlg::ShowTrack(CSportTrack* track) {
  m_shown = track;
  m_map->Show(track);
  m_areaMap->SetTrack(track, false);
}

void CActivityTrackEditDlg::EndEdit(bool keep) {
  // A repeated call returns here, so the first keep value stands. The flag is cleared before the
  // track is called, which also stops a nested call from ending the edit twice.
  if (!m_editing) return;
  m_editing = false;
  m_edited->EndEdit(keep);
}

void CActivityTrackEditDlg::Broadcast(int32_t kind, CSportTrack* track) {
  SportDataChange_S change;
  change.kind = kind;
  // A removal names the activity, as its line is already gone; other kinds carry the line. GetLine
  // is read at this point, after EndEdit, so receivers get the line as it stands once the edit is
  // over.
  if (kind == SportDataChange_S::kActivityRemoved)
    change.activity = track;
  else
    change.object = track->GetLine();
  GetAppMsgHub().Broadcast(m_listener, kAppHubSportDataChanged, change);
}

void CActivityTrackEditDlg::accept() {
  if (m_edited) {
    if (m_edited->GetLine()) {
      EndEdit(true);
      Broadcast(SportDataChange_S::kChanged, m_edited);
    } else {
      // The user removed the activity's line in the editor.
      EndEdit(true);
      // The mark is set before the broadcast, so a receiver that looks at the activity finds it
      // already deleted.
      m_edited->MarkDeleted();
      Broadcast(SportDataChange_S::kActivityRemoved, m_edited);
    }
    StoreConfirmedEdit(this);
  }
  QDialog::accept();
}

void CActivityTrackEditDlg::reject() {
  // Esc and the window's close button arrive here too, since QDialog turns both into reject.
  Discard();
  QDialog::reject();
}

void CActivityTrackEditDlg::Discard() {
  if (!m_edited) return;
  // The undo must precede the broadcast; otherwise views would redraw from the edits being thrown
  // away.
  EndEdit(false);
  Broadcast(SportDataChange_S::kChanged, m_edited);
}

int32_t CActivityTrackEditDlg::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self) {
  auto* dialog = static_cast<CActivityTrackEditDlg*>(self);
  if (sender == dialog->m_listener || code != kAppHubActivitySelected) return 0;
  auto* track = param.Read(kAppHubActivitySelected);
  // Selecting the activity already on show would redraw both maps for nothing.
  if (track != dialog->m_shown) dialog->ShowTrack(track);
  return 0;
}
