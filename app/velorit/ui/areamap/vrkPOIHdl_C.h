#pragma once

#include <optional>

#include "velorit/ui/areamap/vrkObjHdl_V.h"

struct vrkPOI_C;

// A POI's handle: the icon its style names from the program's named icon list, its marker when
// selected or emphasised (a lap point's marker sits over its icon), its name beside it; it moves
// with the mouse. A POI of a raster map shown as the current map is neither drawn nor labelled.
class vrkPOIHdl_C : public vrkObjHdl_V {
 public:
  explicit vrkPOIHdl_C(vrkPOI_C* poi);

  QString GetName() const override;
  vrkMap_C* GetMap() const override;
  bool DrawLabel(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, const QFont& font, int fontIndex,
                 const QColor& color) const override;
  // The box DrawLabel draws the name into without an offset; none when the view hides the POI.
  std::optional<QRect> LabelBox(const AreaMapWnd_V& view, const QFont& font, int fontIndex) const;
  bool Draw(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, bool selected,
            bool emphasised) const override;
  bool MoveToPoint(const AreaMapWnd_V& view, const QPoint& point) override;
  double HitDistance(const AreaMapWnd_V& view, const QRect& hitBox, const QPoint& point) const override;
  virtual QString GetIconName() const;

  // Half the height of the icons POIs are drawn with.
  static constexpr int kIconHalf = 8;

 private:
  vrkPOI_C* Poi() const;
  // Whether the view's current map hides the POI (a map of its own that is not the global one).
  bool HiddenBy(const AreaMapWnd_V& view) const;
  // Where the name is written: below the icon.
  QPoint LabelOrigin(const AreaMapWnd_V& view) const;
};
