/*
 * Delays the redrawing of a page until it can be seen. A subclass passes each activity to
 * TakeTrack, which either lets it draw now or sets m_pending; show, focus and paint events then
 * lead through CatchUp to Refresh.
 */
#include "velorit/ui/activity/dialogs/CActivityWorkDlg.h"

#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/VeloritHubCodes.h"

CActivityWorkDlg::CActivityWorkDlg(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

CActivityWorkDlg::~CActivityWorkDlg() {
  // Zero means Listen was never called.
  if (m_listener) GetAppMsgHub().Unregister(m_listener);
}

void CActivityWorkDlg::Listen() { m_listener = GetAppMsgHub().Register(&CActivityWorkDlg::OnHubMessage, this); }

void CActivityWorkDlg::CatchUpActivity(CSportTrack* track) {
  if (track) OnHub(kAppHubActivitySelected, utHubParam_C::Of(kAppHubActivitySelected, track));
}

void CActivityWorkDlg::SetOwnerPage(CTabPageWnds* container, int index) {
  m_owner = container;
  m_pageIndex = index;
}

bool CActivityWorkDlg::IsActivePage() const { return m_owner && m_owner->currentIndex() == m_pageIndex; }

bool CActivityWorkDlg::TakeTrack(CSportTrack* track, bool force) {
  m_track = track;
  // Without an owner there is no page to be hidden behind, so drawing goes ahead.
  if (force || !m_owner || IsActivePage()) return true;
  m_pending = true;
  // Requests a paint, whose event runs CatchUp once the page is visible.
  update();
  return false;
}

void CActivityWorkDlg::CatchUp() {
  if (!m_pending || (m_owner && !IsActivePage())) return;
  // Cleared before Refresh, so an event raised during the refresh does not start another.
  m_pending = false;
  Refresh();
}

void CActivityWorkDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  CatchUp();
}

void CActivityWorkDlg::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  CatchUp();
}

void CActivityWorkDlg::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  CatchUp();
}

int32_t CActivityWorkDlg::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self) {
  auto* dialog = static_cast<CActivityWorkDlg*>(self);
  if (sender != dialog->m_listener) dialog->OnHub(code, param);
  return 0;
}
