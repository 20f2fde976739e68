/*
 * Hands the view and the painting on to each layer in list order, so a later layer paints over the
 * earlier ones.
 */
#include "wayfarn/ui/maps/MapDrawList.h"

#include "wayfarn/ui/maps/CRMapView.h"

MapDrawList& MapDrawList::Instance() {
  static MapDrawList list({&CRMapView::Instance()});
  return list;
}

void MapDrawList::SetView(const QWidget* window, const duCoordinate_C& center, int32_t level) {
  for (CMapDraw* drawer : m_drawers) drawer->SetView(window, center, level);
}

void MapDrawList::Draw(QPainter& painter) {
  for (CMapDraw* drawer : m_drawers) drawer->Draw(painter);
}
