/*
 * Checks two widgets of the main window in a running Qt application: a thin frame that wraps a
 * child and passes on size and focus, and a tab control that carries one shared map view between
 * the containers of its pages. Layout and focus may settle only in the event loop, so those checks
 * wait instead of reading at once.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>

#include "wayfarn/ui/shell/CTabPageWnds.h"
#include "wayfarn/ui/shell/CThinFrame.h"
#include "QtAppTest.h"
#include "wayfarn/WayfarnStrings.h"

class FramePaneTest : public testsupport::QtAppTest {};

TEST_F(FramePaneTest, AThinFrameGivesItsChildTheAreaInsideTheBorder) {
  struct Case {
    QSize frame;
    QRect child;
  };
  // The border takes 2 pixels on each side: a width of 300 leaves 300 - 4 = 296, and a 5 by 5
  // frame still leaves 1 by 1.
  const Case cases[] = {
      {{300, 200}, {2, 2, 296, 196}},
      {{5, 5}, {2, 2, 1, 1}},
      {{1280, 800}, {2, 2, 1276, 796}},
  };
  for (const Case& c : cases) {
    QWidget parent;
    auto* child = new QLabel(QStringLiteral("child"), &parent);
    CThinFrame* frame = CThinFrame::Attach(child);
    EXPECT_EQ(frame->parentWidget(), &parent);
    EXPECT_EQ(child->parentWidget(), frame);
    frame->resize(c.frame);
    frame->show();
    ASSERT_TRUE(waitFor([&] { return child->geometry() == c.child; })) << c.frame.width() << "x" << c.frame.height();
  }
}

TEST_F(FramePaneTest, TheFocusGoesOnToTheChild) {
  QWidget window;
  auto* child = new QLabel(&window);
  child->setFocusPolicy(Qt::StrongFocus);
  CThinFrame* frame = CThinFrame::Attach(child);
  window.show();
  frame->setFocus();
  ASSERT_TRUE(waitFor([&] { return child->hasFocus(); }));
}

// Pages 0 and 1 have a container and page 2 has none; the map starts in the container of page 0.
class TabPageTest : public testsupport::QtAppTest {
 protected:
  TabPageTest() {
    InstallWayfarnStrings();
    for (int i = 0; i < 3; ++i) {
      pages.addTab(new QWidget, QStringLiteral("page %1").arg(i));
      windows[i] = new QLabel(&pages);
      windows[i]->setFocusPolicy(Qt::StrongFocus);
      pages.AddTabWindow(i, windows[i]);
    }
    pages.SetTabContainer(0, &host0);
    pages.SetTabContainer(1, &host1);
    pages.SetMapView(map);
    host0.addTab(map, QStringLiteral("Google Map"));
    host1.addTab(new QLabel(QStringLiteral("other")), QStringLiteral("other"));
    pages.show();
  }
  // The string table is global, so it is taken away again for the tests that follow.
  ~TabPageTest() override { SetProgramStringTable(nullptr); }

  CTabPageWnds pages;
  QTabWidget host0;
  QTabWidget host1;
  QLabel* map = new QLabel(QStringLiteral("map"));
  QLabel* windows[3] = {};
};

TEST_F(TabPageTest, TheMapViewMovesIntoTheSelectedPagesContainer) {
  // No page has the index -1, so it means that the signal has not come.
  int moved = -1;
  QObject::connect(&pages, &CTabPageWnds::mapViewMoved, [&](int tab) { moved = tab; });
  pages.setCurrentIndex(1);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(host0.count(), 0);
  ASSERT_EQ(host1.count(), 1) << "the container is emptied before the map page goes in";
  EXPECT_EQ(host1.widget(0), map);
  EXPECT_EQ(host1.tabText(0).toStdString(), "Google Map");
  EXPECT_EQ(host1.currentIndex(), 0);
}

TEST_F(TabPageTest, APageWithoutContainerLeavesTheMapWhereItIs) {
  int moved = -1;
  QObject::connect(&pages, &CTabPageWnds::mapViewMoved, [&](int tab) { moved = tab; });
  pages.setCurrentIndex(2);
  EXPECT_EQ(moved, -1);
  ASSERT_EQ(host0.count(), 1);
  EXPECT_EQ(host0.widget(0), map);
  EXPECT_EQ(host1.count(), 1);
}
