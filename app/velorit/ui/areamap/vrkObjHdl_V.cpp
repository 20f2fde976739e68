/*
 * Picks the concrete handle for a map object and provides the outlined text that labels are drawn
 * with. The box calculation and the drawing share one geometry, so a measured label matches the
 * painted one.
 */
#include "velorit/ui/areamap/vrkObjHdl_V.h"

#include <QPainter>

#include "velorit/ui/areamap/vrkLineHdl_C.h"
#include "vrkObj.h"
#include "velorit/ui/areamap/vrkPOIHdl_C.h"
#include "velorit/ui/areamap/vrkWayPointHdl_C.h"

// The type code alone decides the static_cast, so it must agree with the object's real type. Null
// and other codes give an empty pointer, which callers must test.
std::unique_ptr<vrkObjHdl_V> vrkObjHdl_V::Create(vrkObj_C* object) {
  if (!object) return nullptr;
  switch (object->GetTypeCode()) {
    case kVrkPOI: return std::make_unique<vrkPOIHdl_C>(static_cast<vrkPOI_C*>(object));
    case kVrkWP: return std::make_unique<vrkWayPointHdl_C>(static_cast<vrkWayPoint_C*>(object));
    case kVrkLine: return std::make_unique<vrkLineHdl_C>(static_cast<vrkLine_C*>(object));
    default: return nullptr;
  }
}

// Origin (100, 50), font index 2 and text of 40 x 12 give a 42 x 14 box at (101, 51).
QRect OutlinedTextBox(const QFont& font, const QPoint& origin, const QString& text, int fontIndex) {
  return QRect(origin + QPoint(fontIndex, fontIndex), QFontMetrics(font).size(Qt::TextSingleLine, text))
      .adjusted(-1, -1, 1, 1);
}

void DrawOutlinedText(QPainter& painter, const QFont& font, const QPoint& origin, const QString& text, int fontIndex,
                      const QColor& color, const QColor& halo, QRect* box) {
  painter.save();
  painter.setFont(font);
  const QRect textBox = OutlinedTextBox(font, origin, text, fontIndex).adjusted(1, 1, -1, -1);
  if (box) *box = textBox.adjusted(-1, -1, 1, 1);
  static constexpr QPoint kHalo[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  painter.setPen(halo);
  for (const QPoint& shift : kHalo)
    painter.drawText(textBox.translated(shift), Qt::TextSingleLine | Qt::TextDontClip, text);
  // The coloured text goes last, or the halo copies would cover it.
  painter.setPen(color);
  painter.drawText(textBox, Qt::TextSingleLine | Qt::TextDontClip, text);
  painter.restore();
}
