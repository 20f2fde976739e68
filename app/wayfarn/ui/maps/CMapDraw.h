#pragma once

#include <cstdint>

#include "duGeometry.h"

class QPainter;
class QWidget;

// A background layer of a map window, drawn before the window's objects: told the window, its
// view centre and zoom level, then asked to draw into the window's cached picture.
class CMapDraw {
 public:
  virtual void SetView(const QWidget* window, const duCoordinate_C& center, int32_t level) = 0;
  virtual void Draw(QPainter& painter) = 0;

 protected:
  ~CMapDraw() = default;
};
