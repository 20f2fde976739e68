/*
 * Checks the chart page's layout, axis buttons and lists, and the folder picker's checks and
 * history. The chart page is shown at a fixed size so its geometry can be compared in pixels. The
 * picker is opened twice in a row, the second time to see what the first one stored.
 */
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeView>

#include "wayfarn/ui/destinations/CHistoryCombo.h"
#include "CMireloGraphWnd.h"
#include "wayfarn/ui/destinations/CSpeedAltitudeViewDlg.h"
#include "wayfarn/ui/destinations/CXFolderDialog.h"
#include "wayfarn/ui/destinations/tests/UiFixture.h"

namespace {

class PagesAndPickerTest : public UiFixture {};

TEST_F(PagesAndPickerTest, TheChartPageKeepsItsGeometryAndItsAxisSwitches) {
  NewTrip();
  MakeTrack({0, 600, 1200}, u"First");
  CSpeedAltitudeViewDlg page;
  page.resize(600, 400);
  page.show();
  // The chart fills what is left between the controls and the scroll bar: from 49, 333 pixels
  // high, it ends at 382, where the bar of 18 begins.
  EXPECT_EQ(page.Chart()->geometry(), QRect(0, 49, 600, 400 - 18 - 49));
  EXPECT_EQ(page.ScrollBar()->geometry(), QRect(0, 382, 600, 18));
  // The track box takes the spare width: 471 pixels from 3 end at 474, where the series box
  // starts. That box ends at 597, 3 pixels short of the edge, as the Distance button does.
  EXPECT_EQ(page.TrackBox()->geometry(), QRect(3, 3, 600 - 126 - 3, 20));
  EXPECT_EQ(page.SeriesBox()->geometry(), QRect(474, 3, 123, 20));
  EXPECT_EQ(page.ZoomOutButton()->geometry(), QRect(26, 26, 20, 20));
  EXPECT_EQ(page.TimeButton()->geometry(), QRect(434, 26, 80, 20));
  EXPECT_EQ(page.DistanceButton()->geometry(), QRect(517, 26, 80, 20));
  const QRect chart = page.Chart()->geometry();
  page.resize(600, 99);
  EXPECT_EQ(page.Chart()->geometry(), chart) << "below 100 pixels nothing moves";

  // Exactly one axis is on at the start; the test doesn't depend on which.
  EXPECT_TRUE(page.DistanceButton()->isChecked() != page.TimeButton()->isChecked());
  page.DistanceButton()->click();
  EXPECT_FALSE(page.TimeButton()->isChecked());
  EXPECT_FALSE(page.Chart()->IsTimeAxis());
  page.TimeButton()->click();
  EXPECT_TRUE(page.Chart()->IsTimeAxis());
  EXPECT_FALSE(page.DistanceButton()->isChecked());
  // A plain checkable button would switch off on a second click, which would leave no axis chosen.
  page.TimeButton()->click();
  EXPECT_TRUE(page.TimeButton()->isChecked()) << "Time clicked while on stays on";
  EXPECT_FALSE(page.DistanceButton()->isChecked());
  EXPECT_TRUE(page.Chart()->IsTimeAxis());

  EXPECT_EQ(page.SeriesBox()->count(), 3);
  EXPECT_EQ(page.SeriesBox()->itemText(0), QStringLiteral("Speed/Altitude"));
  // Relocalizing has to keep a valid choice, as with index 2 below, but turns no choice into the
  // first entry.
  page.SeriesBox()->setCurrentIndex(-1);
  page.Relocalize();
  EXPECT_EQ(page.SeriesBox()->currentIndex(), 0);
  page.SeriesBox()->setCurrentIndex(2);
  page.Relocalize();
  EXPECT_EQ(page.SeriesBox()->currentIndex(), 2);

  HubLog hub;
  GetPrjMsgHub().Broadcast(hub.Id(), kHubTripChanged);
  EXPECT_EQ(page.TrackBox()->count(), 1) << "the chart lists the open trip's tracks";
  EXPECT_EQ(page.TrackBox()->itemText(0), QStringLiteral("First"));
  // Back to full height, since the page was left 99 pixels high.
  page.resize(600, 400);
  Shoot(page, "321.png");
}

TEST_F(PagesAndPickerTest, ThePickerTakesOnlyAFolderThatExistsAndRemembersIt) {
  const QString photos = QString::fromStdString((tempPath() / "photos").string());
  QDir().mkpath(photos);
  std::vector<QString> told;
  {
    CXFolderDialog picker(QString(), nullptr, [&](const QString& text) { told.push_back(text); });
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select Folder"));
    EXPECT_EQ(picker.FolderBox()->count(), 0);
    const QString missing = photos + QStringLiteral("/gone");
    // Typed into the box as a user would; the folder was never made, so accept must refuse, report
    // it and leave the dialog unaccepted.
    picker.FolderBox()->setEditText(missing);
    picker.accept();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], QStringLiteral("The folder '%1' isn't accessible.").arg(missing));
    EXPECT_NE(picker.result(), QDialog::Accepted);
    picker.OpenFolder(photos);
    // The box shows native separators, backslashes on Windows, so the text is converted before it
    // is compared.
    EXPECT_EQ(QDir::fromNativeSeparators(picker.FolderBox()->currentText()), photos) << "the tree's folder shows";
    picker.accept();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.GetPath(), picker.FolderBox()->currentText());
    picker.show();
    Shoot(picker, "picker.png");
  }
  CXFolderDialog again(QString(), nullptr);
  // A single entry also shows that the refused folder was not remembered.
  ASSERT_EQ(again.FolderBox()->count(), 1) << "the history of the last run";
  EXPECT_EQ(QDir::fromNativeSeparators(again.FolderBox()->itemText(0)), photos);
  EXPECT_EQ(QDir::fromNativeSeparators(again.FolderBox()->currentText()), photos);
}

}  // namespace
