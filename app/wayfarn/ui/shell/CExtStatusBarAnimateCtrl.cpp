/*
 * Draws a small looping picture of an arrow moving towards a line. A timer steps the frame number
 * and ShowFrame paints a new pixmap for it; Stop goes back to frame 0.
 */
#include "wayfarn/ui/shell/CExtStatusBarAnimateCtrl.h"

#include <QPainter>
#include <QPixmap>

CExtStatusBarAnimateCtrl::CExtStatusBarAnimateCtrl(QWidget* parent) : QLabel(parent) {
  setFixedSize(kSize, kSize);
  setAttribute(Qt::WA_TranslucentBackground);
  m_timer.setInterval(120);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    // Eight frames at 120 ms make one drop last 960 ms; frame 7 is followed by 0.
    m_frame = (m_frame + 1) % kFrames;
    ShowFrame();
  });
  ShowFrame();
}

void CExtStatusBarAnimateCtrl::Play() { m_timer.start(); }

void CExtStatusBarAnimateCtrl::Stop() {
  m_timer.stop();
  m_frame = 0;
  ShowFrame();
}

void CExtStatusBarAnimateCtrl::ShowFrame() {
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(QPalette::WindowText);
  painter.setPen(QPen(ink, 1.5));
  painter.drawLine(2, 14, 14, 14);
  // At frame 4 the shaft spans 4 to 9 and the tip reaches 14, the height of the tray line.
  const int top = m_frame;  // the arrow drops a pixel per frame
  painter.setBrush(QColor(40, 120, 200));
  painter.setPen(Qt::NoPen);
  painter.drawRect(QRectF(6, top, 4, 5));
  const QPointF head[] = {{3, top + 5.0}, {13, top + 5.0}, {8, top + 10.0}};
  painter.drawPolygon(head, 3);
  painter.end();
  setPixmap(picture);
}
