/*
 * Tests the map editor dialog through its widgets: what the two panes hold, how they share the
 * width, where the window reopens, and how a pan in one pane reaches the other. The fixture
 * supplies a trip, which the first test closes, and records hub messages from Listen on for Count
 * to read. The page factory and the profile section outlive a single dialog, so a test sets them
 * before it creates one and TearDown resets them.
 */
#include "wayfarn/ui/maps/CMapEditorDlg.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include "wayfarn/ui/maps/tests/MapWindowFixture.h"
#include "SavedWindowPlace.h"

namespace {

class CMapEditorDlgTest : public MapWindowFixture {
 protected:
  void TearDown() override {
    CMapEditorDlg::SetPageFactory({});
    SavedWindowPlace::SetProfileSection(nullptr);
    MapWindowFixture::TearDown();
  }
};

}  // namespace

TEST_F(CMapEditorDlgTest, OpensWithBothPanesAndWithoutATripShowsNoMap) {
  TripMgr::Instance().CloseProject(false);
  CMapEditorDlg dialog;
  dialog.show();
  ASSERT_EQ(dialog.LeftPane()->count(), 1);
  EXPECT_EQ(dialog.LeftPane()->tabText(0), QStringLiteral("Google Map"));
  EXPECT_EQ(dialog.RightPane()->tabText(0), QStringLiteral("Map Editor"));
  EXPECT_EQ(dialog.MapWindow()->GetMap(), nullptr);
  EXPECT_EQ(dialog.CloseButton()->text(), QStringLiteral("Close"));
}

TEST_F(CMapEditorDlgTest, ShowsTheTripAndKeepsThePanesAtHalfTheWidth) {
  CMapEditorDlg dialog;
  dialog.show();
  EXPECT_EQ(dialog.MapWindow()->GetMap(), project_->GetGlobalMap());
  for (const QSize size : {QSize(900, 500), QSize(1260, 760)}) {
    dialog.resize(size);
    QApplication::processEvents();
    EXPECT_LE(std::abs(dialog.LeftPane()->width() - dialog.RightPane()->width()), 1) << size.width();
    const QRect close = dialog.CloseButton()->geometry();
    EXPECT_GT(close.right(), size.width() - 20);
    EXPECT_GT(close.bottom(), size.height() - 20);
  }
}

TEST_F(CMapEditorDlgTest, OpensWhereItWasLastClosed) {
  SavedWindowPlace::SetProfileSection(u"Software\\Kestav Applications\\Velorit\\Test-dialog-positions");
  QRect place;
  {
    CMapEditorDlg dialog;
    dialog.show();
    dialog.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(40, 30));
    place = dialog.geometry();
    dialog.accept();
  }
  // This dialog is not shown before the check, so the saved place has to be applied by the
  // constructor.
  CMapEditorDlg next;
  EXPECT_EQ(next.geometry(), place);
}

TEST_F(CMapEditorDlgTest, APanMovesTheOtherPaneOnce) {
  // A second map window stands in for the map page: it follows and tells views the same way.
  CMainAreaMapWnd* page = nullptr;
  CMapEditorDlg::SetPageFactory([&page](QWidget* container) {
    page = new CMainAreaMapWnd(container);
    return page;
  });
  CMapEditorDlg dialog;
  dialog.show();
  ASSERT_NE(page, nullptr);
  page->ShowProjectMap();
  QApplication::processEvents();
  // Recording starts after the events of showing both windows have run, so only messages caused by
  // the pan are counted.
  Listen();
  dialog.MapWindow()->PanBy(QPoint(80, 0));
  // Several rounds let an answer from the other pane come back; if the two kept answering each
  // other, the counts would rise above one.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(Count(kHubMapViewChanged, dialog.MapWindow()->HubId()), 1);
  EXPECT_LE(Count(kHubMapViewChanged, page->HubId()), 1);
  EXPECT_NEAR(page->GetZoomModel().GetCenterLon(), dialog.MapWindow()->GetZoomModel().GetCenterLon(), 1e-12);
}
