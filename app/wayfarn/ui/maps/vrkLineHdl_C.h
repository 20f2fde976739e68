#pragma once

#include <QPolygon>
#include <vector>

#include "wayfarn/ui/maps/vrkObjHdl_V.h"

struct vrkLine_C;
struct vrkWayPoint_C;

// The handle of a track: its points at the zoom level inside the window as a polyline in the
// track's style, its via placemarks on it, white markers when selected; its name beside the
// pointer.
class vrkLineHdl_C : public vrkObjHdl_V {
 public:
  // Above this many segments in view, tracks are drawn from level 16 at the most.
  static constexpr int32_t kManySegments = 5;
  static constexpr int32_t kManySegmentsLevel = 16;

  explicit vrkLineHdl_C(vrkLine_C* line);

  QString GetName() const override;
  vrkMap_C* GetMap() const override;
  bool DrawLabel(CMainAreaMapWnd& window, QPainter& painter, const QPoint& offset, int sizeIndex,
                 const QColor& color) override;
  bool Draw(CMainAreaMapWnd& window, QPainter& painter, const QPoint& offset, bool selected, bool emphasised) override;
  void ShowPopupInfo(CMainAreaMapWnd& window, MapObjPopup_I& popup) override;
  void SetPopupObject(MapObjPopup_I& popup) override;
  double HitDistance(CMainAreaMapWnd& window, const QRect& box, const QPoint& point) override;

  bool DrawPolyline(CMainAreaMapWnd& window, QPainter& painter, bool selected);
  // The track point nearest to the point within the box's width, at the zoom level; null for none.
  vrkWayPoint_C* HitWayPoint(CMainAreaMapWnd& window, const QRect& box, const QPoint& point);
  // The pixel runs the track is drawn from inside the client rectangle: one per stretch of adjacent
  // segments, repeated pixels dropped; a segment without points at the level is left out.
  std::vector<QPolygon> VisibleRuns(CMainAreaMapWnd& window) const;

 private:
  vrkLine_C* Line() const;
};
