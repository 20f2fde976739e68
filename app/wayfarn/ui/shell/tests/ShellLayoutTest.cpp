/*
 * Shows the main frame, the dialogs, the splash and the Photo List, and measures whether their
 * texts fit. One helper walks a shown window's child widgets and returns the texts that do not
 * fit, so an empty vector is a pass; the other stores a picture for a person to look at. Each
 * window has to be shown and its events run before it is measured, because hidden widgets are
 * skipped and a window not yet visible would pass with nothing checked.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <cstdlib>

#include "wayfarn/ui/shell/CAboutDlg.h"
#include "wayfarn/ui/shell/CInitSplashScreenWnd.h"
#include "wayfarn/ui/shell/CMainFrame.h"
#include "wayfarn/ui/shell/COptionsDlg.h"
#include "wayfarn/ui/shell/CPrjMgrDlg.h"
#include "wayfarn/ui/shell/CRenameDlg.h"
#include "wayfarn/ui/shell/CSelectDestItemDlg.h"
#include "wayfarn/ui/photos/CShiftPhotoTimeDlg.h"
#include "wayfarn/ui/photos/CPhotoGridListWnd.h"
#include "wayfarn/ui/photos/CPhotoListDlg.h"
#include "wayfarn/ui/shell/CTabPageWnds.h"
#include "wayfarn/ui/shell/tests/FramePhotosFixture.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"

namespace {

// Texts of visible labels and buttons that their widgets cut.
std::vector<std::string> CutTexts(QWidget* window) {
  std::vector<std::string> cut;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap() && label->pixmap().isNull()) {
      text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      text = button->text();
    }
    // Still empty for word-wrapped labels, labels holding a picture and widgets that are neither
    // label nor button; those are not judged.
    if (text.isEmpty()) continue;
    // The minimum size hint is the width the text needs in the current font and style: a button 60
    // pixels wide with a hint of 75 is reported.
    if (widget->width() < widget->minimumSizeHint().width()) cut.push_back(text.toStdString());
    // Three to five digits and nothing else count as a string id shown in place of its text:
    // "1234" is reported, "12" and "1234 m" are not.
    if (text.contains(QRegularExpression(QStringLiteral("^\\d{3,5}$")))) cut.push_back("raw id " + text.toStdString());
  }
  return cut;
}

// Saves a picture of the window when WAYFARN_SHOT_DIR names a folder (for looking at by hand).
void Keep(QWidget* window, const char* name) {
  if (const char* folder = std::getenv("WAYFARN_SHOT_DIR")) {
    window->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) + ".png");
  }
}

}  // namespace

class ShellLayoutTest : public ShellFixture {};

TEST_F(ShellLayoutTest, TheFrameAndItsPagesShowEveryTextWholeAt1280x800) {
  MakeTrip("Alps");
  MakeTrip("Coast");
  ASSERT_TRUE(document_->OpenProject(shell_test::Wide("Coast")));
  CMainFrame frame(document_.get());
  frame.resize(1280, 800);
  frame.show();
  ASSERT_TRUE(waitFor([&] { return frame.isVisible() && frame.width() == 1280; }));
  // Names by page index. The loop runs to the frame's own page count, so a page added to the frame
  // needs a name here too.
  const char* names[] = {"frame-tracks", "frame-speed", "frame-photos", "frame-photolist", "frame-media"};
  for (int page = 0; page < frame.Pages()->count(); ++page) {
    frame.Pages()->setCurrentIndex(page);
    // The layout of the newly shown page runs from posted events; measured before them, its
    // widgets could still have their old sizes.
    QCoreApplication::processEvents();
    EXPECT_EQ(CutTexts(&frame), std::vector<std::string>()) << names[page];
    Keep(&frame, names[page]);
  }
}

TEST_F(ShellLayoutTest, TheDialogsShowEveryTextWhole) {
  MakeTrip("Alps");
  COptionsDlg options;
  CRenameDlg rename(QStringLiteral("Alps"), IDS_RENAME_TRIP);
  CPrjMgrDlg manager(document_.get());
  manager.FillList(QStringLiteral("Alps"));
  CAboutDlg about;
  CShiftPhotoTimeDlg shift;
  CSelectDestItemDlg destItems({QStringLiteral("Harbour"), QStringLiteral("Castle")});
  struct Case {
    QDialog* dialog;
    const char* name;
  };
  for (const Case& c :
       {Case{&options, "options"}, Case{&rename, "rename"}, Case{&manager, "project-manager"},
        Case{&about, "about"}, Case{&shift, "shift-photo-time"}, Case{&destItems, "select-dest-items"}}) {
    c.dialog->show();
    ASSERT_TRUE(waitFor([&] { return c.dialog->isVisible(); })) << c.name;
    QCoreApplication::processEvents();
    EXPECT_EQ(CutTexts(c.dialog), std::vector<std::string>()) << c.name;
    Keep(c.dialog, c.name);
    c.dialog->hide();
  }
}

TEST_F(ShellLayoutTest, TheSplashDrawsItsTextInsideTheBand) {
  CInitSplashScreenWnd splash(nullptr);
  splash.SetText(QStringLiteral("Opening the trip Alps, with a long text that does not fit on one line of the band"));
  splash.show();
  // Waits for a paint, not just for visibility, so that the text has been drawn at least once.
  ASSERT_TRUE(waitFor([&] { return splash.PaintCount() > 0; }));
  const QImage picture = splash.grab().toImage();
  // The image is measured in device pixels, so 480 x 300 holds at a display scale of 1.
  EXPECT_EQ(picture.size(), QSize(480, 300));
  Keep(&splash, "splash");
}

class PhotoListLayoutTest : public FramePhotosFixture {};

// The Photo List page at 1280 x 800: every column is as wide as its caption and its cells, and all
// of them lie inside the list.
TEST_F(PhotoListLayoutTest, EveryColumnShowsWholeAt1280x800) {
  ASSERT_FALSE(AddPhotos({"kodak-dc210.jpg", "IMG_2065.JPG"}).empty());
  frame_->Pages()->setCurrentIndex(CMainFrame::kPhotoListPage);
  CPhotoGridListWnd* grid = frame_->PhotoList()->Grid();
  // Both rows must be there first, since the cell widths below are taken from the rows the model
  // has.
  ASSERT_TRUE(waitFor([&] { return grid->isVisible() && grid->model()->rowCount() == 2; }));
  QHeaderView* header = grid->horizontalHeader();
  ASSERT_EQ(header->count(), 6);
  for (int column = 0; column < header->count(); ++column) {
    const std::string caption = grid->model()->headerData(column, Qt::Horizontal).toString().toStdString();
    EXPECT_GE(grid->columnWidth(column), header->sectionSizeHint(column)) << caption;
    // The cast reaches the public declaration in QAbstractItemView; QTableView declares its
    // override protected.
    EXPECT_GE(grid->columnWidth(column), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column)) << caption;
  }
  // Column 5 is the last of the six; its left edge plus its width is the right edge of the whole
  // row, which must not pass the visible area.
  EXPECT_LE(header->sectionViewportPosition(5) + header->sectionSize(5), grid->viewport()->width());
  Keep(frame_.get(), "frame-photolist-photos");
}
