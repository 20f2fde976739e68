#pragma once

#include <QStringList>

#include "vrkObj.h"

#include "velorit/ui/areamap/vrkObjHdl_V.h"

struct vrkWayPoint_C;

// A track point's handle: its square marker, and as label the information box of the point (the
// track's name, the local date and time, the time since the start, speed and altitude), drawn as a
// tooltip is (its font and colours, whatever font and colour are asked) beside the point and
// inside the view. Track points are moved through the view's path, never by the handle.
class vrkWayPointHdl_C : public vrkObjHdl_V {
 public:
  explicit vrkWayPointHdl_C(vrkWayPoint_C* point) : vrkObjHdl_V(point) {}

  QString GetName() const override;
  vrkMap_C* GetMap() const override;
  bool DrawLabel(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, const QFont& font, int fontIndex,
                 const QColor& color) const override;
  bool Draw(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, bool selected,
            bool emphasised) const override;
  bool MoveToPoint(const AreaMapWnd_V&, const QPoint&) override { return true; }
  double HitDistance(const AreaMapWnd_V& view, const QRect& hitBox, const QPoint& point) const override;

  // The lines of the information box: the name alone without a logged time and speed.
  QStringList InfoLines() const;

 private:
  vrkWayPoint_C* Point() const;
};
