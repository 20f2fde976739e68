/*
 * Wraps a child widget in a painted border: the layout margins keep the child off the outer
 * kBorder pixels, and paintEvent fills just those.
 */
#include "wayfarn/ui/shell/CThinFrame.h"

#include <QFocusEvent>
#include <QPainter>
#include <QVBoxLayout>

CThinFrame::CThinFrame(QWidget* parent) : QFrame(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  layout->setSpacing(0);
  setFocusPolicy(Qt::StrongFocus);
}

CThinFrame* CThinFrame::Attach(QWidget* child) {
  auto* frame = new CThinFrame(child->parentWidget());
  frame->setObjectName(child->objectName());
  // Adding to the layout makes the frame the child's parent, so the old parent had to be read
  // before this.
  frame->layout()->addWidget(child);
  // A change of parent hides a widget, so it is shown again.
  child->show();
  return frame;
}

void CThinFrame::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect all = rect();
  const QRect client = all.adjusted(kBorder, kBorder, -kBorder, -kBorder);
  const QColor face = palette().color(QPalette::Button);
  painter.fillRect(QRect(all.left(), all.top(), all.width(), kBorder), face);
  // In a frame 100 pixels high the client area covers rows 2 to 97, so this strip covers rows 98
  // and 99.
  painter.fillRect(QRect(all.left(), client.bottom() + 1, all.width(), kBorder), face);
  painter.fillRect(QRect(all.left(), client.top(), kBorder, client.height()), face);
  painter.fillRect(QRect(client.right() + 1, client.top(), kBorder, client.height()), face);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(all.adjusted(0, 0, -1, -1));
}

void CThinFrame::focusInEvent(QFocusEvent* event) {
  QLayoutItem* item = layout()->itemAt(0);
  if (item && item->widget()) {
    item->widget()->setFocus(event->reason());
    return;
  }
  QFrame::focusInEvent(event);
}
