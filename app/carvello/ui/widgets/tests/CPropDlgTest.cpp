/*
 * Checks the property dialogs of a line and of a placemark without ever running them modally. Each
 * test fills a record, constructs the dialog on it and reads the widgets. The editing tests then
 * change widgets directly, call accept() and compare the dialog's Record(). Units and the current
 * plan are program-wide state, so they are set before the dialog is constructed.
 */
#include "carvello/ui/widgets/CLinePropDlg.h"
#include "carvello/ui/widgets/CPlacemarkPropDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "carvello/ui/widgets/CColorButton.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/PlanList.h"
#include "carvello/ui/widgets/tests/PlannerUiFixture.h"
#include "duUnits.h"

namespace {

class CPropDlgTest : public PlannerUiFixture {
 protected:
  // The units object is a singleton that outlives the test, so miles chosen by one test would
  // carry into the next without this.
  ~CPropDlgTest() override { duUnits_C::Instance().SetDistanceSystem(0); }
};

TEST_F(CPropDlgTest, ADefaultLineRecordReadsDashesInTheUnit) {
  struct Case {
    int32_t unit;
    const char* text;
  };
  const Case cases[] = {{0, "-- km"}, {1, "-- mi"}};
  for (const Case& c : cases) {
    CRegistrySetting::g_SetDistanceUnit(c.unit);
    LineProp_S record;
    record.name = utWString_C(u"Pass");
    CLinePropDlg dialog(record);
    EXPECT_EQ(dialog.DistanceText()->text(), QString::fromLatin1(c.text)) << c.unit;
    EXPECT_EQ(dialog.WidthList()->currentText(), QStringLiteral("3"));
    EXPECT_EQ(dialog.ColorButton()->Color(), QColor(0, 0, 128)) << "blue in the third byte";
  }
}

TEST_F(CPropDlgTest, ALineRecordWithoutNameOrLengthShowsEmptyFields) {
  LineProp_S record;
  record.distance = 0.0;
  // A description is given, yet the dialog must leave its field empty for a record with neither
  // name nor length.
  record.description = utWString_C(u"kept out");
  CLinePropDlg dialog(record);
  EXPECT_TRUE(dialog.NameEdit()->text().isEmpty());
  EXPECT_TRUE(dialog.DistanceText()->text().isEmpty());
  EXPECT_TRUE(dialog.DescriptionEdit()->toPlainText().isEmpty());
}

TEST_F(CPropDlgTest, OkCollectsTheLineAndKeepsAnUnchosenWidth) {
  LineProp_S record;
  record.name = utWString_C(u"Pass");
  // 9 matches no entry of the width list, so nothing is selected and accept() has no choice to
  // store.
  record.width = 9;
  CLinePropDlg dialog(record);
  EXPECT_EQ(dialog.WidthList()->currentIndex(), -1);
  dialog.NameEdit()->setText(QStringLiteral("Col"));
  dialog.ColorButton()->SetColor(QColor(0, 255, 0));
  dialog.DescriptionEdit()->setPlainText(QStringLiteral("over the top"));
  dialog.accept();
  EXPECT_EQ(Text(dialog.Record().name), u"Col");
  // Green is the middle byte, so this value alone does not settle the order of red and blue.
  EXPECT_EQ(dialog.Record().color, 0x00FF00u);
  EXPECT_EQ(dialog.Record().width, 9) << "the width the user did not touch, not 0";
  EXPECT_EQ(Text(dialog.Record().description), u"over the top");
  EXPECT_DOUBLE_EQ(dialog.Record().opacity, 0.7);
}

TEST_F(CPropDlgTest, PlacemarkCoordinatesInTheChosenForm) {
  struct Case {
    int32_t form;
    double latitude;
    const char16_t* text;
  };
  // Form 0 splits the degrees: 33.5 is 33 degrees and 0.5 * 60 = 30 minutes, and the minus sign
  // turns into S. Form 1 prints six decimals.
  const Case cases[] = {{0, -33.5, u"33\u00B030'0\"S"}, {1, 25.033, u"25.033000\u00B0"}};
  for (const Case& c : cases) {
    CRegistrySetting::g_SetLatLongUnit(c.form);
    PlaceMarkProp_S record;
    record.name = utWString_C(u"Hut");
    record.latitude = c.latitude;
    record.longitude = 121.5;
    CPlacemarkPropDlg dialog(record);
    EXPECT_EQ(dialog.LatitudeText()->text(), QString::fromUtf16(c.text)) << c.form;
    // The dialog is never shown, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the list itself is hidden.
    EXPECT_FALSE(dialog.RouteList()->isVisibleTo(&dialog));
  }
}

TEST_F(CPropDlgTest, PlacemarkOkKeepsAnUnchosenCategory) {
  PlaceMarkProp_S record;
  record.name = utWString_C(u"Hut");
  record.latitude = 1.0;
  record.longitude = 1.0;
  // The list's nine entries have indexes 0 to 8, so 12 selects none and must survive accept().
  record.category = 12;
  CPlacemarkPropDlg dialog(record);
  EXPECT_EQ(dialog.CategoryList()->count(), 9);
  EXPECT_EQ(dialog.CategoryList()->currentIndex(), -1);
  dialog.accept();
  EXPECT_EQ(dialog.Record().category, 12) << "never -1";

  record.category = 7;
  CPlacemarkPropDlg hotel(record);
  EXPECT_EQ(hotel.CategoryList()->currentText(), QStringLiteral("Hotel"));
  // The index is the category itself: 7 showed Hotel, and 8 is the last entry.
  hotel.CategoryList()->setCurrentIndex(8);
  hotel.accept();
  EXPECT_EQ(hotel.Record().category, 8);
}

TEST_F(CPropDlgTest, APlacemarkAtZeroWithoutNameShowsEmptyFields) {
  PlaceMarkProp_S record;
  record.latitude = 0.0;
  record.longitude = 0.0;
  CPlacemarkPropDlg dialog(record);
  EXPECT_TRUE(dialog.LatitudeText()->text().isEmpty());
  EXPECT_TRUE(dialog.AltitudeText()->text().isEmpty());
  // The list is not even filled here, unlike the nine entries a named placemark gets.
  EXPECT_EQ(dialog.CategoryList()->count(), 0);
}

TEST_F(CPropDlgTest, TheRouteListHoldsTheCurrentPlansRoutes) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Alps"));
  g_pCurrentPlanProject = project;
  CPlanRoute* first = MakeRoute(project, 2);
  CPlanRoute* second = MakeRoute(project, 2, 10.0);
  second->SetName(utWString_C(u"Col"));
  PlaceMarkProp_S record;
  record.name = utWString_C(u"Hut");
  record.latitude = 1.0;
  record.longitude = 1.0;
  record.route = second;
  CPlacemarkPropDlg dialog(record);
  // Two routes give three entries: index 0 stands for no route of the plan, so the first route is
  // at index 1.
  ASSERT_EQ(dialog.RouteList()->count(), 3);
  EXPECT_TRUE(dialog.RouteList()->isVisibleTo(&dialog));
  EXPECT_EQ(dialog.RouteList()->currentText(), QStringLiteral("Col"));
  dialog.RouteList()->setCurrentIndex(1);
  dialog.accept();
  EXPECT_EQ(dialog.Record().route, first);
}

}  // namespace
