/*
 * Gives tests a concrete map view to drive. The hooks that AreaMapWnd_V calls either add to public
 * counters and vectors, which a test reads after sending its events, or do nothing. Other public
 * fields work in the opposite direction: they choose what a hit test returns or which edit state a
 * press starts, so they have to be set before the event. DrawMap really paints, passing the view's
 * path through a MapPathPainter.
 */
#pragma once

#include <QPainter>

#include <optional>
#include <string>
#include <vector>

#include "AreaMapWnd_V.h"
#include "MapPathPainter.h"

// An area map view that writes down every hook the base calls and draws its path in DrawMap.
class TestAreaMapWnd : public AreaMapWnd_V {
 public:
  struct Click {
    QPoint point;
    MapKeyFlags_S keys;
    int32_t flag1;
    int32_t flag2;
  };

  using AreaMapWnd_V::AreaMapWnd_V;

  void DrawPathObject(QPainter&, vrkPOI_C*, bool, bool) override { ++pathObjects; }
  bool ShowSegmentMarkers() const override { return false; }
  void UpdateToolbarState() override { ++toolbarUpdates; }
  // The flag is read only when this runs, so withToolBar has to be set before the toolbar is
  // created.
  void CreateToolbar() override {
    if (withToolBar) CreateInnerToolBar()->addAction(QStringLiteral("Zoom In"));
  }
  void SelectInRect(const QRect& rect) override { selectRects.push_back(rect); }
  void BeforeAction() override { ++beforeActions; }
  void OnDeleteKey() override { ++deleteKeys; }
  void OnMapMouseMove(int, int) override {}
  // Ignores the coordinates: every point hits the same object, or none while hit is null. The
  // pointer is borrowed and is not deleted here.
  vrkObj_C* HitTest(int, int) override { return hit; }
  void TrackEditMove(int, int) override {}
  void OnMapClick(const QPoint& point, MapKeyFlags_S keys, int32_t flag1, int32_t flag2) override {
    clicks.push_back({point, keys, flag1, flag2});
  }
  bool OnPanStep(const QPoint& offset) override {
    panSteps.push_back(offset);
    return true;
  }
  void DrawMap(QPainter& painter, const QRect&) override {
    MapPathPainter canvas(painter, *this);
    GetPath().Draw(canvas, markers);
  }
  void DrawOverlay(QPainter&, const QRect&) override {}
  void OnViewChanged() override { ++viewChanges; }
  void DrawBackground(QPainter&, const QRect&) override {}
  // A null point is kept as nullopt, so a call without a point still counts. Otherwise the point
  // itself is copied, as the record outlives the call.
  bool OnEditClick(const QPoint* point) override {
    editClicks.push_back(point ? std::optional<QPoint>(*point) : std::nullopt);
    return true;
  }
  void OnDragDrop(const QPoint& point) override { dragDrops.push_back(point); }
  void DrawDragFeedback(const QPoint& point) override { dragFeedback.push_back(point); }
  void OnPathPointDrop(const QPoint* point) override {
    pathDrops.push_back(point ? std::optional<QPoint>(*point) : std::nullopt);
  }
  bool OnEnterKey() override {
    ++enterKeys;
    return true;
  }

  // What the subclass does on a press over a path point or an object: start dragging it.
  bool armPathPointDrag = false;
  bool armObjectDrag = false;
  bool withToolBar = false;
  bool markers = false;
  vrkObj_C* hit = nullptr;

  int pathObjects = 0;
  int toolbarUpdates = 0;
  int beforeActions = 0;
  int deleteKeys = 0;
  int enterKeys = 0;
  int viewChanges = 0;
  std::vector<Click> clicks;
  std::vector<QRect> selectRects;
  std::vector<QPoint> panSteps;
  std::vector<QPoint> dragDrops;
  std::vector<QPoint> dragFeedback;
  std::vector<std::optional<QPoint>> editClicks;
  std::vector<std::optional<QPoint>> pathDrops;
  std::vector<std::pair<std::string, std::string>> warnings;

 protected:
  // The base handler runs first, so the edit state set here replaces whatever it left. With both
  // flags armed, kEditTrackMove wins over kEditObjectDrag.
  void mousePressEvent(QMouseEvent* event) override {
    AreaMapWnd_V::mousePressEvent(event);
    if (armObjectDrag) SetEditState(kEditObjectDrag);
    if (!armPathPointDrag) return;
    SetEditState(kEditTrackMove);
    SetPathPointDragPending(true);
  }
  void ShowImageError(const QString& text, const QString& caption) override {
    warnings.emplace_back(text.toStdString(), caption.toStdString());
  }
};
