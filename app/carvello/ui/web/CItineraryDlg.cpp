#include "carvello/ui/web/CItineraryDlg.h"

#include <QTimer>
#include <QVBoxLayout>

#include "carvello/ui/web/CItineraryWebWnd.h"

CItineraryDlg::CItineraryDlg(QWidget* parent)
    : QWidget(parent), m_view(std::make_unique<CItineraryWebWnd>()) {
  setObjectName(QStringLiteral("itineraryDlg"));
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

CItineraryDlg::~CItineraryDlg() {
  delete m_view->GetControl();
  m_view.reset();
}

void CItineraryDlg::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  m_view->RefreshIfPending();
}

void CItineraryDlg::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  m_view->RefreshIfPending();
}

// The engine window is made when the tab first shows; until then the view follows the hub and
// keeps the route to show. The engine window covers the whole dialog, so the dialog itself is
// seldom painted: a pending page is also written once the dialog is on screen.
void CItineraryDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!m_view->GetControl())
    if (QWidget* control = m_view->Create(1, this)) layout()->addWidget(control);
  QTimer::singleShot(0, this, [this] { m_view->RefreshIfPending(); });
}
