/*
 * Gives the photo pages their shared link to the message hub, the tab that hosts them and the
 * photo manager. A hub message enters at OnHub, passes the sender check and reaches the virtual
 * OnHubMessage, which calls the page's own Refresh or ShowPhoto. Work put off is remembered in two
 * pending flags, and CatchUp does it with force when the tab becomes current or the page gets the
 * focus.
 */
#include "wayfarn/ui/photos/CPhotoPageWnd.h"

#include <QApplication>
#include <QTabWidget>
#include <algorithm>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "DeleteQuestion.h"
#include "wayfarn/PhotoGridCells.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"
#include "utMsgHub.h"
#include "utProgramHubs.h"

CPhotoPageWnd::CPhotoPageWnd(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // The hub is given a raw pointer to the page, so the destructor must unregister it before the
  // object is gone.
  m_hubId = GetPrjMsgHub().Register(&CPhotoPageWnd::OnHub, this);
}

CPhotoPageWnd::~CPhotoPageWnd() { GetPrjMsgHub().Unregister(m_hubId); }

void CPhotoPageWnd::SetHost(QTabWidget* tabBar, int tabIndex) {
  // Cuts the link to the former tab bar; otherwise its tab switches would still trigger CatchUp
  // whenever the index matched. A null bar just detaches the page.
  if (m_hostBar != nullptr) disconnect(m_hostBar, nullptr, this, nullptr);
  m_hostBar = tabBar;
  m_hostIndex = tabIndex;
  if (m_hostBar == nullptr) return;
  // A tab switch need not move the focus: the page catches up when its tab becomes current.
  connect(m_hostBar, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == m_hostIndex) CatchUp();
  });
}

bool CPhotoPageWnd::IsPageActive() const {
  // A page without a host counts as inactive.
  return m_hostBar != nullptr && m_hostBar->currentIndex() == m_hostIndex;
}

CPhoto* CPhotoPageWnd::PhotoOfSelection(utHubParam_C param) {
  vrkObj_C* object = PlaceMarkSelectedMsg::Read(param).object;
  if (object == nullptr) return nullptr;
  CPhoto* current = CPhotoManager::GetInstance().GetCurrentPhoto();
  // The current photo stays when its own placemark is selected; another page may have made it
  // current already, and this page shows it too.
  if (current != nullptr && static_cast<vrkObj_C*>(PhotoPlacemark(*current)) == object) return current;
  return GetObjectPhotoFile(object);
}

// Safe to call with a pointer to a deleted photo, since only addresses are compared.
bool CPhotoPageWnd::IsHeld(const CPhoto* photo) {
  if (photo == nullptr) return false;
  const auto& photos = CPhotoManager::GetInstance().Photos();
  return std::any_of(photos.begin(), photos.end(), [photo](const auto& held) { return held.get() == photo; });
}

// The first photo is merely returned as a fallback; the manager's current photo changes only once
// a caller shows it.
CPhoto* CPhotoPageWnd::CurrentOrFirstPhoto() {
  CPhotoManager& manager = CPhotoManager::GetInstance();
  if (CPhoto* current = manager.GetCurrentPhoto()) return current;
  const auto& photos = manager.Photos();
  return photos.empty() ? nullptr : photos.front().get();
}

void CPhotoPageWnd::CatchUp() {
  // The refill goes first, so that the photo is then shown in up-to-date content. The show flag is
  // read only after Refresh, which may itself have shown a photo.
  if (m_pendingRefresh) Refresh(true);
  if (m_pendingShow) ShowCurrent(true);
}

void CPhotoPageWnd::ShowCurrent(bool force) { ShowPhoto(CPhotoManager::GetInstance().GetCurrentPhoto(), force); }

int CPhotoPageWnd::AskUser(const utWString_C& text, uint32_t style) const {
  if (m_ask) return m_ask(text, style);
  // The mask strips the check box bits, leaving a plain button id that callers can compare with
  // values such as XMB::kIdYes.
  return static_cast<int>(XMessageBox(window(), text.GetStr(), kWayfarnAppName, style) & ~XMB::kCheckBoxMask);
}

bool CPhotoPageWnd::AskDeleteNamed(const std::vector<utWString_C>& names) const {
  const utWString_C question = DeleteQuestionText(IDS_DELETE_SELECTION, names);
  // A set m_ask answers in place of the message box; any reply but Yes counts as a refusal.
  if (m_ask) return m_ask(question, XMB::kIconQuestion | XMB::kYesNo | XMB::kDefaultButton2) == XMB::kIdYes;
  return AskDefaultNo(window(), kWayfarnAppName, question);
}

void CPhotoPageWnd::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  CatchUp();
}

void CPhotoPageWnd::OnHubMessage(int32_t code, utHubParam_C param) {
  switch (code) {
    case kHubTripChanged:
    case kHubPhotosChanged:
    case kPrjHubObjectChanged:
    case kHubDistanceUnitChanged:
    case kHubTimeZoneChanged:
      Refresh(false);
      return;
    case kHubPhotoPicked:
      ShowPhoto(PhotoPickedMsg::Read(param), false);
      return;
    case kHubPlaceMarkSelected:
      // A selection that leads to no photo leaves the page unchanged, whereas a picked message is
      // passed on even when its photo is null.
      if (CPhoto* photo = PhotoOfSelection(param)) ShowPhoto(photo, false);
      return;
    default:
      return;
  }
}

int32_t CPhotoPageWnd::OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user) {
  auto* page = static_cast<CPhotoPageWnd*>(user);
  // A page ignores its own messages, so a sender must update itself, and showing a photo cannot
  // echo back to it.
  if (sender != page->m_hubId) page->OnHubMessage(code, param);
  return 0;
}
