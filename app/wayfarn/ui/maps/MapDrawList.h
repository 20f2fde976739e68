#pragma once

#include <cstdint>
#include <vector>

#include "wayfarn/ui/maps/CMapDraw.h"

// The background layers of the map windows in drawing order; the process-wide list holds the
// raster map layer.
class MapDrawList {
 public:
  static MapDrawList& Instance();

  explicit MapDrawList(std::vector<CMapDraw*> drawers) : m_drawers(std::move(drawers)) {}

  void SetView(const QWidget* window, const duCoordinate_C& center, int32_t level);
  void Draw(QPainter& painter);

 private:
  std::vector<CMapDraw*> m_drawers;
};
