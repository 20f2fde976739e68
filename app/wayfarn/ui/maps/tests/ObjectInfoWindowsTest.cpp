/*
 * Covers the windows that tell about a map object: the balloon's geometry, the placemark dialog,
 * the info pages written to files and the page shown in the balloon. The geometry test is plain
 * arithmetic; the others create placemarks in the command fixture's project. Dialogs are read
 * through their accessor methods, and the last test loads a real page in the web engine, so it
 * waits on conditions instead of expecting results at once.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <QWebEngineView>
#include <filesystem>
#include <optional>

#include "wayfarn/ui/maps/CMyPopupMenuTipWnd.h"
#include "wayfarn/ui/maps/CObjInfoForm.h"
#include "wayfarn/ui/maps/CObjPopupInfoWnd.h"
#include "wayfarn/ui/photos/CIconListCtrl.h"
#include "wayfarn/ui/photos/CIconSelectorDlg.h"
#include "wayfarn/ui/maps/CPlacemarkPropDlg.h"
#include "wayfarn/ui/photos/IconPickButton.h"
#include "wayfarn/tests/IconPoolFiles.h"
#include "ModalWatch.h"
#include "CWebBrowser2.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "wayfarn/LatLongText.h"
#include "PageTestSupport.h"
#include "duGeoAngle.h"
#include "vrkPOIOps.h"
#include "vrkValueDef.h"

namespace {

TEST(CMyPopupMenuTipWndTest, BalloonSizeTailAndPane) {
  const QRect work(0, 0, 1280, 800);
  const CMyPopupMenuTipWnd::Balloon_S middle = CMyPopupMenuTipWnd::CalcBalloon({200, 100}, {600, 400, 8, 8}, work);
  // The frame adds 24 to the width and 70 to the height of the 200 x 100 content; the pane itself
  // is 4 wider than the content.
  EXPECT_EQ(middle.size, QSize(224, 170));
  EXPECT_EQ(middle.pane.size(), QSize(204, 100));
  EXPECT_EQ(middle.flags, 0);
  // The tip lands on the anchor's point.
  EXPECT_EQ(middle.position + QPoint(224 - 12, 170 - 10), QPoint(606, 406));
  struct Case {
    QRect anchor;
    int flags;
  };
  // An anchor at y 30 leaves no room above for a balloon 170 high, so the tail moves to the top;
  // one at x 100 leaves none on the left for a width of 224, so the tail moves to the left.
  for (const Case& c : {Case{{100, 30, 8, 8}, CMyPopupMenuTipWnd::kTipLeft | CMyPopupMenuTipWnd::kTipTop},
                        Case{{600, 30, 8, 8}, CMyPopupMenuTipWnd::kTipTop}, Case{{100, 400, 8, 8}, CMyPopupMenuTipWnd::kTipLeft}}) {
    const CMyPopupMenuTipWnd::Balloon_S balloon = CMyPopupMenuTipWnd::CalcBalloon({200, 100}, c.anchor, work);
    EXPECT_EQ(balloon.flags, c.flags);
    if (c.flags & CMyPopupMenuTipWnd::kTipTop) {
      EXPECT_EQ(balloon.pane.top(), 60);
    }
    // With the tail on the left the tip lands 6 pixels inside the anchor's right edge.
    if (c.flags & CMyPopupMenuTipWnd::kTipLeft) {
      // QRect::right() is the last pixel inside, so 1 is added to get the edge: 107 + 1 - 6 = 102,
      // which puts the balloon at x 90.
      EXPECT_EQ(balloon.position.x() + 12, c.anchor.right() + 1 - 6);
    }
  }
}

class ObjectInfoWindowsTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    placeType_ = project_->GetStore()->CreateType(kVrkTypeD, u"Place", u"DefaultIcon", nullptr, 9);
  }
  vrkType_C* placeType_ = nullptr;
};

TEST_F(ObjectInfoWindowsTest, PlacemarkDialogShowsItsPoint) {
  EXPECT_EQ(CPlacemarkPropDlg::TimeText(false, 0, 0, 0), QStringLiteral("-"));
  EXPECT_EQ(CPlacemarkPropDlg::AltitudeText(-5000.0, 0), QStringLiteral("-"));
  // Compares the part after the first blank, so the unit is checked without fixing how the number
  // is written.
  EXPECT_EQ(CPlacemarkPropDlg::AltitudeText(12.5, 0).section(u' ', 1), QStringLiteral("m"));
  // Half a degree is 30 minutes. Format 0 writes degrees, minutes and seconds, format 1 decimal
  // degrees.
  EXPECT_EQ(LatLongText(25.5, duGeoAngle_C::kLatitude, 0), QStringLiteral("25\u00b030'0\"N"));
  EXPECT_EQ(LatLongText(25.5, duGeoAngle_C::kLatitude, 1), QStringLiteral("25.500000\u00b0"));
  // The setting is global; it is fixed before the dialog is built because the latitude label below
  // is compared in format 0.
  CRegistrySetting::g_SetLatLongUnit(0);
  vrkPOI_C* poi = CreatePOI(project_, u"Pier", placeType_, duPoint_C(0, 0), duCoordinate_C(121.5, 25.5, -5000.0),
                            nullptr, 0);
  // A value whose definition is spelled in lower case must not be taken for the placemark's
  // description, which is expected to stay empty.
  vrkValD_C* lower = CreateValueDef(project_, u"description", placeType_, 12, nullptr, false);
  SetObjectValue(project_, u"not this", poi, lower);
  CPlacemarkPropDlg dialog(poi);
  EXPECT_EQ(dialog.TimeLabel()->text(), QStringLiteral("-"));
  EXPECT_EQ(dialog.AltitudeLabel()->text(), QStringLiteral("-"));
  EXPECT_EQ(dialog.LatitudeLabel()->text(), QStringLiteral("25\u00b030'0\"N"));
  EXPECT_TRUE(CPlacemarkPropDlg::DescriptionOf(poi).isEmpty());
  EXPECT_FALSE(dialog.DetachButton()->isEnabled());
  EXPECT_EQ(dialog.PhotoList()->count(), 0);
  // Both letter cases of the photo files.
  EXPECT_TRUE(QString::fromLatin1(CPlacemarkPropDlg::kPhotoFilter).contains(QStringLiteral("*.JPG")));
}

TEST_F(ObjectInfoWindowsTest, ThePlacemarkDialogsIconButtonPicksTheIconThatOkStores) {
  ASSERT_TRUE(MakeIconPool(tempPath(), {"flag.png", "tent.png"}));
  vrkPOI_C* poi = CreatePOI(project_, u"Camp", placeType_, duPoint_C(0, 0), duCoordinate_C(121.5, 25.5, 0), nullptr, 0);
  CPlacemarkPropDlg dialog(poi);
  testsupport::ModalWatch modal;
  // Registered before the click, because the click does not return until the icon dialog it opens
  // is closed.
  modal.OnNextModal([](QWidget* widget) {
    auto* picker = qobject_cast<CIconSelectorDlg*>(widget);
    ASSERT_NE(picker, nullptr);
    picker->List()->item(1)->setSelected(true);
    picker->accept();
  });
  dialog.IconButton()->click();
  // A failed assertion inside the handler leaves just the handler, so the test asks here whether
  // it ran.
  ASSERT_TRUE(modal.Handled());
  EXPECT_EQ(dialog.IconButton()->IconName(), QStringLiteral("tent.png"));
  EXPECT_NE(IconPickButton::IconOf(poi), QStringLiteral("tent.png")) << "nothing is stored before OK";
  dialog.accept();
  EXPECT_EQ(IconPickButton::IconOf(poi), QStringLiteral("tent.png"));
}

TEST_F(ObjectInfoWindowsTest, InfoPagesCycleTheirFilesAndAnUnwritableOneShowsNothingOld) {
  vrkPOI_C* poi = CreatePOI(project_, u"Pier", placeType_, duPoint_C(0, 0), duCoordinate_C(121.5, 25.5, 0), nullptr, 0);
  CObjInfoForm form(nullptr, [](const QString&) {});
  form.SetObject(project_->GetGlobalMap());
  EXPECT_TRUE(form.ShowObjectInfo(false).isEmpty());  // no page for a map
  // The file number is shared by all forms, so pages are written until it is back at 0 and the
  // sequence below starts from a known place.
  form.SetObject(poi);
  while (CObjInfoForm::NextFileIndex() != 0) form.ShowObjectInfo(false);
  std::vector<int> numbers;
  // The last five characters are the digit and the extension, as in 3.htm, and the first of them
  // is the number.
  for (int i = 0; i < 6; ++i) numbers.push_back(form.ShowObjectInfo(false).right(5).left(1).toInt());
  // There are five files; the sixth page overwrites the first.
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4, 0}));
  const QString next = form.ShowObjectInfo(false);
  ASSERT_TRUE(QFile::exists(next));
  // A folder in the place of the next file: nothing written, an empty page shown.
  const QString blocked = next.left(next.size() - 5) + QString::number(CObjInfoForm::NextFileIndex()) + QStringLiteral(".htm");
  // The earlier round left a file of this name, and mkpath cannot make a folder while it is there.
  QFile::remove(blocked);
  ASSERT_TRUE(QDir().mkpath(blocked));
  EXPECT_TRUE(form.ShowObjectInfo(false).isEmpty());
  EXPECT_TRUE(form.IsNavigationAllowed());
}

TEST_F(ObjectInfoWindowsTest, TheBalloonsPageTakesItsStyleSheet) {
  // Links the built web folder into the temporary program folder, so the page can find its style
  // sheet.
  std::filesystem::create_directory_symlink(std::filesystem::path(SUITE_BIN_DIR) / "Wayfarn" / "web",
                                            tempPath() / "program" / "web");
  vrkPOI_C* poi = CreatePOI(project_, u"Pier", placeType_, duPoint_C(0, 0), duCoordinate_C(121.5, 25.5, 0), nullptr, 0);
  QWidget owner;
  owner.resize(800, 600);
  owner.show();
  CObjPopupInfoWnd balloon(&owner);
  balloon.SetObject(poi);
  balloon.Show(QRect(owner.mapToGlobal(QPoint(300, 300)), QSize(8, 8)), QSize(240, 120), &owner);
  QWebEnginePage& page = *balloon.InfoForm()->Browser()->page();
  // Waits for the local file itself to be loaded; a script run earlier could see the blank page
  // the engine starts with.
  ASSERT_TRUE(waitFor([&] { return page.url().isLocalFile() && DocumentLoaded(page, page.url()); }, 30000));
  std::optional<QVariant> style;
  // The result arrives later through the event loop; the optional tells an answer that has not
  // come from an empty one.
  page.runJavaScript(QStringLiteral("var s = getComputedStyle(document.body); [s.backgroundColor, s.fontFamily]"),
                     [&](const QVariant& value) { style = value; });
  ASSERT_TRUE(waitFor([&] { return style.has_value(); }, 10000));
  // The sheet's page colour and face, not the engine's white and serif.
  EXPECT_EQ(style->toStringList().join(u'|').toStdString(), "rgb(255, 251, 230)|sans-serif");
}

}  // namespace
