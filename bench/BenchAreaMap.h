#pragma once

#include "AreaMapWnd_V.h"

// An area map view that draws nothing of its own, for the benchmarks of what draws into one.
class BenchAreaMap : public AreaMapWnd_V {
 public:
  void DrawPathObject(QPainter&, vrkPOI_C*, bool, bool) override {}
  bool ShowSegmentMarkers() const override { return false; }
  void UpdateToolbarState() override {}
  void SelectInRect(const QRect&) override {}
  void BeforeAction() override {}
  void OnDeleteKey() override {}
  void OnMapMouseMove(int, int) override {}
  // Null at every position, so this override never reports an object as hit.
  vrkObj_C* HitTest(int, int) override { return nullptr; }
  void TrackEditMove(int, int) override {}
  void OnMapClick(const QPoint&, MapKeyFlags_S, int32_t, int32_t) override {}
  bool OnPanStep(const QPoint&) override { return true; }
  void DrawMap(QPainter&, const QRect&) override {}
  void DrawOverlay(QPainter&, const QRect&) override {}
  void OnViewChanged() override {}
  void DrawBackground(QPainter&, const QRect&) override {}
  void OnDragDrop(const QPoint&) override {}
  void OnPathPointDrop(const QPoint*) override {}
};
