/*
 * Draws, labels, hits and moves a POI, starting from its coordinate turned into view pixels. One
 * visibility test governs icon, label and label box, so the three appear or vanish together. The
 * icon comes from the shared named icon list, and a move writes a coordinate, a map position or
 * both, depending on the map that owns the POI.
 */
#include "velorit/ui/areamap/vrkPOIHdl_C.h"

#include <QPainter>

#include "AreaMapWnd_V.h"
#include "velorit/CSportLapPoint.h"
#include "velorit/ui/frame/DiruzeziDar.h"
#include "NamedIconList.h"
#include "velorit/ui/areamap/MapHandleGeometry.h"
#include "vrkObj.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

// No map counts as the global one, so past this test a map pointer is known to be non-null.
bool IsGlobalMap(const vrkMap_C* map) { return !map || vrkMap::IsGlobal(map); }

// The marker of a selected POI: a red ring of 32 x 32 pixels around the point it is drawn for.
void DrawMarkerRing(QPainter& painter, const QPoint& topLeft) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(200, 0, 0), 2));
  painter.setBrush(Qt::NoBrush);
  // The inset of 4 on each side leaves an ellipse of 24 x 24 pixels inside the 32 x 32 square.
  painter.drawEllipse(QRect(topLeft, QSize(32, 32)).adjusted(4, 4, -4, -4));
  painter.restore();
}

}  // namespace

vrkPOIHdl_C::vrkPOIHdl_C(vrkPOI_C* poi) : vrkObjHdl_V(poi) {}

vrkPOI_C* vrkPOIHdl_C::Poi() const { return static_cast<vrkPOI_C*>(m_object); }

QString vrkPOIHdl_C::GetName() const { return QString::fromStdU16String(vrkPOI::GetName(Poi()) ? vrkPOI::GetName(Poi()) : u""); }

vrkMap_C* vrkPOIHdl_C::GetMap() const { return vrkPOI::GetMap(Poi()); }

// A missing style and a style without an icon name both give an empty string, which Draw tests for
// lap points.
QString vrkPOIHdl_C::GetIconName() const {
  const vrkVStyle_C* style = vrkPOI::GetStyle(Poi());
  const char16_t* icon = style ? vrkVStyle::GetIconName(style) : nullptr;
  return icon ? QString::fromStdU16String(icon) : QString();
}

bool vrkPOIHdl_C::HiddenBy(const AreaMapWnd_V& view) const {
  const vrkMap_C* current = view.GetMap();
  return current && GetMap() == current && !IsGlobalMap(current);
}

bool vrkPOIHdl_C::DrawLabel(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, const QFont& font,
                            int fontIndex, const QColor& color) const {
  if (HiddenBy(view)) return false;
  DrawOutlinedText(painter, font, LabelOrigin(view) + offset, GetName(), fontIndex, color, Qt::white);
  return true;
}

// Uses the same origin, name and font index as DrawLabel; change them together, or the box no
// longer fits the drawn text.
std::optional<QRect> vrkPOIHdl_C::LabelBox(const AreaMapWnd_V& view, const QFont& font, int fontIndex) const {
  if (HiddenBy(view)) return std::nullopt;
  return OutlinedTextBox(font, LabelOrigin(view), GetName(), fontIndex);
}

// For a point at pixel (200, 100) the name starts at (192, 108).
QPoint vrkPOIHdl_C::LabelOrigin(const AreaMapWnd_V& view) const {
  return view.CoordinateToPixel(vrkPOI::GetCoordinate(Poi())) + QPoint(-kIconHalf, kIconHalf);
}

bool vrkPOIHdl_C::Draw(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, bool selected,
                       bool emphasised) const {
  if (HiddenBy(view)) return false;
  const QPoint p = view.CoordinateToPixel(vrkPOI::GetCoordinate(Poi())) + offset;
  const CSportLapPoint* lap = CSportLapPoint::FromPOI(Poi());
  if (selected || emphasised) {
    QPoint marker(-3 - kIconHalf, -4 - kIconHalf);
    if (lap) marker = lap->GetLapType() == 0 ? QPoint(-16, -28) : QPoint(-8, -28);
    DrawMarkerRing(painter, p + marker);
  }
  // A POI shows the icon its style names, else the list's default POI icon (a stop has no style
  // of its own), so that it is never a bare label; a lap point's flag is the window's to draw.
  const QString icon = GetIconName();
  if (DiruzeziDar::Instance() && !(lap && icon.isEmpty())) {
    const NamedIconList& icons = DiruzeziDar::Instance()->IconList();
    const QSize size = icons.IconSize();
    const int32_t index = icons.Find(icon);
    // With 16-pixel icons and p at (200, 100) the picture's corner is (193, 92). An index outside
    // the list draws nothing, yet Draw still returns true.
    if (index >= 0 && index < icons.Count())
      painter.drawPixmap(p.x() - size.height() / 2 + 1, p.y() - size.height() / 2, icons.Image(index).pixmap(size));
  }
  return true;
}

bool vrkPOIHdl_C::MoveToPoint(const AreaMapWnd_V& view, const QPoint& point) {
  vrkMap_C* own = GetMap();
  // Here only the coordinate is written, and the result tells whether the POI's own map counts as
  // global.
  if (own != view.GetMap() || IsGlobalMap(own)) {
    vrkPOI::SetCoordinate(Poi(), view.PixelToCoordinate(point));
    return IsGlobalMap(own);
  }
  // From here the POI belongs to the view's current, non-global map, so its position on that map
  // is stored. The coordinate follows only if the map is calibrated.
  vrkPOI::SetPos(Poi(), duPoint_C(point.x(), point.y()));
  if (vrkMap::IsGlobalOrCalibrated(own)) vrkPOI::SetCoordinate(Poi(), view.PixelToCoordinate(point));
  return true;
}

double vrkPOIHdl_C::HitDistance(const AreaMapWnd_V& view, const QRect& hitBox, const QPoint& point) const {
  const QPoint p = view.CoordinateToPixel(vrkPOI::GetCoordinate(Poi()));
  return hitBox.contains(p) ? ScreenDistance(p, point) : -1.0;
}
