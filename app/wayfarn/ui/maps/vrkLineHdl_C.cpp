/*
 * Draws a track on the map window and answers which part of it lies under the pointer. Both jobs
 * start alike: a pixel rectangle is turned into a map area, the track's segments in that area are
 * fetched, and their points are converted to pixels. Drawing joins the segments into runs and puts
 * via placemarks and selection markers over them. Hit testing measures against every point for the
 * line itself, but against the points of the current zoom level for a single track point.
 */
#include "wayfarn/ui/maps/vrkLineHdl_C.h"

#include <QPainter>
#include <limits>

#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/maps/MapHandleGeometry.h"
#include "wayfarn/ui/maps/MapObjPopup_I.h"
#include "MapPathPainter.h"
#include "utList.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkWayPointOps.h"

namespace {

using Segments = utList_C<vrkLineSegment_C*>;
using Points = utList_C<vrkWayPoint_C*>;

// Level -1: every point.
constexpr int32_t kAllPoints = -1;

template <typename T, typename Fn>
void ForEach(utList_C<T>& list, Fn fn) {
  // GetNext returns the current item and moves the position on before fn is called.
  for (utListNode_S* position = list.GetHeadPosition(); position;) fn(utList_C<T>::GetNext(position));
}

// The segment's points at the level: at a display level from the index of its host's leaves,
// which touches only those points; every point for kAllPoints.
std::vector<vrkWayPoint_C*> PointsAtLevel(const vrkLineSegment_C* segment, int32_t level) {
  std::vector<vrkWayPoint_C*> out;
  vrkLayoutHost_C* host = GetLayoutHost(segment->GetFirstPoint());
  // kAllPoints fails this test on purpose and goes to the walk below, as does a segment without a
  // host.
  if (host && level >= 0 && level < kZoomLevels) {
    host->LeafLevels().PointsAtLevel(*segment, level, out);
    return out;
  }
  Points points;
  segment->GetPointsAtLevel(points, level);
  ForEach(points, [&](vrkWayPoint_C* w) { out.push_back(w); });
  return out;
}

// The pixels of the segment's points at the level; repeats of the previous pixel dropped.
QPolygon SegmentPixels(CMainAreaMapWnd& window, const vrkLineSegment_C* segment, int32_t level) {
  QPolygon pixels;
  for (vrkWayPoint_C* w : PointsAtLevel(segment, level)) {
    const QPoint p = window.CoordinateToPixel(vrkWayPoint::GetCoordinate(w));
    // Neighbouring points often share a pixel when zoomed out; dropping repeats keeps zero-length
    // strokes and double markers away.
    if (pixels.isEmpty() || pixels.last() != p) pixels << p;
  }
  return pixels;
}

QPen TrackPen(const vrkLine_C* line) {
  const vrkVStyle_C* style = vrkLine::GetStyle(line);
  MapPathPen_S pen{vrkVStyle::GetPattern(style), vrkVStyle::GetWidth(style)};
  // Needed as an output of the call; the pen takes the three colours alone.
  uint8_t alpha = 0;
  vrkVStyle::GetFillColor(style, pen.red, pen.green, pen.blue, alpha);
  return MapPathQPen(pen);
}

}  // namespace

vrkLineHdl_C::vrkLineHdl_C(vrkLine_C* line) : vrkObjHdl_V(line) {}

// The cast holds because the constructor accepts nothing but a track.
vrkLine_C* vrkLineHdl_C::Line() const { return static_cast<vrkLine_C*>(GetObject()); }

QString vrkLineHdl_C::GetName() const {
  const char16_t* name = vrkLine::GetName(Line());
  return QString::fromUtf16(name ? name : u"");
}

vrkMap_C* vrkLineHdl_C::GetMap() const { return vrkLine::GetMap(Line()); }

bool vrkLineHdl_C::DrawLabel(CMainAreaMapWnd& window, QPainter& painter, const QPoint&, int sizeIndex,
                             const QColor& color) {
  // A track has no single place for its name, so without a pointer there is no label and the
  // result is false.
  const std::optional<QPoint> pointer = window.PointerPosition();
  if (!pointer) return false;
  window.DrawHaloText(painter, GetName(), MapHandleGeometry::LabelAnchor(*pointer, window.size()), sizeIndex, color);
  return true;
}

bool vrkLineHdl_C::Draw(CMainAreaMapWnd& window, QPainter& painter, const QPoint&, bool selected, bool) {
  DrawPolyline(window, painter, selected);
  return true;
}

