/*
 * Shows the manager's current photo and lets the user step, rotate, remove and comment on it.
 * Buttons, strip clicks and hub messages lead to ShowPhoto, which sets the shared current photo
 * and then updates the widgets unless the show is deferred. The comment box has its own state: the
 * photo and path it was loaded for, a dirty flag and a timer. StoreTypedComment must run before
 * that state changes, or typed text would be lost or land in another photo.
 */
#include "wayfarn/ui/photos/CPhotoMgrDlg.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "wayfarn/ui/photos/CImgViewer.h"
#include "CPhoto.h"
#include "wayfarn/ui/photos/CPhotoListWnd.h"
#include "CPhotoManager.h"
#include "LangText.h"
#include "wayfarn/PhotoGridCells.h"
#include "wayfarn/ui/photos/PhotoIcon.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"

namespace {

constexpr int kStripHeight = 83;
constexpr int kButtonWidth = 40;

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

CPhotoMgrDlg::CPhotoMgrDlg(QWidget* parent) : CPhotoPageWnd(parent) {
  m_strip = new CPhotoListWnd(this);
  m_strip->setFixedHeight(kStripHeight);
  m_viewer = new CImgViewer(this);
  m_viewer->SetBackColor(Qt::black);
  m_mapContainer = new QTabWidget(this);
  m_mapContainer->setDocumentMode(true);
  m_commentCaption = new QLabel(this);
  m_comment = new QPlainTextEdit(this);
  m_comment->installEventFilter(this);
  m_previous = MakeButton("go-previous");
  m_next = MakeButton("go-next");
  m_name = new QLabel(this);
  m_time = new QLabel(this);
  for (QLabel* label : {m_name, m_time}) {
    label->setAlignment(Qt::AlignCenter);
    // An explicit minimum of 1 overrides the label's own hint, so a long file name cannot force
    // the column wider.
    label->setMinimumWidth(1);
  }
  m_rotateLeft = MakeButton("object-rotate-left");
  m_rotateRight = MakeButton("object-rotate-right");
  m_remove = MakeButton("edit-delete");

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(3);
  grid->addWidget(m_strip, 0, 0, 1, 2);
  grid->addWidget(m_viewer, 1, 0);
  auto* right = new QVBoxLayout;
  right->addWidget(m_mapContainer, 1);
  right->addWidget(m_commentCaption);
  right->addWidget(m_comment, 1);
  grid->addLayout(right, 1, 1, 2, 1);
  auto* bar = new QHBoxLayout;
  bar->addWidget(m_previous);
  bar->addWidget(m_next);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(m_name);
  texts->addWidget(m_time);
  bar->addLayout(texts, 1);
  bar->addWidget(m_rotateLeft);
  bar->addWidget(m_rotateRight);
  bar->addSpacing(12);
  bar->addWidget(m_remove);
  grid->addLayout(bar, 2, 0);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);

  m_commentTimer.setSingleShot(true);
  m_commentTimer.setInterval(kCommentDelayMs);
  connect(&m_commentTimer, &QTimer::timeout, this, &CPhotoMgrDlg::OnCommentTimer);
  // Every change restarts the single-shot timer, so the delay counts from the last keystroke. Code
  // that sets the text itself blocks this signal.
  connect(m_comment, &QPlainTextEdit::textChanged, this, [this] {
    m_commentDirty = true;
    m_commentTimer.start();
  });
  connect(m_strip, &CPhotoListWnd::clicked, this, &CPhotoMgrDlg::OnStripClicked);
  connect(m_previous, &QToolButton::clicked, this, [this] { Step(-1); });
  connect(m_next, &QToolButton::clicked, this, [this] { Step(1); });
  connect(m_rotateLeft, &QToolButton::clicked, this, [this] { Rotate(kRotateLeft); });
  connect(m_rotateRight, &QToolButton::clicked, this, [this] { Rotate(kRotateRight); });
  connect(m_remove, &QToolButton::clicked, this, [this] {
    // Calling an empty std::function would throw, so the button does nothing until SetRemovePhoto
    // has been called.
    if (m_removePhoto) m_removePhoto();
  });

  UpdateLocalizedTexts();
  UpdateButtons();
}

