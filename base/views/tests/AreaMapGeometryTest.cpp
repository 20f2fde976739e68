/*
 * Checks the pixel arithmetic behind dragging, panning, zooming to a box and framing a box. Most
 * checks are tables of literal pixels, with the ends of the 32-bit range included where sums or
 * differences could overflow. The two view tests instead take their expected centre from the same
 * MapZoomModel that they pass in, so they test which pixel becomes the centre and not the
 * projection itself.
 */
#include "AreaMapGeometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "MapZoomModel.h"

using namespace AreaMapGeometry;

TEST(AreaMapGeometryTest, DragDistances) {
  struct Case {
    const char* name;
    MapPixel_S press;
    MapPixel_S point;
    bool beyondSlop;
  };
  // Each axis is compared by itself and 4 px still counts as still: (4, 4) stays within the slop
  // although its diagonal is about 5.7 px, while 5 px on one axis is beyond it. The last row has a
  // difference of 4294967295, which does not fit in 32 bits.
  const Case cases[] = {
      {"still", {100, 100}, {100, 100}, false},    {"3 px right", {100, 100}, {103, 100}, false},
      {"4 px up", {100, 100}, {100, 96}, false},   {"5 px right", {100, 100}, {105, 100}, true},
      {"5 px left", {100, 100}, {95, 100}, true},  {"4 px on both axes", {100, 100}, {104, 104}, false},
      {"5 px down", {100, 100}, {100, 105}, true}, {"range ends", {INT32_MIN, 0}, {INT32_MAX, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(BeyondDragSlop(c.press, c.point), c.beyondSlop) << c.name;

  struct DropCase {
    MapPixel_S offset;
    bool dropped;
  };
  // The same limit of 4 px per axis, applied to an offset. INT32_MIN has no positive counterpart
  // in 32 bits, so taking its absolute value there would overflow.
  const DropCase drops[] = {{{0, 0}, false}, {{4, 0}, false}, {{0, -4}, false}, {{4, 4}, false},
                            {{5, 0}, true},  {{0, -5}, true}, {{-5, 2}, true},  {{INT32_MIN, 0}, true}};
  for (const DropCase& c : drops)
    EXPECT_EQ(PathPointDropped(c.offset), c.dropped) << c.offset.x << "," << c.offset.y;
}

TEST(AreaMapGeometryTest, ArrowKeysPanATenthOfTheWindow) {
  struct Case {
    ArrowKey_E key;
    int32_t width;
    int32_t height;
    MapPixel_S offset;
  };
  // The tenth is cut to whole pixels: 1289 / 10 gives 128 and 809 / 10 gives 80. A window under 10
  // px therefore does not pan at all.
  const Case cases[] = {
      {ArrowKey_E::kLeft, 1280, 800, {-128, 0}}, {ArrowKey_E::kUp, 1280, 800, {0, -80}},
      {ArrowKey_E::kRight, 1280, 800, {128, 0}}, {ArrowKey_E::kDown, 1280, 800, {0, 80}},
      {ArrowKey_E::kRight, 1289, 809, {128, 0}}, {ArrowKey_E::kDown, 1289, 809, {0, 80}},
      {ArrowKey_E::kLeft, 9, 9, {0, 0}},
  };
  for (const Case& c : cases) {
    const MapPixel_S got = ArrowKeyOffset(c.key, c.width, c.height);
    EXPECT_EQ(got, c.offset) << int(c.key) << " in " << c.width << "x" << c.height << ": " << got.x << ","
                             << got.y;
  }
}

TEST(AreaMapGeometryTest, NormalizedRectAndMidpoint) {
  EXPECT_EQ(NormalizedRect({30, 5}, {10, 20}), (MapPixelRect_S{10, 5, 30, 20}));
  EXPECT_EQ(NormalizedRect({7, 7}, {7, 7}), (MapPixelRect_S{7, 7, 7, 7}));
  EXPECT_TRUE(NormalizedRect({7, 7}, {7, 7}).IsEmpty());
  // Halves are cut towards zero: -11 / 2 gives -5, where rounding down would give -6.
  EXPECT_EQ(Midpoint({0, 0}, {10, -11}), (MapPixel_S{5, -5}));
  // Pixels of damaged coordinates sit at the ends of the range; their middle must not overflow.
  EXPECT_EQ(Midpoint({INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MIN}), (MapPixel_S{INT32_MAX, INT32_MIN}));
  // The two ends add up to -1, which halves to 0 when cut towards zero; an arithmetic shift would
  // give -1.
  EXPECT_EQ(Midpoint({INT32_MAX, 0}, {INT32_MIN, 0}), (MapPixel_S{0, 0}));
}

TEST(AreaMapGeometryTest, PannedViewMovesTheCentrePixel) {
  MapZoomModel model;
  model.SetView(8.5, 47.3, 12, 1280, 800);
  int32_t cx = 0, cy = 0;
  model.LonLatToPixel(8.5, 47.3, cx, cy);
  // The offset is added to the centre pixel and the result turned back into degrees. Pixel y grows
  // downwards, so -80 moves the centre north and the latitude rises.
  const MapView_S view = PannedView(model, {128, -80});
  EXPECT_EQ(view.level, 12);
  double lon = 0.0, lat = 0.0;
  model.PixelToLonLat(cx + 128, cy - 80, lon, lat);
  EXPECT_DOUBLE_EQ(view.centerLon, lon);
  EXPECT_DOUBLE_EQ(view.centerLat, lat);
  EXPECT_GT(view.centerLon, 8.5);
  EXPECT_GT(view.centerLat, 47.3);
}

TEST(AreaMapGeometryTest, PixelBoxView) {
  MapZoomModel model;
  model.SetView(8.5, 47.3, 10, 1000, 600);
  struct Case {
    const char* name;
    MapPixelRect_S box;
    int32_t level;
  };
  // Halving the box's size lets the view zoom in one level more, as long as the box still
  // fits strictly inside the window.
  const Case cases[] = {
      {"empty box", {400, 300, 400, 300}, 20},
      {"the whole window", {0, 0, 1000, 600}, 9},
      {"half the window", {250, 150, 750, 450}, 10},
      {"a quarter", {375, 225, 625, 375}, 11},
  };
  for (const Case& c : cases) {
    // For the quarter box, 250x150 px grows to 500x300 at level 11 and to 1000x600 at level 12.
    // The latter equals the window and so does not fit strictly, which leaves 11.
    const MapView_S view = PixelBoxView(model, c.box, 1000, 600);
    EXPECT_EQ(view.level, c.level) << c.name;
    double lon = 0.0, lat = 0.0;
    model.PixelToLonLat((c.box.left + c.box.right) / 2, (c.box.top + c.box.bottom) / 2, lon, lat);
    EXPECT_DOUBLE_EQ(view.centerLon, lon) << c.name;
    EXPECT_DOUBLE_EQ(view.centerLat, lat) << c.name;
  }
}

TEST(AreaMapGeometryTest, NinePartFrameAroundABox) {
  // An 80 px square image with 31 px corners leaves a middle strip from 31 to 49. The corners lie
  // outside the box, so the frame reaches from (69, 19) to (331, 181). Parts are numbered row by
  // row, from 0 at the top left through 4 in the middle to 8 at the bottom right.
  const auto parts = NinePartFrame({100, 50, 300, 150}, 80, 31);
  struct Case {
    const char* name;
    int index;
    FramePart_S part;
  };
  const Case cases[] = {
      {"top left corner copied", 0, {{0, 0, 31, 31}, {69, 19, 100, 50}}},
      {"top edge stretched", 1, {{31, 0, 49, 31}, {100, 19, 300, 50}}},
      {"top right corner", 2, {{49, 0, 80, 31}, {300, 19, 331, 50}}},
      {"left edge", 3, {{0, 31, 31, 49}, {69, 50, 100, 150}}},
      {"middle covers the box", 4, {{31, 31, 49, 49}, {100, 50, 300, 150}}},
      {"bottom right corner", 8, {{49, 49, 80, 80}, {300, 150, 331, 181}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parts[c.index].source, c.part.source) << c.name;
    EXPECT_EQ(parts[c.index].target, c.part.target) << c.name;
  }
}
