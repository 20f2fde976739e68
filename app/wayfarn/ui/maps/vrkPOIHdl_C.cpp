/*
 * Places everything about one placemark around a single anchor, the pixel the window gives for its
 * coordinate. Icon, label and selection marker are shifted from it by half the icon height, the
 * balloon by a fixed 8 pixels. Both draw methods and the balloon ask Drawable() first, and the
 * caller's offset moves only what is painted.
 */
#include "wayfarn/ui/maps/vrkPOIHdl_C.h"

#include <QPainter>

#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/maps/MapArtwork.h"
#include "wayfarn/ui/maps/MapHandleGeometry.h"
#include "wayfarn/ui/maps/MapObjPopup_I.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"

namespace {

// Loaded once for the whole run.
const QPixmap& SelectionMarker() {
  // Local to the function, so the pixmap is made at first use and not during static
  // initialisation, before the QGuiApplication that QPixmap needs.
  static const QPixmap marker = MapArtwork::Draw(MapArtwork::Picture::kSelectionMarker, vrkPOIHdl_C::kMarkerSize);
  return marker;
}

}  // namespace

vrkPOIHdl_C::vrkPOIHdl_C(vrkPOI_C* poi) : vrkObjHdl_V(poi) {}

vrkPOI_C* vrkPOIHdl_C::POI() const { return static_cast<vrkPOI_C*>(GetObject()); }

QString vrkPOIHdl_C::GetName() const {
  const char16_t* name = vrkPOI::GetName(POI());
  return QString::fromUtf16(name ? name : u"");
}

vrkMap_C* vrkPOIHdl_C::GetMap() const { return vrkPOI::GetMap(POI()); }

QString vrkPOIHdl_C::GetIconName() const {
  const vrkVStyle_C* style = vrkPOI::GetStyle(POI());
  return style && style->iconName ? QString::fromUtf16(style->iconName) : QString();
}

bool vrkPOIHdl_C::Drawable(const CMainAreaMapWnd& window) const {
  return GetMap() != window.GetMap() || window.IsGlobalMap();
}

QPoint vrkPOIHdl_C::Pixel(CMainAreaMapWnd& window, const QPoint& offset) const {
  return window.CoordinateToPixel(vrkPOI::GetCoordinate(POI())) + offset;
}

bool vrkPOIHdl_C::DrawLabel(CMainAreaMapWnd& window, QPainter& painter, const QPoint& offset, int sizeIndex,
                            const QColor& color) {
  if (!Drawable(window)) return false;
  const QPoint p = Pixel(window, offset);
  const int h = window.IconSize().height();
  // For a 16-pixel icon the text is placed 8 pixels left of and 8 below the anchor.
  window.DrawHaloText(painter, GetName(), QPoint(p.x() - h / 2, p.y() + h / 2), sizeIndex, color);
  return true;
}

bool vrkPOIHdl_C::Draw(CMainAreaMapWnd& window, QPainter& painter, const QPoint& offset, bool selected,
                       bool emphasised) {
  if (!Drawable(window)) return false;
  const QPoint p = Pixel(window, offset);
  const QSize icon = window.IconSize();
  const int h = icon.height();
  // Painted before the icon to lie behind it. With h = 16 the 24-pixel marker starts at (-11, -12)
  // from the anchor and the icon at (-7, -8), which leaves a margin of 4 pixels on each side.
  if (selected || emphasised) painter.drawPixmap(p.x() - h / 2 - 3, p.y() - h / 2 - 4, SelectionMarker());
  const QString name = GetIconName();
  // A style without an icon still counts as drawn.
  if (name.isEmpty()) return true;
  painter.drawPixmap(QRect(QPoint(p.x() - h / 2 + 1, p.y() - h / 2), icon), window.PlacemarkIcon(name));
  return true;
}

void vrkPOIHdl_C::ShowPopupInfo(CMainAreaMapWnd& window, MapObjPopup_I& popup) {
  if (!Drawable(window)) return;
  const QPoint p = window.mapToGlobal(window.CoordinateToPixel(vrkPOI::GetCoordinate(POI())));
  ShowPopupAt(window, popup, QRect(p - QPoint(8, 8), p + QPoint(8, 8)));
}

void vrkPOIHdl_C::SetPopupObject(MapObjPopup_I& popup) {
  popup.SetObject(POI());
  popup.RefreshInfo(false);
}

double vrkPOIHdl_C::HitDistance(CMainAreaMapWnd& window, const QRect& box, const QPoint& point) {
  const QPoint p = Pixel(window, QPoint());
  // The box is tested against the anchor pixel alone, not against the icon's area.
  return box.contains(p) ? MapHandleGeometry::ScreenDistance(p, point) : -1.0;
}
