/*
 * Paints the equipment icons in code on transparent pixmaps, anew at each call. State icons and
 * the alarm picture share DrawEnvelope, while the tree icons draw their own shapes. Many
 * coordinates end in .5 so that a one-pixel pen falls on pixel centres.
 */
#include "velorit/ui/equipment/EquipIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap Canvas(int size) {
  QPixmap pixmap(size, size);
  // A new QPixmap has undefined content, so it must be filled before painting.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// An envelope filling the width of a square of the size, with its flap.
void DrawEnvelope(QPainter& p, const QColor& colour, double size) {
  // For size 16 the body runs from 0.5 to 15.5 across and from 3.7 to 13.3 down, and the tip of
  // the flap lies at (8, 9.46).
  const QRectF body(0.5, size * 0.2 + 0.5, size - 1.0, size * 0.6);
  p.setPen(QPen(colour.darker(170), 1.0));
  p.setBrush(colour);
  p.drawRect(body);
  QPainterPath flap;
  flap.moveTo(body.topLeft());
  flap.lineTo(body.center().x(), body.top() + body.height() * 0.6);
  flap.lineTo(body.topRight());
  p.setBrush(Qt::NoBrush);
  p.drawPath(flap);
}

QColor StateColour(EquipIcon_E state) {
  switch (state) {
    case kEquipIconRed:
      return QColor(220, 40, 40);
    case kEquipIconOrange:
      return QColor(245, 150, 30);
    default:
      return QColor(170, 170, 170);
  }
}

}  // namespace

QIcon EquipStateIcon(EquipIcon_E state) {
  // The null icon leaves the grid's icon cell empty, so StateColour never gets this state from
  // here.
  if (state == kEquipIconNone) return QIcon();
  QPixmap pixmap = Canvas(16);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  DrawEnvelope(p, StateColour(state), 16);
  return QIcon(pixmap);
}

QIcon EquipTreeIcon(EquipTreeImage_E image) {
  QPixmap pixmap = Canvas(16);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (image == kTreeImageUser) {
    // The house behind, the person in front.
    p.setPen(QPen(QColor(120, 80, 40), 1));
    p.setBrush(QColor(230, 200, 150));
    p.drawPolygon(QPolygonF({QPointF(6, 1), QPointF(15, 7), QPointF(13.5, 7), QPointF(13.5, 14.5), QPointF(6, 14.5)}));
    p.setPen(QPen(QColor(30, 60, 130), 1));
    p.setBrush(QColor(70, 120, 210));
    p.drawEllipse(QRectF(2, 4, 5, 5));
    // Angles count in sixteenths of a degree, so this is the upper half of the ellipse. Its flat
    // side lies at y 14.5, level with the bottom of the house.
    p.drawChord(QRectF(0.5, 9, 8, 11), 0, 180 * 16);
  } else if (image == kTreeImageFolder) {
    p.setPen(QPen(QColor(160, 120, 20), 1));
    p.setBrush(QColor(250, 210, 90));
    p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5), QPointF(14.5, 13.5),
                             QPointF(1.5, 13.5)}));
  } else {
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(QColor(20, 100, 200), 2));
    p.drawLine(QPointF(4.5, 11.5), QPointF(10.5, 5.5));
    p.setBrush(QColor(20, 100, 200));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(12, 4), QPointF(12, 9), QPointF(7, 4)}));
  }
  return QIcon(pixmap);
}

QPixmap EquipAlarmPicture() {
  QPixmap pixmap = Canvas(32);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn at 28 on a canvas of 32, the envelope ends at 27.5 across and 22.9 down. That leaves
  // room for the badge, which covers its lower right corner and reaches 31.5 across.
  DrawEnvelope(p, QColor(250, 235, 180), 28);
  p.setPen(QPen(QColor(150, 20, 20), 1));
  p.setBrush(QColor(220, 40, 40));
  p.drawEllipse(QRectF(17.5, 15.5, 14, 14));
  p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(24.5, 18.5), QPointF(24.5, 23.5));
  // With the round cap a single point becomes a dot 2.2 wide, the lower part of the exclamation
  // mark on the badge's centre line.
  p.drawPoint(QPointF(24.5, 27));
  return pixmap;
}
