/*
 * Puts a frame between a child widget and its parent, then paints only the border strip that the
 * layout margins leave free.
 */
#include "velorit/ui/activity/CThinFrame.h"

#include <QPainter>
#include <QVBoxLayout>

bool CThinFrame::Attach(QWidget* child) {
  if (!child || !child->parentWidget() || m_child) return false;
  // The parent must be read before the child moves, because afterwards the child's parent is this
  // frame.
  setParent(child->parentWidget());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth);
  layout->setSpacing(0);
  child->setParent(this);
  layout->addWidget(child);
  setFocusProxy(child);
  m_child = child;
  child->show();
  show();
  return true;
}

void CThinFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect outer = rect();
  const QRegion ring =
      QRegion(outer).subtracted(outer.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth));
  painter.setClipRegion(ring);
  painter.fillRect(outer, palette().color(QPalette::Button));
  painter.setPen(palette().color(QPalette::Dark));
  // A one-pixel pen draws its right and bottom lines one pixel beyond the rectangle, so 1 is taken
  // off both sides to stay inside the widget.
  painter.drawRect(outer.adjusted(0, 0, -1, -1));
}
