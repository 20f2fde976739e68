/*
 * Drives a graph widget with synthetic mouse events and checks the outcome through its state, its
 * counters and the colours of pixels grabbed from it. The fixture gives the chart a fixed size and
 * a straight-line series, so a row number converts to a pixel and an axis position by simple
 * arithmetic, and the tests use those worked-out coordinates. Tests that change the data, the
 * marks or the series paint again before they read pixels or screen positions.
 */
#include "CGraphWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <set>

#include "GraphSeriesType.h"
#include "PlainGraph.h"
#include "QtAppTest.h"
#include "utUtf8Text.h"

namespace {

// 690 x 255 gives a plot from (45, 35) to (645, 235): 600 by 200 pixels.
constexpr int kWidth = 690;
constexpr int kHeight = 255;

class CGraphWndTest : public testsupport::QtAppTest {
 protected:
  void SetUp() override {
    app();
    chart_.resize(kWidth, kHeight);
    // 601 rows 10 units apart on a total of 6000; series 0 (speed) rises 5 per row, so row i
    // lies at x = 45 + i and y = 235 - i * 200 * 5 / 5000.
    std::vector<PlainGraph::Sample> samples;
    // Row 300, which many tests aim at, is thus at time 300000, distance 3000 and pixel (345,
    // 175). One pixel across is 10 axis units, and the second series stays flat at 100.
    for (int i = 0; i <= 600; ++i) samples.push_back({i * 1000, i * 10, i * 5, 100});
    chart_.Load(samples, 6000);
    Render();
  }

  // grab() paints the widget into a pixmap at once, so no window has to be shown and no event loop
  // has to run.
  QImage Render() { return chart_.grab().toImage(); }

  // Qt tells the button that caused an event from the buttons held during it. A move therefore has
  // no causing button, and a release no longer lists the released one as held. sendEvent delivers
  // synchronously, so results can be checked on the next line.
  void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), chart_.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&chart_, &event);
  }
  void Move(QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
    Mouse(QEvent::MouseMove, pos, Qt::NoButton, buttons);
  }
  void Press(QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, pos, button, button);
  }
  void Release(QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
  }
  void Click(QPoint pos) {
    Move(pos);
    Press(pos);
    Release(pos);
  }

  // The mask drops the alpha byte. qRgb() sets alpha to 255, so expected colours need the same
  // mask before they are compared.
  static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

  // gtest builds a new fixture for each test, so the counters and marks of one test do not reach
  // the next.
  PlainGraph chart_;
};

TEST_F(CGraphWndTest, ClickOnAPointPlacesTheCursorAndFartherThanFivePixelsDoesNothing) {
  // 15 pixels above the point of row 300 at (345, 175), outside the reach of a click.
  Click({345, 160});
  EXPECT_FALSE(chart_.IsCursorShown());
  EXPECT_EQ(chart_.cursorMoves, 0);

  // 4 pixels above the same point, within reach.
  Click({345, 171});
  EXPECT_TRUE(chart_.IsCursorShown());
  EXPECT_EQ(chart_.cursorMoves, 1);
  EXPECT_EQ(chart_.lastCursorRow, 300);
  EXPECT_EQ(chart_.GetCursorTime(), 300000);
}

TEST_F(CGraphWndTest, RightClickOpensTheMenuOnlyWithMarksShown) {
  Move({345, 175});
  // The menu belongs to the release of the right button; no press is sent before it.
  Release({345, 175}, Qt::RightButton);
  EXPECT_EQ(chart_.menus, 0);

  chart_.ShowMarks(true);
  // Choice 2 puts mark 0 at the hovered row: row 300 times 10 units is 3000.
  chart_.menuChoice = 2;
  Move({345, 175});
  Release({345, 175}, Qt::RightButton);
  EXPECT_EQ(chart_.menus, 1);
  EXPECT_EQ(chart_.GetMarkPosition(0), 3000);
  EXPECT_EQ(chart_.markerChanges, 1);

  // Set Cursor from the menu.
  chart_.menuChoice = 1;
  Release({345, 175}, Qt::RightButton);
  EXPECT_EQ(chart_.menus, 2);
  EXPECT_EQ(chart_.cursorMoves, 1);
  EXPECT_EQ(chart_.GetDragState(), CGraphWnd::kDragNone);
}

TEST_F(CGraphWndTest, ADragUnderThreePixelsIsAClickAndALongerOneZooms) {
  Move({345, 175});
  Press({345, 175});
  // Two pixels already put the chart in the selecting state; whether it was a click is settled at
  // the release, which here leaves the span at 6000 and places the cursor.
  Move({347, 175}, Qt::LeftButton);
  EXPECT_EQ(chart_.GetDragState(), CGraphWnd::kDragSelecting);
  Release({347, 175});
  EXPECT_EQ(chart_.View().span, 6000);
  EXPECT_EQ(chart_.cursorMoves, 1);

  // From x = 145 to 445 is 100 to 400 pixels into the plot. At 10 units a pixel this selects 1000
  // to 4000, hence a start of 1000 and a span of 3000.
  Press({145, 100});
  Move({146, 100}, Qt::LeftButton);
  Move({445, 100}, Qt::LeftButton);
  Release({445, 100});
  EXPECT_EQ(chart_.View().start, 1000);
  EXPECT_EQ(chart_.View().span, 3000);
  EXPECT_EQ(chart_.GetDragState(), CGraphWnd::kDragNone);
  // Still 1 from the short drag: a zoom does not place the cursor.
  EXPECT_EQ(chart_.cursorMoves, 1);
}