QToolButton* CPhotoMgrDlg::MakeButton(const char* icon) {
  auto* button = new QToolButton(this);
  button->setIcon(PhotoIcon(icon));
  button->setIconSize(QSize(20, 20));
  button->setMinimumWidth(kButtonWidth);
  return button;
}

void CPhotoMgrDlg::ShowPhoto(CPhoto* photo, bool force) {
  WaitCursor wait;
  // Comes first, while the box and m_commentPhoto still belong together; further down both are
  // replaced.
  StoreTypedComment();
  CPhotoManager::GetInstance().SetCurrentPhoto(photo);
  if (DeferShow(force)) return;
  m_viewer->Redraw();
  m_strip->Redraw();
  if (photo != nullptr) {
    m_name->setText(Q(photo->GetFileName()));
    m_time->setText(Q(PhotoDateTimeText(*photo)));
    const QString comment = Q(photo->GetComment());
    // Setting the same text again would reset the cursor and the undo history, for instance when
    // the photo on show is shown again.
    if (m_comment->toPlainText() != comment) {
      // Without the blocker the loaded text would count as typed: the dirty flag would be set and
      // the timer started.
      const QSignalBlocker blocker(m_comment);
      m_comment->setPlainText(comment);
    }
    m_commentPhoto = photo;
    m_commentPath = photo->GetSourcePath();
    m_commentDirty = false;
  }
  UpdateButtons();
}

void CPhotoMgrDlg::Refresh(bool force) {
  if (!DeferRefresh(force)) ShowPhoto(CurrentOrFirstPhoto(), false);
}

// Typed text is stored before the box is emptied. The thumbnails go as well, so the strip makes
// them anew for whatever photos come next.
void CPhotoMgrDlg::ClearView() {
  StoreTypedComment();
  m_name->clear();
  m_time->clear();
  {
    const QSignalBlocker blocker(m_comment);
    m_comment->clear();
  }
  m_commentPhoto = nullptr;
  m_commentPath.clear();
  m_commentDirty = false;
  m_viewer->Redraw();
  m_strip->ClearThumbnails();
  UpdateButtons();
}

void CPhotoMgrDlg::UpdateLocalizedTexts() {
  m_commentCaption->setText(LangText(IDS_COMMENTS));
  m_previous->setToolTip(LangText(IDS_PREVIOUS_PHOTO));
  m_next->setToolTip(LangText(IDS_NEXT_PHOTO));
  m_rotateLeft->setToolTip(LangText(IDS_ROTATE_LEFT));
  m_rotateRight->setToolTip(LangText(IDS_ROTATE_RIGHT));
  m_remove->setToolTip(LangText(IDS_REMOVE_PHOTO));
}

// Previous and next follow from Neighbour, so they are disabled at the ends of the list and when
// there is no current photo.
void CPhotoMgrDlg::UpdateButtons() {
  const CPhoto* current = CPhotoManager::GetInstance().GetCurrentPhoto();
  m_previous->setEnabled(Neighbour(current, -1) != nullptr);
  m_next->setEnabled(Neighbour(current, 1) != nullptr);
  for (QToolButton* button : {m_rotateLeft, m_rotateRight, m_remove}) button->setEnabled(current != nullptr);
}

CPhoto* CPhotoMgrDlg::Neighbour(const CPhoto* photo, int step) {
  if (photo == nullptr) return nullptr;
  const auto& photos = CPhotoManager::GetInstance().Photos();
  const auto found =
      std::find_if(photos.begin(), photos.end(), [photo](const auto& held) { return held.get() == photo; });
  if (found == photos.end()) return nullptr;
  // The sum is signed, so stepping -1 from index 0 gives -1 and is refused rather than wrapping
  // round. From index 5 a step of -2 gives 3.
  const long index = (found - photos.begin()) + step;
  if (index < 0 || index >= static_cast<long>(photos.size())) return nullptr;
  return photos[static_cast<size_t>(index)].get();
}

