#include "AreaMapGeometry.h"

#include <algorithm>
#include <cstdlib>

#include "MapZoomModel.h"

namespace AreaMapGeometry {

MapPixelRect_S NormalizedRect(const MapPixel_S& a, const MapPixel_S& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

namespace {

int64_t Distance(int32_t a, int32_t b) { return std::llabs(int64_t{a} - b); }

}  // namespace

bool BeyondDragSlop(const MapPixel_S& press, const MapPixel_S& point) {
  return Distance(point.x, press.x) > kDragSlop || Distance(point.y, press.y) > kDragSlop;
}

bool PathPointDropped(const MapPixel_S& offset) {
  return Distance(offset.x, 0) >= kPathPointDropDistance || Distance(offset.y, 0) >= kPathPointDropDistance;
}

MapPixel_S ArrowKeyOffset(ArrowKey_E key, int32_t width, int32_t height) {
  switch (key) {
    case ArrowKey_E::kLeft:
      return {-(width / 10), 0};
    case ArrowKey_E::kUp:
      return {0, -(height / 10)};
    case ArrowKey_E::kRight:
      return {width / 10, 0};
    case ArrowKey_E::kDown:
      return {0, height / 10};
  }
  return {};
}

MapView_S PannedView(const MapZoomModel& model, const MapPixel_S& offset) {
  int32_t x = 0;
  int32_t y = 0;
  model.LonLatToPixel(model.GetCenterLon(), model.GetCenterLat(), x, y);
  MapView_S view{0.0, 0.0, model.GetZoomLevel()};
  model.PixelToLonLat(double(x) + offset.x, double(y) + offset.y, view.centerLon, view.centerLat);
  return view;
}

MapView_S PixelBoxView(const MapZoomModel& model, const MapPixelRect_S& box, int32_t width, int32_t height) {
  const MapPixel_S middle = Midpoint({box.left, box.top}, {box.right, box.bottom});
  MapView_S view;
  model.PixelToLonLat(middle.x, middle.y, view.centerLon, view.centerLat);
  double west = 0.0, south = 0.0, east = 0.0, north = 0.0;
  model.PixelToLonLat(box.left, box.bottom, west, south);
  model.PixelToLonLat(box.right, box.top, east, north);
  view.level = MapZoomModel::FitZoom(west, east, south, north, width, height);
  return view;
}

MapPixel_S Midpoint(const MapPixel_S& a, const MapPixel_S& b) {
  return {static_cast<int32_t>((int64_t{a.x} + b.x) / 2), static_cast<int32_t>((int64_t{a.y} + b.y) / 2)};
}

std::array<FramePart_S, 9> NinePartFrame(const MapPixelRect_S& box, int32_t skinSize, int32_t border) {
  const int32_t sourceEdges[4] = {0, border, skinSize - border, skinSize};
  const int32_t xs[4] = {box.left - border, box.left, box.right, box.right + border};
  const int32_t ys[4] = {box.top - border, box.top, box.bottom, box.bottom + border};
  std::array<FramePart_S, 9> parts;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      FramePart_S& part = parts[row * 3 + column];
      part.source = {sourceEdges[column], sourceEdges[row], sourceEdges[column + 1], sourceEdges[row + 1]};
      part.target = {xs[column], ys[row], xs[column + 1], ys[row + 1]};
    }
  }
  return parts;
}

}  // namespace AreaMapGeometry
