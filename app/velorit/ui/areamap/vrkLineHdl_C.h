#pragma once

#include <vector>

#include "velorit/ui/areamap/vrkObjHdl_V.h"

struct vrkLine_C;
struct vrkWayPoint_C;

// A line's handle: the polyline of its points shown at the view's level in the line's style,
// white markers on them when selected, and its track's name at the mouse. A line is never moved
// as a whole.
class vrkLineHdl_C : public vrkObjHdl_V {
 public:
  explicit vrkLineHdl_C(vrkLine_C* line);

  QString GetName() const override;
  vrkMap_C* GetMap() const override;
  bool DrawLabel(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, const QFont& font, int fontIndex,
                 const QColor& color) const override;
  bool Draw(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, bool selected,
            bool emphasised) const override;
  bool MoveToPoint(const AreaMapWnd_V&, const QPoint&) override { return false; }
  double HitDistance(const AreaMapWnd_V& view, const QRect& hitBox, const QPoint& point) const override;
  // The point shown at the view's level nearest to the point, within the hit box's width; or none.
  vrkWayPoint_C* NearestTrackPoint(const AreaMapWnd_V& view, const QRect& hitBox, const QPoint& point) const;

  // The pixels of the points shown at the view's level, a point equal to the one before skipped.
  std::vector<QPoint> Pixels(const AreaMapWnd_V& view, std::vector<vrkWayPoint_C*>* points = nullptr) const;

 private:
  vrkLine_C* Line() const;
};
