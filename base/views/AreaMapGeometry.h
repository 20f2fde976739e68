#pragma once

#include <array>
#include <cstdint>

class MapZoomModel;

// Window pixel of an area map view (client coordinates; the model's pixel (0, 0) is the client
// origin).
struct MapPixel_S {
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const MapPixel_S&, const MapPixel_S&) = default;
};

// Pixel rectangle with right and bottom outside it, as window rectangles are.
struct MapPixelRect_S {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool IsEmpty() const { return right <= left || bottom <= top; }
  friend bool operator==(const MapPixelRect_S&, const MapPixelRect_S&) = default;
};

// The rules of pointer and key handling and of the zoom and pan steps of an area map view,
// free of any window so that tests drive them with plain numbers.
namespace AreaMapGeometry {

// A pan drag moves the map once the pointer is this far from the press point on either axis;
// an object drag starts at the same distance.
constexpr int32_t kDragSlop = 4;
// A dragged path point is dropped at the new place from this distance on.
constexpr int32_t kPathPointDropDistance = 5;

// The rectangle between two points, whichever corner each is.
MapPixelRect_S NormalizedRect(const MapPixel_S& a, const MapPixel_S& b);
// True when the point is more than kDragSlop from the press point on either axis.
bool BeyondDragSlop(const MapPixel_S& press, const MapPixel_S& point);
// True when either component of the offset is at least kPathPointDropDistance.
bool PathPointDropped(const MapPixel_S& offset);

enum class ArrowKey_E { kLeft, kUp, kRight, kDown };
// The pan offset of one arrow key: a tenth of the window's width or height (integer division).
MapPixel_S ArrowKeyOffset(ArrowKey_E key, int32_t width, int32_t height);

struct MapView_S {
  double centerLon = 0.0;
  double centerLat = 0.0;
  int32_t level = 0;
};
// The centre after moving the view's centre pixel by the offset; level unchanged.
MapView_S PannedView(const MapZoomModel& model, const MapPixel_S& offset);
// The view that shows the pixel box: centred on its middle pixel, at the highest level at which a
// window of width x height shows its corners' coordinates (level 20 for an empty box).
MapView_S PixelBoxView(const MapZoomModel& model, const MapPixelRect_S& box, int32_t width, int32_t height);
// The middle of two pixels, computed without overflow for pixels at the ends of the range.
MapPixel_S Midpoint(const MapPixel_S& a, const MapPixel_S& b);

// One part of a nine-part frame: where it comes from in the skin and where it goes.
struct FramePart_S {
  MapPixelRect_S source;
  MapPixelRect_S target;
};
// The nine parts of a square skin drawn around a box: the box is grown by border on every side,
// the corners are copied, the edges and the middle stretched; the skin's middle covers the box.
std::array<FramePart_S, 9> NinePartFrame(const MapPixelRect_S& box, int32_t skinSize, int32_t border);

}  // namespace AreaMapGeometry
