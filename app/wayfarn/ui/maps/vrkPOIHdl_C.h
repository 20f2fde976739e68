#pragma once

#include "wayfarn/ui/maps/vrkObjHdl_V.h"

struct vrkPOI_C;

// The handle of a placemark: its icon (and the selection marker behind a selected one) at its
// coordinate, its name below left of the icon. A placemark of the window's current map, unless that
// is the global map, is neither drawn nor labelled nor given a balloon.
class vrkPOIHdl_C : public vrkObjHdl_V {
 public:
  static constexpr int kMarkerSize = 24;

  explicit vrkPOIHdl_C(vrkPOI_C* poi);

  QString GetName() const override;
  vrkMap_C* GetMap() const override;
  bool DrawLabel(CMainAreaMapWnd& window, QPainter& painter, const QPoint& offset, int sizeIndex,
                 const QColor& color) override;
  bool Draw(CMainAreaMapWnd& window, QPainter& painter, const QPoint& offset, bool selected, bool emphasised) override;
  void ShowPopupInfo(CMainAreaMapWnd& window, MapObjPopup_I& popup) override;
  void SetPopupObject(MapObjPopup_I& popup) override;
  double HitDistance(CMainAreaMapWnd& window, const QRect& box, const QPoint& point) override;
  // The icon name of the placemark's style; empty without one.
  QString GetIconName() const;

 private:
  vrkPOI_C* POI() const;
  // Placed by its coordinate: of another map than the window's, or the window shows the global map.
  bool Drawable(const CMainAreaMapWnd& window) const;
  QPoint Pixel(CMainAreaMapWnd& window, const QPoint& offset) const;
};
