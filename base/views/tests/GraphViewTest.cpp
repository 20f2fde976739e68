/*
 * Checks the arithmetic of the visible range of a graph, held as total, start and span: zooming by
 * steps or by a pixel selection, scrolling, and the scroll bar's thousandths. Most expectations
 * sit at the limits, where a range has to be cut to the total or kept at its smallest span.
 */
#include "GraphView.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GraphViewTest, ZoomInFourTimesEndsAtSpanFive) {
  GraphView_S view;
  view.Reset(64);
  std::vector<int64_t> spans;
  for (int i = 0; i < 4; ++i) {
    view.ZoomIn();
    spans.push_back(view.span);
  }
  // 64 halves to 32, 16 and 8; the next half would be 4, so the smallest span of 5 takes over.
  EXPECT_EQ(spans, (std::vector<int64_t>{32, 16, 8, 5}));
}

TEST(GraphViewTest, ZoomOutStaysInsideTheTotal) {
  struct Case {
    int64_t start, span;
    int64_t newStart, newSpan;
  };
  // Doubling 28..32 about its centre gives 26..34, and cutting that at the total of 30 leaves a
  // span of 4.
  for (const Case& c : std::vector<Case>{{10, 20, 0, 30}, {28, 4, 26, 4}, {0, 30, 0, 30}}) {
    GraphView_S view{30, c.start, c.span};
    view.ZoomOut();
    EXPECT_EQ(view.start, c.newStart) << c.start << "/" << c.span;
    EXPECT_EQ(view.span, c.newSpan) << c.start << "/" << c.span;
  }
}

TEST(GraphViewTest, ZoomInButtonStopsAtAThousandthOfTheTotal) {
  // A thousandth of 10000 is 10, so span 10 still passes and 9 does not. With false as the
  // argument even a wide span is refused.
  EXPECT_TRUE((GraphView_S{10000, 0, 10}).CanZoomIn(true));
  EXPECT_FALSE((GraphView_S{10000, 0, 9}).CanZoomIn(true));
  EXPECT_FALSE((GraphView_S{10000, 0, 5000}).CanZoomIn(false));
  EXPECT_FALSE((GraphView_S{10000, 0, 10000}).CanZoomOut(true));
  EXPECT_TRUE((GraphView_S{10000, 0, 5000}).CanZoomOut(true));
}

TEST(GraphViewTest, ScrollRequests) {
  struct Case {
    const char* name;
    int32_t code, current, position;
    bool moves;
    int32_t newPosition;
    int64_t newStart;
  };
  // Total 1000, page 250, the view at position 500.
  const std::vector<Case> cases = {
      {"right end", 7, 500, 0, true, 749, 749},
      {"left end", 6, 500, 0, true, 0, 0},
      {"line left", 0, 500, 0, true, 490, 490},
      {"page right", 3, 500, 0, true, 600, 600},
      {"thumb", 5, 500, 321, true, 321, 321},
      {"page left below 0", 2, 50, 0, true, 0, 0},
      {"same start", 4, 500, 500, false, 0, 0},
      {"unknown code", 8, 500, 0, false, 0, 0},
  };
  // Steps count from the current argument, not from the view's start: page left from 50 goes 100
  // down to -50 and ends at 0. The right end is 1000 - 250 - 1 = 749.
  for (const Case& c : cases) {
    const GraphView_S view{1000, 500, 250};
    int64_t start = 0;
    int32_t position = 0;
    EXPECT_EQ(view.Scroll(c.code, c.current, c.position, start, position), c.moves) << c.name;
    if (!c.moves) continue;
    EXPECT_EQ(position, c.newPosition) << c.name;
    EXPECT_EQ(start, c.newStart) << c.name;
  }
  int64_t start = 0;
  int32_t position = 0;
  EXPECT_FALSE((GraphView_S{0, 0, 0}).Scroll(7, 0, 0, start, position));
  // A view over everything has nowhere to go.
  EXPECT_FALSE((GraphView_S{1000, 0, 1000}).Scroll(3, 0, 0, start, position));
}

TEST(GraphViewTest, ScrollBarTakesPageAndPositionInThousandths) {
  const GraphView_S view{4000, 1000, 1000};
  // A span of 1000 in 4000 is 250 thousandths, and so is a start of 1000.
  EXPECT_EQ(view.ScrollPage(), 250);
  EXPECT_EQ(view.ScrollPosition(), 250);
}

TEST(GraphViewTest, SelectionZoomAndMarkPixels) {
  GraphView_S view{6000, 0, 6000};
  // The two pixels may come in either order: 150 and 450 of 600 map to 1500 and 4500, a span of
  // 3000.
  view.ZoomToPixels(450, 150, 600);
  EXPECT_EQ(view.start, 1500);
  EXPECT_EQ(view.span, 3000);
  // Pixels outside 0..600 are pulled to the edges, so this selects the whole current view and
  // changes nothing.
  view.ZoomToPixels(-20, 700, 600);
  EXPECT_EQ(view.start, 1500);
  EXPECT_EQ(view.span, 3000);
  view.ZoomToPixels(10, 10, 600);
  EXPECT_EQ(view.span, 5);
  const GraphView_S marks{6000, 1000, 3000};
  // 300 of 600 pixels is half the span, so 1000 + 1500 = 2500.
  EXPECT_EQ(marks.XAtPixel(300, 600), 2500);
  EXPECT_EQ(marks.XAtPixel(-5, 600), 1000);
  EXPECT_EQ(marks.XAtPixel(900, 600), 4000);
}