TEST_F(CGraphWndTest, DraggingAMarkFlagMovesTheMarkAndReportsIt) {
  chart_.ShowMarks(true);
  chart_.SetMarkPosition(0, 3000);
  chart_.SetMarkPosition(1, 5000);
  Render();
  // Mark 0 at 3000 lies at x = 45 + 300 = 345. The flag is 16 pixels wide around it, from 337, and
  // hangs from the plot's bottom edge at 235.
  EXPECT_EQ(chart_.GetMarkFlagRect(0), QRect(337, 235, 16, 16));
  Press({345, 243});
  EXPECT_EQ(chart_.GetDragState(), CGraphWnd::kDragMark);
  // 100 pixels to the right are 1000 units, so the mark goes from 3000 to 4000 while the button is
  // still down. The change is counted once, at the release.
  Move({445, 243}, Qt::LeftButton);
  EXPECT_EQ(chart_.GetMarkPosition(0), 4000);
  EXPECT_EQ(chart_.markerChanges, 0);
  Release({445, 243});
  EXPECT_EQ(chart_.markerChanges, 1);
  EXPECT_EQ(chart_.GetMarkPosition(1), 5000);
}

TEST_F(CGraphWndTest, ProbePixelsOfSeriesAndMarkFlag) {
  // Row 200 at (245, 195) on series 0.
  QImage image = Render();
  EXPECT_EQ(At(image, 245, 195), qRgb(0, 150, 0) & 0xFFFFFF);

  chart_.ShowMarks(true);
  chart_.SetMarkPosition(0, 3000);
  // 9000 is past the total of 6000, unlike mark 0, which is drawn at x = 345.
  chart_.SetMarkPosition(1, 9000);
  image = Render();
  const QRgb orange = qRgb(255, 128, 0) & 0xFFFFFF;
  EXPECT_EQ(At(image, 345, 100), orange);
  // Near the lower left corner of the flag, which covers x 337 to 352 and y 235 to 250.
  EXPECT_EQ(At(image, 339, 249), orange);
  // Mark 2 lies beyond the view: no line and no flag.
  for (int x = 46; x < 645; ++x) EXPECT_NE(At(image, x, 60), qRgb(128, 0, 0) & 0xFFFFFF) << x;
}

TEST_F(CGraphWndTest, ValueBoxNearTheRightEdgeGoesLeftOfThePoint) {
  const QRgb box = qRgb(240, 240, 245) & 0xFFFFFF;
  struct Case {
    const char* name;
    int row;
    bool toLeft;
  };
  // Row 590 is at (635, 117), 10 pixels from the plot's right edge; row 300 is at (345, 175), with
  // room on both sides.
  for (const Case& c : std::vector<Case>{{"near the right edge", 590, true}, {"in the middle", 300, false}}) {
    // Row i lies at (45 + i, 235 - i / 5).
    const QPoint point(45 + c.row, 235 - c.row / 5);
    Move(point);
    const QImage image = Render();
    // The probes mirror each other, 21 pixels to either side and 30 above the point, so the box
    // colour must be found on exactly one of them.
    EXPECT_EQ(At(image, point.x() - 21, point.y() - 30) == box, c.toLeft) << c.name;
    EXPECT_EQ(At(image, point.x() + 21, point.y() - 30) == box, !c.toLeft) << c.name;
  }
}

TEST_F(CGraphWndTest, WithoutSeriesKindsTheAxesAndTitleRemain) {
  chart_.SetSeriesValue(0, kGraphNone);
  chart_.SetSeriesValue(1, kGraphNone);
  const QImage image = Render();
  EXPECT_EQ(At(image, 45, 100), qRgb(0, 150, 0) & 0xFFFFFF);
  EXPECT_EQ(At(image, 645, 100), qRgb(0, 0, 160) & 0xFFFFFF);
  EXPECT_EQ(At(image, 300, 235), qRgb(0, 0, 0) & 0xFFFFFF);
  // Only the title text is drawn above the plot: no series title in the corners.
  const QRgb background = chart_.palette().color(QPalette::Light).rgb() & 0xFFFFFF;
  bool titleInk = false;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 150; ++x) EXPECT_EQ(At(image, x, y), background) << x << "," << y;
    // One differing pixel is enough: the exact shape of the text depends on the font.
    for (int x = 250; x < 440; ++x) titleInk = titleInk || At(image, x, y) != background;
  }
  EXPECT_TRUE(titleInk);
  // No axis labels either.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < 42; ++x) EXPECT_EQ(At(image, x, y), background) << x << "," << y;
}

