/*
 * Checks the slider's position arithmetic, its stepping and its silence without a line, then the
 * focus order of the tab pages and the covering of the view's caption strip. The slider cases need
 * no event loop turn, while the focus case waits for the window system. Each test builds its own
 * widgets, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include "velorit/ui/widgets/CChildView.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/widgets/CTrackSlider.h"
#include "QtAppTest.h"
#include "TileImages.h"
#include "velorit/VeloritHubCodes.h"

namespace {

using WidgetsTest = testsupport::QtAppTest;

TEST_F(WidgetsTest, SliderPositionPlaysItsShareOfThePoints) {
  struct Case {
    int32_t position, points, index;
  };
  // 3 * 250 / 1000 is cut down to 0, and 1000 would give index 250, one past the end. With a
  // single point both high positions end at 0.
  const Case cases[] = {{1000, 250, 249}, {0, 250, 0}, {3, 250, 0}, {500, 250, 125}, {999, 1, 0}, {1000, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CTrackSlider::PointIndexAt(c.position, c.points), c.index) << c.position << " of " << c.points;
  }
}

TEST_F(WidgetsTest, SliderStepsToTheEndThenStartsOver) {
  CTrackSlider slider;
  // 996 + 6 is capped to 1000 and still counts as a step; the next call only returns to 0, without
  // adding its 6.
  slider.setValue(996);
  EXPECT_TRUE(slider.Step(6));
  EXPECT_EQ(slider.value(), 1000);
  EXPECT_FALSE(slider.Step(6));
  EXPECT_EQ(slider.value(), 0);
  EXPECT_TRUE(slider.Step(6));
  EXPECT_EQ(slider.value(), 6);
}

int32_t CountMessage(int32_t, int32_t, utHubParam_C, void* user) {
  ++*static_cast<int*>(user);
  return 0;
}

TEST_F(WidgetsTest, SliderWithoutALineSendsNothing) {
  int messages = 0;
  const int32_t id = GetAppMsgHub().Register(CountMessage, &messages);
  CTrackSlider slider;
  slider.setValue(500);
  slider.NotifyPosition();
  slider.SetLine(nullptr);
  slider.BroadcastPosition();
  // The hub holds the address of a local counter, so the listener has to go before the test
  // returns.
  GetAppMsgHub().Unregister(id);
  EXPECT_EQ(messages, 0);
}

TEST_F(WidgetsTest, ASelectedPageLeavesTheFocusOnItsLastFocusWindow) {
  CTabPageWnds tabs;
  auto* first = new QWidget;
  auto* second = new QWidget;
  tabs.addTab(first, QStringLiteral("one"));
  tabs.addTab(second, QStringLiteral("two"));
  QLineEdit* edits[3];
  for (QLineEdit*& edit : edits) edit = new QLineEdit(second);
  for (QLineEdit* edit : edits) tabs.AddPageWindow(1, edit);
  auto* other = new QLineEdit(first);
  tabs.show();
  tabs.activateWindow();
  // Qt gives the focus to a widget only in the active window, so the test waits before it sets
  // any.
  ASSERT_TRUE(waitFor([&tabs] { return tabs.isActiveWindow(); }));
  other->setFocus();
  // The first tab is current until here, so this is a real change and emits currentChanged.
  tabs.setCurrentIndex(1);
  EXPECT_TRUE(waitFor([&edits] { return edits[2]->hasFocus(); }));
}

}  // namespace

namespace {

TEST_F(WidgetsTest, AShownPageCoversTheCaptionStripOfTheView) {
  CChildView view;
  view.resize(600, 400);
  auto* page = new QWidget;
  auto* label = new QLabel(QStringLiteral("Select options"), page);
  // At y = 2 the label lies over the strip, where a page without its own background would let it
  // show.
  label->move(10, 2);
  view.AddPageWindow(page);
  view.ShowPageWindow(page);
  view.show();
  const QImage shot = view.grab().toImage();
  const QColor strip = view.palette().color(QPalette::Mid);
  // The strip would be some thousand pixels; a few of the label's edge may share its colour.
  EXPECT_LT(testsupport::ColourPixels(shot.copy(0, 0, 600, 20), strip, 0), 50)
      << "the \"Diagrams\" strip shows through the page's controls";
}

}  // namespace
