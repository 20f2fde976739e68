/*
 * Checks that a dialog reopens where the last one of its class was closed, and that a stored place
 * which is malformed or off the screen is ignored. SavedWindowPlace reads the stored place when it
 * is constructed on a dialog, and a closed dialog leaves its place behind as "x,y,width,height".
 * The profile section is static state shared by all windows, so the fixture sets it for each test
 * and clears it afterwards. The tests read and write the same settings key directly to see what is
 * stored.
 */
#include "SavedWindowPlace.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include "CSettingKey.h"
#include "QtAppTest.h"

namespace {

constexpr const char16_t* kSection =
    u"Software\\Kestav Applications\\Tester\\Tester-resizable-dialog-positions: 1.0";
// The value's name starts with the class name that the tests hand to SavedWindowPlace, which is
// why another class does not see this place.
constexpr const char16_t* kValue = u"CPlaceDlg-Saved-Position";

class SavedWindowPlaceTest : public testsupport::QtAppTest {
 protected:
  SavedWindowPlaceTest() { SavedWindowPlace::SetProfileSection(kSection); }
  ~SavedWindowPlaceTest() override { SavedWindowPlace::SetProfileSection(nullptr); }

  static CSettingKey Section() { return CSettingKey(kSection, platform::RegKey::currentUser()); }
  static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(SavedWindowPlaceTest, ASavedPlaceIsTakenOnlyWhenItReadsWellAndMeetsAScreen) {
  const QRect screen = Screen();
  // The first case needs the room: its window starts 40 from the left edge and is 300 wide, so it
  // ends at 340.
  ASSERT_GE(screen.width(), 400);
  // The geometry each dialog has before its place is looked up; a refused place must leave exactly
  // this.
  const QRect unchanged(10, 20, 150, 100);
  struct Case {
    const char* name;
    QString stored;
    QRect expected;
  };
  const auto text = [](int x, int y, int w, int h) {
    return QStringLiteral("%1,%2,%3,%4").arg(x).arg(y).arg(w).arg(h);
  };
  // A window may hang over the edge as long as enough of it shows: 100 off the left and 50 off the
  // top still leaves 200 by 150 of 300 by 200. A strip about 11 pixels wide at the right edge is
  // too little. A zero width, a missing number or text that is no number is refused as a whole,
  // with no part of it used.
  const Case cases[] = {
      {"on the screen", text(screen.x() + 40, screen.y() + 30, 300, 200),
       QRect(screen.x() + 40, screen.y() + 30, 300, 200)},
      {"partly off the top-left corner", text(screen.x() - 100, screen.y() - 50, 300, 200),
       QRect(screen.x() - 100, screen.y() - 50, 300, 200)},
      {"off every screen", text(screen.right() + 500, screen.bottom() + 500, 300, 200), unchanged},
      {"left of every screen", text(screen.x() - 1000, screen.y(), 300, 200), unchanged},
      {"only a sliver on the screen", text(screen.right() - 10, screen.y() + 10, 300, 200), unchanged},
      {"no size", text(screen.x() + 10, screen.y() + 10, 0, 200), unchanged},
      {"three numbers", QStringLiteral("10,10,300"), unchanged},
      {"not numbers", QStringLiteral("left,top,width,height"), unchanged},
      {"empty", QString(), unchanged},
  };
  for (const Case& c : cases) {
    // Stored before the SavedWindowPlace below is made, since its constructor applies the place.
    Section().SetText(kValue, utWString_C(reinterpret_cast<const char16_t*>(c.stored.utf16())));
    QDialog dialog;
    dialog.setGeometry(unchanged);
    SavedWindowPlace place(&dialog, u"CPlaceDlg");
    EXPECT_EQ(dialog.geometry(), c.expected) << c.name;
    EXPECT_EQ(place.SavedPlace().has_value(), c.expected != unchanged) << c.name;
  }
}

TEST_F(SavedWindowPlaceTest, TheNextWindowOfTheClassOpensWhereTheLastOneClosed) {
  const QRect screen = Screen();
  const QRect moved(screen.x() + 60, screen.y() + 50, 320, 240);
  {
    // The block ends the first dialog and its SavedWindowPlace before the stored value is read and
    // the next window is made.
    QDialog dialog;
    SavedWindowPlace place(&dialog, u"CPlaceDlg");
    dialog.show();
    dialog.setGeometry(moved);
    dialog.accept();
  }
  const utWString_C stored = Section().GetText(kValue);
  EXPECT_EQ(QString::fromUtf16(stored.GetStr(), stored.GetLength()),
            QStringLiteral("%1,%2,320,240").arg(moved.x()).arg(moved.y()));
  QDialog next;
  SavedWindowPlace place(&next, u"CPlaceDlg");
  EXPECT_EQ(next.geometry(), moved);
  QDialog other;
  other.setGeometry(QRect(5, 5, 100, 80));
  SavedWindowPlace otherPlace(&other, u"COtherDlg");
  EXPECT_EQ(other.geometry(), QRect(5, 5, 100, 80)) << "each class has its own value";
}

TEST_F(SavedWindowPlaceTest, WithoutAProfileSectionNothingIsStored) {
  // Undoes what the fixture's constructor set. Section() names its key itself, so it can still
  // look there at the end.
  SavedWindowPlace::SetProfileSection(nullptr);
  QDialog dialog;
  SavedWindowPlace place(&dialog, u"CPlaceDlg");
  dialog.show();
  dialog.setGeometry(QRect(Screen().x() + 10, Screen().y() + 10, 200, 150));
  dialog.reject();
  EXPECT_FALSE(Section().Has(kValue));
}

}  // namespace
