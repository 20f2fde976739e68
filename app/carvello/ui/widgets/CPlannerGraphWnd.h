#pragma once

#include <cstdint>

#include "CGraphWnd.h"

class CPlanRoute;

// The elevation chart of the route last selected: the ground elevation of each point of its line
// from the elevation tiles (else the point's own altitude) against the distance from its start. Follows the project hub from
// construction to destruction; its cursor tells the map where the point lies.
class CPlannerGraphWnd : public CGraphWnd {
  Q_OBJECT

 public:
  explicit CPlannerGraphWnd(QWidget* parent = nullptr);
  ~CPlannerGraphWnd() override;

  int32_t ListenerId() const { return m_listenerId; }
  CPlanRoute* Route() const { return m_route; }
  const std::vector<GraphRow_S>& Rows() const { return m_rows; }
  // "<route> (<length> <unit>)" while a route is shown, else empty.
  QString TitleText() const;

 protected:
  void BuildSeries() override { BuildLineSeries(); }
  void BuildLineRows(vrkLine_C* line) override;
  void OnCursorMoved(vrkWayPoint_C* waypoint, int32_t row) override;
  // The cursor follows the pointer along the whole route.
  bool CursorFollowsPointer() const override { return true; }
  void DrawAxisTitle(const QRect& rect, QPainter& painter) override;
  // The map's position follows the cursor as the pointer moves over the chart, not only at a click.
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void OnHub(int32_t code, utHubParam_C param);
  void Clear();

  CPlanRoute* m_route = nullptr;
  // The point the map was last told of; null after a change of line.
  vrkWayPoint_C* m_toldPoint = nullptr;
  int32_t m_listenerId = 0;
};