TEST_F(CGraphWndTest, AnXLabelAtTheRightEndOfThePlotShowsWhole) {
  // 6050 in all: the grid line of 6000 lies 5 pixels left of the plot's right edge at 645, and its
  // label runs on into the margin.
  std::vector<PlainGraph::Sample> samples;
  for (int i = 0; i <= 605; ++i) samples.push_back({i * 1000, i * 10, i * 5, 100});
  chart_.Load(samples, 6050);
  const QImage image = Render();
  const QRgb background = chart_.palette().color(QPalette::Light).rgb() & 0xFFFFFF;
  int rightmost = -1;
  // Starting at 238 keeps the bottom axis line at 235 out of the scan, so what is found is label
  // text.
  for (int y = 238; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (At(image, x, y) != background) rightmost = std::max(rightmost, x);
  EXPECT_GT(rightmost, 646);
}

TEST_F(CGraphWndTest, OneRowPaintsOnlyBackgroundAndGridLines) {
  // A single row on a total of 0 gives neither a line to draw nor a length to scale by.
  chart_.Load({{0, 0, 500, 100}}, 0);
  const QImage image = Render();
  const QRgb background = chart_.palette().color(QPalette::Light).rgb() & 0xFFFFFF;
  const QRgb grid = qRgb(220, 220, 220) & 0xFFFFFF;
  // Collecting the stray colours in a set reports their number once instead of failing for each
  // pixel.
  std::set<QRgb> others;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (At(image, x, y) != background && At(image, x, y) != grid) others.insert(At(image, x, y));
  EXPECT_TRUE(others.empty()) << others.size() << " other colours";
  EXPECT_EQ(At(image, 300, 195), grid);
}

TEST_F(CGraphWndTest, ScrollBarAndZoomButtons) {
  QScrollBar bar(Qt::Horizontal);
  QToolButton zoomIn, zoomOut;
  chart_.SetControls(&bar, &zoomIn, &zoomOut, nullptr);
  chart_.OnZoomIn();
  chart_.OnZoomIn();
  // Each step halves the span: 6000, 3000, 1500. The bar counts in thousandths of the total, so
  // its page is 1500 * 1000 / 6000 = 250.
  EXPECT_EQ(chart_.View().span, 1500);
  EXPECT_EQ(bar.pageStep(), 250);
  // Without a line neither zoom button is enabled.
  EXPECT_FALSE(zoomIn.isEnabled());
  EXPECT_FALSE(zoomOut.isEnabled());

  // triggerAction() acts like a user's move and emits actionTriggered, which setValue() does not.
  bar.triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(bar.value(), 749);
  EXPECT_EQ(chart_.View().start, 749 * 6000 / 1000);
  bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(bar.value(), 739);
  EXPECT_EQ(chart_.View().start, 739 * 6000 / 1000);
  // The scaled records are reused: the view moved, the series still paints.
  Render();
  // An assertion that ends the test, because front() on an empty container is undefined.
  ASSERT_FALSE(chart_.GetScreenPoints(0).empty());
  // The view's left is 4434 x 600 / 1500 = 1773 plot units; the record before it (row 443 at
  // 1772) is the first drawn, one pixel left of the plot.
  EXPECT_EQ(chart_.GetScreenPoints(0).front().x(), 44);
}

TEST_F(CGraphWndTest, TextsReplaceTheSharedNamesAndUnitWords) {
  std::array<QString, CGraphWnd::kTextCount> texts;
  // Each text carries its own index, so an expected "T13" shows which slot the table took it from.
  // The time format and "knot" have no slot and must stay as they are.
  for (int i = 0; i < CGraphWnd::kTextCount; ++i) texts[i] = QStringLiteral("T%1").arg(i);
  chart_.SetTexts(texts);
  const GraphTypeTexts& table = GraphTypeTexts::Instance();
  struct Case {
    const utWString_C& text;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {table.Name(kGraphSpeed), "T0"},          {table.Name(kGraphTime), "T2"},
      {table.UnitWord(kGraphSpeed, 1), "T13"},  {table.UnitWord(kGraphAltitude, 0), "T14"},
      {table.UnitWord(kGraphDistance, 1), "T11"}, {table.UnitWord(kGraphTime, 0), "hr:min:sec"},
      {table.UnitWord(kGraphSpeed, 2), "knot"},
  };
  for (const Case& c : cases) EXPECT_EQ(utToUtf8(c.text.GetStr()), c.expected) << c.expected;
  std::array<QString, CGraphWnd::kTextCount> english = {
      "Speed", "Altitude", "Time", "Distance", "Moving Time", "Stopped Time", "Max Speed", "Average Speed",
      "Total Ascent", "Total Descent", "km", "mi", "km/h", "mi/h", "m", "ft"};
  // The table is one shared instance, so the English words go back in for tests that run later in
  // the same process. The checks above use EXPECT, which lets this line run even after a mismatch.
  chart_.SetTexts(english);
}

}  // namespace
