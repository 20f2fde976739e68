/*
 * Paints the activity tree's icons in code, so no picture files are needed. ActivityTreeIcon
 * prepares a transparent 16 by 16 pixmap and passes its painter to the one drawing function that
 * the index selects.
 */
#include "velorit/ui/activity/ActivityTreeIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

void DrawUser(QPainter& p) {
  p.setPen(QPen(QColor(40, 60, 120), 1));
  p.setBrush(QColor(60, 110, 200));
  p.drawEllipse(QRectF(5, 1, 6, 6));
  // Qt counts angles in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse. Its
  // box runs from y 8 to 22, and that half ends at 15, inside the icon.
  p.drawChord(QRectF(2, 8, 12, 14), 0, 180 * 16);
}

void DrawFolder(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 20), 1));
  p.setBrush(QColor(240, 200, 80));
  p.drawRect(QRectF(1.5, 4.5, 13, 9));
  p.drawRect(QRectF(1.5, 2.5, 5, 2));
}

// Two wheels and a frame.
void DrawActivity(QPainter& p) {
  p.setPen(QPen(QColor(30, 120, 40), 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(0.8, 7.8, 6, 6));
  p.drawEllipse(QRectF(9.2, 7.8, 6, 6));
  p.drawPolyline(QPolygonF({QPointF(3.8, 10.8), QPointF(6.5, 5.5), QPointF(11, 5.5), QPointF(12.2, 10.8)}));
  p.drawLine(QPointF(6.5, 5.5), QPointF(8, 10.8));
  p.drawLine(QPointF(8, 10.8), QPointF(11, 5.5));
}

}  // namespace

QIcon ActivityTreeIcon(int index) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (index == kActivityRootIcon) {
    DrawUser(p);
  } else if (index == kActivityFolderIcon) {
    DrawFolder(p);
  } else {
    DrawActivity(p);
  }
  return QIcon(pixmap);
}
