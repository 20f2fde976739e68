#pragma once

#include <QStringList>

#include "wayfarn/ui/maps/vrkObjHdl_V.h"

struct vrkWayPoint_C;

// The handle of a track point: a point marker at its coordinate; its label is the track's name
// with the point's time, elapsed time, speed and altitude when it has a log record.
class vrkWayPointHdl_C : public vrkObjHdl_V {
 public:
  static constexpr int kLineSpacing = 18;

  explicit vrkWayPointHdl_C(vrkWayPoint_C* point);

  QString GetName() const override;
  vrkMap_C* GetMap() const override;
  bool DrawLabel(CMainAreaMapWnd& window, QPainter& painter, const QPoint& offset, int sizeIndex,
                 const QColor& color) override;
  bool Draw(CMainAreaMapWnd& window, QPainter& painter, const QPoint& offset, bool selected, bool emphasised) override;
  void ShowPopupInfo(CMainAreaMapWnd& window, MapObjPopup_I& popup) override;
  void SetPopupObject(MapObjPopup_I& popup) override;
  double HitDistance(CMainAreaMapWnd& window, const QRect& box, const QPoint& point) override;

  // The label's lines: the track's name, then with a log record the local date and time, the
  // elapsed time when the track has a start time, the speed and the altitude in the distance unit
  // (1: imperial, else metric).
  QStringList LabelLines(int32_t distanceUnit, int32_t displayTimeBias) const;

 private:
  vrkWayPoint_C* Point() const;
};
