#pragma once

#include <cstdint>
#include <vector>

#include "CGraphWnd.h"
#include "SportPointTable.h"
#include "utMsgHub.h"

// The chart of one sport track: the chart base's two channels over the track's point table, the
// ground elevation from the elevation tiles when a channel shows it, and the track's POIs as
// markers. Follows the selected activity (hub 306) and the unit setting (308); tells the other
// views of the point under the cursor (310, then its position 311) and of its marks (312).
// Registered on the application hub from construction to destruction; the series are rebuilt
// at a paint only after a new line, unit system or channel.
class CSportGraphWnd : public CGraphWnd {
  Q_OBJECT

 public:
  explicit CSportGraphWnd(int32_t distanceUnit, QWidget* parent = nullptr);
  ~CSportGraphWnd() override;

  int32_t GetListenerId() const { return m_listenerId; }
  // The chart base's record of the marks with the metres climbed between them, as the activity's
  // total ascent counts them; false as the base's.
  bool GetMarkerInfo(MarkerInfo_S& info) const;
  // Whether the chart takes each selected activity itself (on by default); off for a chart whose
  // owner hands it the activity.
  void SetFollowSelection(bool on) { m_followSelection = on; }

 protected:
  void BuildSeries() override;
  void OnCursorMoved(vrkWayPoint_C* waypoint, int32_t row) override;
  void OnMarkersChanged() override;
  void BuildLineRows(vrkLine_C* line) override;
  void BuildLinePlacemarks(vrkLine_C* line) override;
  double LineKm(vrkLine_C* line) const override;
  // One row per point of the table that has a way point, with the ground elevation of the
  // point's own index where the elevations reach.
  void BuildTrackRows(const SportPointTable& table, const std::vector<double>& ground);

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);

  int32_t m_listenerId = 0;
  bool m_followSelection = true;
  // The point-table index of each row.
  std::vector<int32_t> m_tableIndex;
};