std::vector<QPolygon> vrkLineHdl_C::VisibleRuns(CMainAreaMapWnd& window) const {
  Segments segments;
  const int32_t count = vrkLine::GetSegmentsInRect(Line(), segments, window.PixelRectToArea(window.rect()));
  int32_t level = window.GetZoomModel().GetZoomLevel();
  // Six segments at level 18 are drawn with the points of level 16; five keep level 18.
  if (count > kManySegments && level > kManySegmentsLevel) level = kManySegmentsLevel;
  std::vector<QPolygon> runs;
  const vrkLineSegment_C* previous = nullptr;
  ForEach(segments, [&](vrkLineSegment_C* segment) {
    const QPolygon pixels = SegmentPixels(window, segment, level);
    // Leaves previous untouched, so the next segment is compared with the last one that gave
    // pixels and starts a new run unless it begins at that one's last point.
    if (pixels.isEmpty()) return;
    // A segment that does not go on from the previous one starts a new run, so no chord is drawn
    // across the part of the track outside the window.
    const bool goesOn = previous && previous->GetLastPoint() == segment->GetFirstPoint() && !runs.empty();
    if (!goesOn) runs.emplace_back();
    QPolygon& run = runs.back();
    for (const QPoint& p : pixels) {
      // Adjacent segments share a point, so the first pixel of the second equals the last of the
      // run and is skipped.
      if (run.isEmpty() || run.last() != p) run << p;
    }
    previous = segment;
  });
  return runs;
}

bool vrkLineHdl_C::DrawPolyline(CMainAreaMapWnd& window, QPainter& painter, bool selected) {
  const std::vector<QPolygon> runs = VisibleRuns(window);
  // With no run in view the via placemarks are not drawn either.
  if (runs.empty()) return false;
  // Saved and restored around the line, so the track's pen does not leak into the placemarks drawn
  // next.
  painter.save();
  painter.setPen(TrackPen(Line()));
  painter.setBrush(Qt::NoBrush);
  for (const QPolygon& run : runs) painter.drawPolyline(run);
  painter.restore();
  utList_C<vrkVP_C*> vps;
  vrkLine::GetVPList(Line(), vps);
  ForEach(vps, [&](vrkVP_C* vp) {
    vrkPOI_C* poi = vrkVP::GetPOI(vp);
    if (poi && poi != window.GetHoverObject() && poi != window.GetSelectionHead())
      window.DrawObject(painter, poi, false, selected);
  });
  // Drawn last, to lie over the line and the placemarks. The markers follow the run's pixels, so
  // points falling on one pixel in a row share a marker.
  if (selected) {
    for (const QPolygon& run : runs) {
      for (const QPoint& p : run) DrawPointMarker(painter, p, false, false);
    }
  }
  return true;
}

void vrkLineHdl_C::ShowPopupInfo(CMainAreaMapWnd& window, MapObjPopup_I& popup) {
  const std::optional<QPoint> pointer = window.PointerPosition();
  if (!pointer || !window.rect().contains(*pointer)) return;
  const QPoint p = window.mapToGlobal(*pointer);
  // The anchor is the pointer with 8 pixels on each side; both corners belong to a QRect, which
  // makes it 17 x 17.
  ShowPopupAt(window, popup, QRect(p - QPoint(8, 8), p + QPoint(8, 8)));
}

void vrkLineHdl_C::SetPopupObject(MapObjPopup_I& popup) {
  // The object is set before the refresh, which is to show the new track.
  popup.SetObject(Line());
  popup.RefreshInfo(false);
}

// Gives the distance in pixels to the nearest stretch, or -1 when nothing was measured. The box
// preselects but does not cap the result, so the distance may exceed the box's size.
double vrkLineHdl_C::HitDistance(CMainAreaMapWnd& window, const QRect& box, const QPoint& point) {
  Segments segments;
  if (vrkLine::GetSegmentsInRect(Line(), segments, window.PixelRectToArea(box)) == 0) return -1.0;
  double best = -1.0;
  ForEach(segments, [&](vrkLineSegment_C* segment) {
    const QPolygon pixels = SegmentPixels(window, segment, kAllPoints);
    // A segment reduced to one pixel has no stretch and adds nothing.
    for (qsizetype i = 1; i < pixels.size(); ++i) {
      const QRect bounds = QRect(pixels[i - 1], pixels[i]).normalized();
      // Stretches whose bounds miss the box are skipped to save work. Level or upright ones have
      // bounds 1 pixel thick and are measured regardless: (0, 5) to (40, 5) gives 41 x 1.
      if (!bounds.intersects(box) && bounds.width() > 1 && bounds.height() > 1) continue;
      const double d = MapHandleGeometry::ScreenPointToSegmentDistance(pixels[i - 1], pixels[i], point);
      if (best < 0.0 || d < best) best = d;
    }
  });
  return best;
}

vrkWayPoint_C* vrkLineHdl_C::HitWayPoint(CMainAreaMapWnd& window, const QRect& box, const QPoint& point) {
  Segments segments;
  vrkLine::GetSegmentsInRect(Line(), segments, window.PixelRectToArea(box));
  const int32_t level = window.GetZoomModel().GetZoomLevel();
  const double reach = CMainAreaMapWnd::BoxWidth(box);
  vrkWayPoint_C* nearest = nullptr;
  double best = std::numeric_limits<double>::max();
  ForEach(segments, [&](vrkLineSegment_C* segment) {
    for (vrkWayPoint_C* w : PointsAtLevel(segment, level)) {
      const double d =
          MapHandleGeometry::ScreenDistance(window.CoordinateToPixel(vrkWayPoint::GetCoordinate(w)), point);
      // The reach itself still counts. Of two points equally far away the first one met is kept,
      // since the second is not strictly nearer.
      if (d <= reach && d < best) {
        best = d;
        nearest = w;
      }
    }
  });
  return nearest;
}
