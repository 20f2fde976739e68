#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

// Paints a frame of the width just outside the rectangle, leaving its inside untouched (also for
// a rectangle without size).
inline void PaintFrame(QPainter& painter, const QRect& inner, int width, const QColor& color) {
  const QRect outer = inner.adjusted(-width, -width, width, width);
  painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), color);
  painter.fillRect(QRect(outer.left(), inner.top() + inner.height(), outer.width(), width), color);
  painter.fillRect(QRect(outer.left(), inner.top(), width, inner.height()), color);
  painter.fillRect(QRect(inner.left() + inner.width(), inner.top(), width, inner.height()), color);
}
