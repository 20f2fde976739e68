#pragma once

#include <vector>

#include "CGraphWnd.h"
#include "vrkObj.h"

// A chart over plain arrays: one row per sample on a distance axis, all on one blank waypoint
// record, so that clicks can place the cursor. Counts the hooks it receives.
class PlainGraph : public CGraphWnd {
 public:
  struct Sample {
    int64_t time;
    int64_t distance;
    int64_t value0;
    int64_t value1;
  };

  PlainGraph() : CGraphWnd(0) {}

  void Load(std::vector<Sample> samples, int64_t total) {
    m_samples = std::move(samples);
    m_view.Reset(total);
    SetDirty();
    update();
  }
  GraphView_S& View() { return m_view; }

  int cursorMoves = 0;
  int lastCursorRow = -1;
  int markerChanges = 0;
  int menus = 0;
  int menuChoice = 0;

 protected:
  void BuildSeries() override {
    if (!m_dirty) return;
    m_dirty = false;
    m_sizeChanged = true;
    m_rows.assign(m_samples.size(), GraphRow_S{});
    ResetRanges();
    for (size_t i = 0; i < m_samples.size(); ++i) {
      GraphRow_S& row = m_rows[i];
      row.time = m_samples[i].time;
      row.distance = m_samples[i].distance;
      row.waypoint = &m_waypoint;
      row.value[0] = m_samples[i].value0;
      row.value[1] = m_samples[i].value1;
      TakeInRange(0, row.value[0]);
      TakeInRange(1, row.value[1]);
    }
    ChooseAxisScale();
    BuildYLabels();
    Layout();
  }
  void OnCursorMoved(vrkWayPoint_C*, int32_t row) override {
    ++cursorMoves;
    lastCursorRow = row;
  }
  void OnMarkersChanged() override { ++markerChanges; }
  int32_t RunContextMenu(const QPoint&) override {
    ++menus;
    return menuChoice;
  }

 private:
  std::vector<Sample> m_samples;
  vrkWayPoint_C m_waypoint{};
};
