/*
 * Paints the map window's small pictures with QPainter instead of loading image files. Draw and
 * MakeCursor each prepare a transparent, antialiased pixmap and leave the shapes to the helpers,
 * which set their own pens and brushes. The button shapes are mostly given as fractions of the
 * size, so they scale with it, while the cursors use fixed pixel positions. ThemeIcon falls back
 * on Draw when the icon theme has no such icon.
 */
#include "wayfarn/ui/maps/MapArtwork.h"

#include <QPainter>
#include <QPainterPath>

namespace MapArtwork {

namespace {

const QColor kInk(40, 40, 40);
const QColor kRed(200, 30, 30);
const QColor kBlue(30, 90, 200);

// Two mirrored curves run from the tip at the middle of the box's bottom edge to its top and back.
// The tip marks the spot: a box at (12, 10) of 13 x 20 has it at (18.5, 30).
void DrawPin(QPainter& p, const QRectF& box, const QColor& fill) {
  const double w = box.width(), h = box.height();
  QPainterPath pin;
  pin.moveTo(box.left() + w / 2, box.bottom());
  pin.cubicTo(box.left() + w * 0.1, box.top() + h * 0.55, box.left() + w * 0.1, box.top(), box.left() + w / 2, box.top());
  pin.cubicTo(box.right() - w * 0.1, box.top(), box.right() - w * 0.1, box.top() + h * 0.55, box.left() + w / 2,
              box.bottom());
  p.setPen(QPen(kInk, 1));
  p.setBrush(fill);
  p.drawPath(pin);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(box.left() + w / 2, box.top() + h * 0.33), w * 0.14, w * 0.14);
}

// The handle, lens and bar are shared by both signs; plus only adds the upright stroke. The pen
// grows with the size, to 3 pixels at size 20.
void DrawMagnifier(QPainter& p, int s, bool plus) {
  p.setPen(QPen(kInk, s / 10.0 + 1));
  p.setBrush(QColor(230, 240, 255));
  p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.55, s * 0.55));
  p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.9, s * 0.9));
  p.drawLine(QPointF(s * 0.24, s * 0.375), QPointF(s * 0.51, s * 0.375));
  if (plus) p.drawLine(QPointF(s * 0.375, s * 0.24), QPointF(s * 0.375, s * 0.51));
}

void DrawArrow(QPainter& p, int s, bool back) {
  p.setPen(QPen(kBlue, s / 8.0 + 1, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  arc.moveTo(s * 0.2, s * 0.45);
  arc.cubicTo(s * 0.35, s * 0.15, s * 0.75, s * 0.2, s * 0.8, s * 0.75);
  // The arc is laid out for the back arrow. The transform maps x to s - x, so its start moves from
  // 0.2 s to 0.8 s, where x and d below put the mirrored arrow head.
  if (!back) arc = QTransform(-1, 0, 0, 1, s, 0).map(arc);
  p.drawPath(arc);
  const double x = back ? s * 0.2 : s * 0.8;
  const double d = back ? 1 : -1;
  p.drawLine(QPointF(x, s * 0.45), QPointF(x + d * s * 0.05, s * 0.18));
  p.drawLine(QPointF(x, s * 0.45), QPointF(x + d * s * 0.28, s * 0.45));
}

void DrawPicture(QPainter& p, Picture picture, int s) {
  switch (picture) {
    case Picture::kSelectionMarker:
      p.setPen(QPen(QColor(255, 140, 0), 2));
      p.setBrush(QColor(255, 220, 80, 110));
      // The 2-pixel pen reaches one pixel to either side of the outline, so the inset of 1 keeps
      // the whole stroke inside the pixmap.
      p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), 4, 4);
      break;
    case Picture::kPlacemark:
      DrawPin(p, QRectF(s * 0.15, 0.5, s * 0.7, s - 1), kRed);
      break;
    case Picture::kZoomIn:
    case Picture::kZoomOut:
      DrawMagnifier(p, s, picture == Picture::kZoomIn);
      break;
    case Picture::kUndo:
    case Picture::kRedo:
      DrawArrow(p, s, picture == Picture::kUndo);
      break;
    case Picture::kSelectArea:
    case Picture::kSelectAreaOn:
      p.setPen(QPen(kInk, 1, Qt::DashLine));
      p.setBrush(picture == Picture::kSelectAreaOn ? QColor(120, 170, 255) : QColor(Qt::transparent));
      p.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
      break;
    case Picture::kRemove:
      p.setPen(QPen(kRed, s / 7.0 + 1, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
      p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
      break;
    case Picture::kProperty:
      p.setPen(QPen(kInk, 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.2, s * 0.1, s * 0.6, s * 0.8));
      // The text lines fall at 0.3, 0.5 and 0.7 of the size, within the page that runs from 0.1 to
      // 0.9.
      for (int i = 1; i <= 3; ++i) p.drawLine(QPointF(s * 0.3, s * (0.1 + 0.2 * i)), QPointF(s * 0.7, s * (0.1 + 0.2 * i)));
      break;
  }
}

}  // namespace

QPixmap Draw(Picture picture, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's content is undefined, so it has to be cleared before anything is painted on it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawPicture(painter, picture, size);
  return pixmap;
}

QCursor MakeCursor(Cursor cursor) {
  constexpr int kSize = 32;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // A small cross at the hot spot (the top-left corner), and the mode's sign beside it.
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(0, 5, 10, 5);
  p.drawLine(5, 0, 5, 10);
  switch (cursor) {
    case Cursor::kAddPlacemark:
      DrawPin(p, QRectF(12, 10, 13, 20), kRed);
      break;
    case Cursor::kAddCalibrationPoint:
      p.setPen(QPen(kBlue, 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(20, 20), 7, 7);
      p.drawLine(20, 10, 20, 30);
      p.drawLine(10, 20, 30, 20);
      break;
    case Cursor::kSketchRoute:
      p.setPen(QPen(kBlue, 3, Qt::DotLine, Qt::RoundCap));
      p.drawLine(12, 28, 28, 12);
      break;
  }
  // Painting has to be finished before the pixmap is handed to the cursor.
  p.end();
  // The hot spot (5, 5) is where the two lines of the cross meet, so the two must be moved
  // together.
  return QCursor(pixmap, 5, 5);
}

QIcon ThemeIcon(const char* name, Picture fallback) {
  QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
  return icon.isNull() ? QIcon(Draw(fallback, 20)) : icon;
}

}  // namespace MapArtwork
