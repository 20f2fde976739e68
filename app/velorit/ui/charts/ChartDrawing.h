#pragma once

#include <QPoint>
#include <QRect>

// A rectangle of the charts' layouts, given by its edges with right and bottom exclusive.
inline QRect EdgeRect(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The charts' texts: one line, not clipped to their rectangle.
inline constexpr int kChartLineFlags = Qt::TextSingleLine | Qt::TextDontClip;