bool CPhotoMgrDlg::StoreTypedComment() {
  if (!m_commentDirty) return false;
  // Cleared before the checks, so text whose photo has gone is dropped here and not tried again.
  m_commentDirty = false;
  m_commentTimer.stop();
  // The pointer may outlive its photo. IsHeld compares addresses without reading the object, and
  // only then is the path read, which tells a new photo at a reused address from the old one.
  if (!IsHeld(m_commentPhoto) || m_commentPhoto->GetSourcePath() != m_commentPath) return false;
  const std::u16string text = m_comment->toPlainText().toStdU16String();
  // Text that was typed and then undone leaves the trip unmodified.
  if (text == m_commentPhoto->GetComment()) return false;
  m_commentPhoto->SetComment(text);
  TripMgr::Instance().SetDocumentModified(true);
  return true;
}

void CPhotoMgrDlg::OnCommentTimer() {
  // While a save or an export holds the trip the text waits for its end (m_pendingComment).
  if (PendingEdits::Frozen()) return;
  ApplyTypedComment();
}

void CPhotoMgrDlg::ApplyTypedComment() {
  CPhoto* photo = m_commentPhoto;
  // A true result also means that the photo is still held, so it can be read for the message
  // below. The other callers of StoreTypedComment mark the trip modified but send no edit message.
  if (!StoreTypedComment()) return;
  ObjectChangedMsg::Send(HubId(), {kTripObjectEdited, PhotoPlacemark(*photo), 0});
}

void CPhotoMgrDlg::OnStripClicked(int step) {
  StoreTypedComment();
  if (step != 0) Step(step);
}

void CPhotoMgrDlg::Step(int step) {
  CPhoto* target = Neighbour(CPhotoManager::GetInstance().GetCurrentPhoto(), step);
  if (target == nullptr) return;
  // The page shows the photo itself, because OnHub drops messages that carry the page's own hub
  // id; the message is for the other pages.
  ShowPhoto(target, false);
  PhotoPickedMsg::Send(HubId(), target);
}

void CPhotoMgrDlg::Rotate(int32_t code) {
  CPhoto* current = CPhotoManager::GetInstance().GetCurrentPhoto();
  if (current == nullptr) return;
  bool rotated = false;
  {
    WaitCursor wait;
    rotated = CPhotoManager::GetInstance().RotatePhoto(current, code);
  }
  if (!rotated) {
    AskUser(FormatLangString(LoadLangString(IDS_ERR_ROTATE_PHOTO).GetStr(), {current->GetFileName().c_str()}),
            XMB::kIconStop | XMB::kOk);
    return;
  }
  // A rotation keeps the source path, which is the cache key, so without this the strip would go
  // on drawing the unrotated thumbnail.
  m_strip->DropThumbnail(*current);
  Refresh(false);
  PhotosChangedMsg::Send(HubId(), kPhotoRotated);
}

void CPhotoMgrDlg::OnHubMessage(int32_t code, utHubParam_C param) {
  switch (code) {
    case kPrjHubProjectClosed:
      StoreTypedComment();
      return;
    case kHubTripChanged:
      // ClearView stores typed text and empties the box before Refresh picks a photo from the
      // changed trip.
      ClearView();
      Refresh(false);
      return;
    case kHubDistanceUnitChanged:
      // The page shows no option.
      return;
    case kHubPlaceMarkSelected: {
      vrkObj_C* object = PlaceMarkSelectedMsg::Read(param).object;
      CPhoto* current = CPhotoManager::GetInstance().GetCurrentPhoto();
      // Unlike the base handler, a null object shows the current photo again. The current photo's
      // own placemark does the same without a lookup, and an object that has no photo leaves the
      // page as it is.
      if (object == nullptr || (current != nullptr && static_cast<vrkObj_C*>(PhotoPlacemark(*current)) == object)) {
        ShowPhoto(current, false);
      } else if (CPhoto* photo = GetObjectPhotoFile(object)) {
        ShowPhoto(photo, false);
      }
      return;
    }
    default:
      CPhotoPageWnd::OnHubMessage(code, param);
      return;
  }
}

bool CPhotoMgrDlg::eventFilter(QObject* watched, QEvent* event) {
  // Losing the focus does not store the text at once: it starts the full delay again. The event
  // still goes on to the box.
  if (watched == m_comment && event->type() == QEvent::FocusOut && m_commentDirty) m_commentTimer.start();
  return CPhotoPageWnd::eventFilter(watched, event);
}
