/*
 * Keeps the page windows stacked over one pane and remembers the one in view. A page is first
 * handed over hidden, then shown by its pointer. A resize of the pane reaches the shown page
 * alone; a hidden one takes the new size when it is next shown.
 */
#include "velorit/ui/widgets/CChildView.h"

#include <QPainter>
#include <QResizeEvent>

CChildView::CChildView(QWidget* parent) : QWidget(parent) {
  // Qt does not erase the background of an opaque widget, so paintEvent has to fill the whole
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void CChildView::AddPageWindow(QWidget* window) {
  window->setParent(this);
  // A page covers the caption strip under it, also where its own controls paint nothing.
  window->setAutoFillBackground(true);
  window->setGeometry(rect());
  window->hide();
}

void CChildView::ShowPageWindow(QWidget* window) {
  // The window already in view is not hidden first, since hiding it would take the focus from its
  // controls.
  if (m_shown && m_shown != window) m_shown->hide();
  m_shown = window;
  if (!window) return;
  window->setGeometry(rect());
  window->show();
  window->raise();
}

void CChildView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const int captionHeight = fontMetrics().height() + 6;
  const QRect strip = rect().adjusted(1, 1, -1, 0);
  painter.fillRect(QRect(strip.left(), strip.top(), strip.width(), captionHeight), palette().mid());
  painter.drawText(QRect(strip.left() + 4, strip.top(), strip.width() - 8, captionHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Diagrams"));
}

void CChildView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_shown) m_shown->setGeometry(rect());
}
