/*
 * Paints the planner's pictures with QPainter at run time. Each picture goes through Drawn, which
 * hands a painter on a transparent pixmap to the shape helpers, and PrjTreeImages collects the
 * results of Image into one strip kept for the rest of the run. The plan sheet scales to the size
 * asked for, while pin, route and badge use fixed coordinates of a 16-pixel canvas. QPixmap needs
 * a running QGuiApplication, so call nothing here before it exists.
 */
#include "carvello/ui/widgets/PlannerArtwork.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// Indexes run from 0 to 12; those without a case in Image, such as 1 or 12, still get a grey
// square, so an index keeps its place in the strip.
constexpr int kImageCount = 13;
constexpr int kImageSize = 16;

QPixmap Drawn(int size, const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(size, size);
  // A new QPixmap has undefined content, which would show around the shape.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  return pixmap;
}

// A folded map sheet with a route across it, scaled to the size.
void DrawPlanSheet(QPainter& p, int size, const QColor& sheet, const QColor& route) {
  // One unit is a sixteenth of the edge: s is 1 at 16 pixels and 3 at 48, where the 13-unit sheet
  // becomes 39 pixels wide.
  const double s = size / 16.0;
  p.setPen(QPen(QColor(70, 70, 90), s));
  p.setBrush(sheet);
  p.drawRect(QRectF(1.5 * s, 2.5 * s, 13 * s, 11 * s));
  QPainterPath path(QPointF(3 * s, 11 * s));
  path.cubicTo(QPointF(6 * s, 4 * s), QPointF(9 * s, 13 * s), QPointF(13 * s, 5 * s));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(route, 1.6 * s, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path);
}

void DrawPin(QPainter& p, const QColor& color) {
  QPainterPath pin(QPointF(8, 15));
  pin.cubicTo(QPointF(3, 9), QPointF(3, 2), QPointF(8, 2));
  pin.cubicTo(QPointF(13, 2), QPointF(13, 9), QPointF(8, 15));
  p.setPen(QPen(color.darker(160), 1));
  p.setBrush(color);
  p.drawPath(pin);
  p.setBrush(Qt::white);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(8, 6.5), 2, 2);
}

// Needs the painter's brush still at its default of none, as Drawn hands it over; after a helper
// that sets a brush, the zigzag would be filled as well.
void DrawRoute(QPainter& p, const QColor& color) {
  QPainterPath path(QPointF(2, 13));
  path.lineTo(6, 5);
  path.lineTo(10, 11);
  path.lineTo(14, 3);
  p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(color.darker(150));
  p.drawEllipse(QPointF(2, 13), 1.8, 1.8);
  p.drawEllipse(QPointF(14, 3), 1.8, 1.8);
}

// Call it after the sheet, which would otherwise cover it. Centre 12, radius 3.5 and half the
// pen's width of 1 add up to 16, the edge of the image.
void DrawGlobeBadge(QPainter& p, const QColor& color) {
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(color);
  p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
  p.setPen(QPen(Qt::white, 0.8));
  p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
  p.drawLine(QPointF(12, 8.5), QPointF(12, 15.5));
}

QIcon Image(int index) {
  return QIcon(Drawn(kImageSize, [index](QPainter& p) {
    switch (index) {
      case 0:  // the tree's root: a stack of plans
        DrawPlanSheet(p, kImageSize, QColor(255, 236, 170), QColor(200, 120, 0));
        break;
      case 2:
        DrawPlanSheet(p, kImageSize, QColor(225, 240, 255), QColor(0, 90, 200));
        break;
      case 6:
        DrawPlanSheet(p, kImageSize, QColor(225, 240, 255), QColor(0, 90, 200));
        DrawGlobeBadge(p, QColor(0, 150, 60));
        break;
      case 10:
        DrawPlanSheet(p, kImageSize, QColor(225, 240, 255), QColor(0, 90, 200));
        DrawGlobeBadge(p, QColor(220, 110, 0));
        break;
      case 3:
        DrawPin(p, QColor(220, 40, 40));
        break;
      case 7:
        DrawPin(p, QColor(40, 120, 220));
        break;
      case 4:
        DrawRoute(p, QColor(0, 0, 128));
        break;
      case 5:
        DrawRoute(p, QColor(0, 140, 70));
        break;
      default:  // unused slots of the strip
        p.setPen(QPen(QColor(150, 150, 150), 1));
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        break;
    }
  }));
}

}  // namespace

QPixmap PlannerPicture() {
  return Drawn(48, [](QPainter& p) { DrawPlanSheet(p, 48, QColor(225, 240, 255), QColor(0, 0, 128)); });
}

QIcon PlannerIcon() { return QIcon(PlannerPicture()); }

const std::vector<QIcon>& PrjTreeImages() {
  static const std::vector<QIcon> images = [] {
    std::vector<QIcon> strip;
    for (int i = 0; i < kImageCount; ++i) strip.push_back(Image(i));
    return strip;
  }();
  return images;
}
