/*
 * Drives the health diary and the diet table as a user would, by keys and clicks, and compares the
 * day's record afterwards. The diary writes its boxes on OK and then tells the application's hub.
 * The diet table stores added and deleted foods in the record at once, but the total only on
 * Close, and several tests rest on that difference. The lenient number reading and the food list
 * behind the table are also tested without a window.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "velorit/ui/health/CDietRecordGridListWnd.h"
#include "velorit/CFoodRecord.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/ui/health/CWeightCtrlDietRecordTableDlg.h"
#include "velorit/ui/health/CWeightCtrlHealthDiaryDlg.h"
#include "velorit/ui/health/DietRecordFoods.h"
#include "velorit/ui/health/tests/HealthFixture.h"
#include "velorit/ui/health/HealthNumbers.h"
#include "utList.h"

namespace {

class HealthDialogsTest : public HealthFixture {
 protected:
  // The unit settings outlive the fixture, so a test that switches to pounds or inches must not
  // pass them on to the next one.
  ~HealthDialogsTest() override {
    CRegistrySetting::g_SetWeightUnit(0);
    CRegistrySetting::g_SetHeightUnit(0);
  }
  // Days before this one, such as 1 May, serve as the history from which estimates and known foods
  // come.
  CSportDateRecord* Day() { return user->GetDateRecord(CSportDate(2024, 5, 6)); }
  // Copies the record's foods into plain values, in the record's order, so that a test can compare
  // the whole list at once.
  static std::vector<DietFood_S> Foods(const CSportDateRecord& record) {
    utList_C<CFoodRecord*> list;
    record.GetFoods(list);
    std::vector<DietFood_S> out;
    // The loop has no step of its own: GetNext returns the entry and moves the position on, until
    // it is null after the last one.
    for (utListNode_S* at = list.GetHeadPosition(); at;) {
      const CFoodRecord* food = utList_C<CFoodRecord*>::GetNext(at);
      DietFood_S row;
      utWString_C name, quantity;
      food->GetValues(row.kind, name, quantity, row.calories);
      row.name = QString::fromUtf16(name.GetStr());
      row.quantity = QString::fromUtf16(quantity.GetStr());
      out.push_back(row);
    }
    return out;
  }
  // Real key events make the box report an edit by the user, which setText would not do. Keys are
  // added to what is there, so the box is emptied first.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
};

TEST(HealthNumbersTest, NumbersAreReadLeniently) {
  // A comma counts as the decimal point and reading stops at the first character that does not
  // fit, so "1.2.3" gives 1.2. Text without a leading number gives 0.
  const std::pair<const char*, double> reals[] = {{"70,5", 70.5}, {"70.5", 70.5}, {" -5", -5}, {"12kg", 12},
                                                  {"", 0},        {"abc", 0},     {"1.2.3", 1.2}};
  for (const auto& [text, value] : reals) EXPECT_DOUBLE_EQ(HealthNumbers::ReadReal(QString::fromLatin1(text)), value) << text;
  // The fraction is cut off, not rounded: 12.7 gives 12.
  const std::pair<const char*, int32_t> wholes[] = {{"12.7", 12}, {"120", 120}, {"", 0}, {"x3", 0}, {"-4", -4}};
  for (const auto& [text, value] : wholes) EXPECT_EQ(HealthNumbers::ReadWhole(QString::fromLatin1(text)), value) << text;
}

TEST_F(HealthDialogsTest, TheDiaryConvertsUnitsBothWays) {
  CRegistrySetting::g_SetWeightUnit(1);
  CRegistrySetting::g_SetHeightUnit(1);
  CSportDateRecord* record = Day();
  {
    CWeightCtrlHealthDiaryDlg diary(record);
    Type(diary.weightEdit(), QStringLiteral("154.3"));
    Type(diary.waistEdit(), QStringLiteral("32"));
    diary.okButton()->click();
  }
  // 154.3 pounds / 2.20462 are about 69.99 kg, and below 32 inches * 2.54 are 81.28 cm.
  EXPECT_NEAR(record->GetRecordedWeight(), 69.99, 0.005);
  double waist = 0;
  ASSERT_TRUE(record->GetWaist(waist));
  EXPECT_NEAR(waist, 81.28, 1e-9);
  // 81.3 cm are 32.008 inches and show as 32.0. Reading that text back would store 81.28, so the
  // final check fails if an untouched box is converted again.
  record->SetWaist(81.3);
  const double kg = record->GetRecordedWeight();
  CWeightCtrlHealthDiaryDlg again(record);
  EXPECT_EQ(again.weightEdit()->text(), QStringLiteral("154.3"));
  EXPECT_EQ(again.waistEdit()->text(), QStringLiteral("32.0"));
  again.okButton()->click();
  EXPECT_EQ(record->GetRecordedWeight(), kg) << "numbers left as shown keep their stored values";
  ASSERT_TRUE(record->GetWaist(waist));
  EXPECT_EQ(waist, 81.3);
}

TEST_F(HealthDialogsTest, OkWritesEveryFieldAndTellsTheViews) {
  user->GetDateRecord(CSportDate(2024, 5, 1))->SetWeight(80.0);
  CSportDateRecord* record = Day();
  record->SetIntakeCalories(900);
  // The day has no weight of its own, so the 80.0 in the box below can only come from the earlier
  // day.
  ASSERT_EQ(record->GetRecordedWeight(), 0.0);
  HubRecorder hub;
  {
    CWeightCtrlHealthDiaryDlg diary(record);
    EXPECT_EQ(diary.weightEdit()->text(), QStringLiteral("80.0")) << "the estimate is shown";
    // Each box gets a value that takes another path: a negative intake, whole numbers, a fraction
    // in a whole number box and a decimal comma.
    Type(diary.intakeEdit(), QStringLiteral("-5"));
    Type(diary.highPressureEdit(), QStringLiteral("120"));
    Type(diary.lowPressureEdit(), QStringLiteral("80"));
    Type(diary.heartRateEdit(), QStringLiteral("12.7"));
    Type(diary.bodyFatEdit(), QStringLiteral("20,5"));
    diary.okButton()->click();
    EXPECT_EQ(diary.result(), QDialog::Accepted);
  }
  EXPECT_EQ(record->GetRecordedWeight(), 80.0) << "the estimate confirmed becomes the day's weight";
  EXPECT_EQ(record->GetIntakeCalories(), 900.0) << "a negative intake is not stored";
  int32_t high = 0, low = 0, rate = 0;
  record->GetBloodPressure(high, low);
  record->GetHeartRate(rate);
  EXPECT_EQ(std::make_tuple(high, low, rate), std::make_tuple(120, 80, 12));
  double fat = 0, mass = 0;
  record->GetBodyFat(fat, mass);
  EXPECT_DOUBLE_EQ(fat, 20.5);
  // One OK sends a single message, however many fields it wrote.
  ASSERT_EQ(hub.Codes(), std::vector<int32_t>{kAppHubSportDataChanged});
  EXPECT_EQ(hub.events.front().kind, 0);
  EXPECT_EQ(hub.events.front().id, 0);
}

// A weight, body fat or waist that is no number would be stored as 0: the box is refused with a
// message that names what it is not, the diary stays open and the day keeps what it had.
TEST_F(HealthDialogsTest, ANumberBoxThatHoldsNoNumberIsRefusedWithAMessage) {
  struct Case {
    const char* name;
    // A pointer to the getter lets one loop reach the box to test in each new dialog.
    QLineEdit* (CWeightCtrlHealthDiaryDlg::*box)() const;
    const char* told;
  };
  const Case cases[] = {
      {"weight", &CWeightCtrlHealthDiaryDlg::weightEdit, "\"abc\" is not a weight"},
      {"body fat", &CWeightCtrlHealthDiaryDlg::bodyFatEdit, "\"abc\" is not a body fat share"},
      {"waist", &CWeightCtrlHealthDiaryDlg::waistEdit, "\"abc\" is not a waist size"},
  };
  CSportDateRecord* record = Day();
  // The stored values differ from 0, so a refused text that was written as 0 after all would show.
  record->SetWeight(70.0);
  record->SetBodyFat(20.0);
  record->SetWaist(80.0);
  // The message box is answered by a watch of the test's own, made once the application runs.
  testsupport::ModalWatch watch;
  for (const Case& c : cases) {
    // A new dialog for each case starts from the stored values, so only the box under test holds a
    // wrong text.
    CWeightCtrlHealthDiaryDlg diary(record);
    diary.show();
    Type((diary.*c.box)(), QStringLiteral("abc"));
    QString message;
    // The handler has to be in place before the click, because the click does not return until the
    // message box is closed.
    watch.OnNextModal([&](QWidget* box) {
      for (const QLabel* label : box->findChildren<QLabel*>()) message += label->text();
      box->close();
    });
    diary.okButton()->click();
    const bool told = watch.Handled();
    // The handler refers to the message of this round, so one that was not used is withdrawn
    // before that string goes away.
    if (!told) watch.OnNextModal(nullptr);
    EXPECT_TRUE(told) << c.name;
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.told))) << c.name << ": " << message.toStdString();
    EXPECT_NE(diary.result(), QDialog::Accepted) << c.name;
    double fat = 0, mass = 0, waist = 0;
    record->GetBodyFat(fat, mass);
    record->GetWaist(waist);
    EXPECT_EQ(std::make_tuple(record->GetRecordedWeight(), fat, waist), std::make_tuple(70.0, 20.0, 80.0)) << c.name;
  }
}

TEST_F(HealthDialogsTest, TheDiaryShowsTheDietTablesNewIntake) {
  CSportDateRecord* record = Day();
  CWeightCtrlHealthDiaryDlg diary(record);
  int refreshed = 0;
  diary.SetAfterDietFn([&] { ++refreshed; });
  // Takes the place of the modal diet table: it changes the record as the table would and returns
  // true, so the diary has to read the new intake from the record.
  diary.SetDietTableFn([](CSportDateRecord* day) {
    day->SetIntakeCalories(640);
    return true;
  });
  diary.dietButton()->click();
  EXPECT_EQ(diary.intakeEdit()->text(), QStringLiteral("640.0"));
  EXPECT_EQ(refreshed, 1);
}

TEST_F(HealthDialogsTest, QuantitiesScaleTheCaloriesOfAChosenFood) {
  // The table of 6 May offers foods eaten on other days. One has a quantity that starts with a
  // number, the other has not.
  user->GetDateRecord(CSportDate(2024, 5, 1))->AddFood(1, utWString_C(u"Bread"), utWString_C(u"2"), 300.0);
  user->GetDateRecord(CSportDate(2024, 5, 2))->AddFood(1, utWString_C(u"Jam"), utWString_C(u"a spoon"), 50.0);
  CWeightCtrlDietRecordTableDlg table(Day());
  const int bread = table.nameBox()->findText(QStringLiteral("Bread"));
  ASSERT_GE(bread, 0);
  table.nameBox()->setCurrentIndex(bread);
  // setCurrentIndex alone does not send activated, which QComboBox keeps for a choice made by the
  // user.
  emit table.nameBox()->activated(bread);
  EXPECT_EQ(table.mealBox()->currentIndex(), 1);
  EXPECT_EQ(table.caloriesEdit()->text(), QStringLiteral("300.0"));
  Type(table.quantityEdit(), QStringLiteral("3"));
  // 300 * 3 / 2 = 450. The sum starts from the chosen food's own quantity and calories, although
  // Type emptied the quantity box in between.
  EXPECT_EQ(table.caloriesEdit()->text(), QStringLiteral("450.0"));
  const int jam = table.nameBox()->findText(QStringLiteral("Jam"));
  table.nameBox()->setCurrentIndex(jam);
  emit table.nameBox()->activated(jam);
  Type(table.quantityEdit(), QStringLiteral("3"));
  EXPECT_EQ(table.caloriesEdit()->text(), QStringLiteral("50.0")) << "a quantity beginning with a letter scales nothing";
}

TEST_F(HealthDialogsTest, TheTotalIsTheIntakeUntilThereAreFoodsAndCloseStoresIt) {
  CSportDateRecord* record = Day();
  record->SetIntakeCalories(1800);
  CWeightCtrlDietRecordTableDlg table(record);
  // Without foods there is nothing to add up, so the stored intake is shown. After the first food
  // the total is the sum of the foods, here 250, and the 1800 no longer counts.
  EXPECT_EQ(table.totalEdit()->text(), QStringLiteral("1800.0"));
  table.nameBox()->setEditText(QStringLiteral("Pear"));
  Type(table.quantityEdit(), QStringLiteral("1"));
  Type(table.caloriesEdit(), QStringLiteral("250"));
  table.addButton()->click();
  EXPECT_EQ(table.totalEdit()->text(), QStringLiteral("250.0"));
  EXPECT_EQ(table.grid()->rowCount(), 1);
  EXPECT_EQ(table.grid()->GetFocusedRow(), 0);
  EXPECT_EQ(Foods(*record), (std::vector<DietFood_S>{{0, QStringLiteral("Pear"), QStringLiteral("1"), 250.0}}))
      << "Add stores the food at once";
  EXPECT_EQ(record->GetIntakeCalories(), 1800.0) << "the total waits for Close";
  table.closeButton()->click();
  EXPECT_EQ(table.result(), QDialog::Accepted);
  EXPECT_EQ(Foods(*record), (std::vector<DietFood_S>{{0, QStringLiteral("Pear"), QStringLiteral("1"), 250.0}}));
  EXPECT_EQ(record->GetIntakeCalories(), 250.0);
}

// Calories that are no number are refused with a message, not stored as 0: on Add and on Close.
TEST_F(HealthDialogsTest, CaloriesThatAreNoNumberAreRefusedWithAMessage) {
  CSportDateRecord* record = Day();
  record->SetIntakeCalories(1800);
  CWeightCtrlDietRecordTableDlg table(record);
  table.show();
  // The message box is answered by a watch of the test's own, made once the application runs.
  testsupport::ModalWatch watch;
  // Types a text that is no number, presses the button and checks the refusal. It serves both Add
  // with the calories box and Close with the total box.
  const auto refused = [&](QLineEdit* box, QPushButton* button) {
    QString message;
    watch.OnNextModal([&](QWidget* modal) {
      for (const QLabel* label : modal->findChildren<QLabel*>()) message += label->text();
      modal->close();
    });
    Type(box, QStringLiteral("abc"));
    button->click();
    EXPECT_TRUE(waitFor([&] { return !message.isEmpty(); }));
    EXPECT_TRUE(message.contains(QStringLiteral("\"abc\" is not a number of calories")))
        << message.toStdString();
    // The message is the same for both boxes, so the focus is what tells which one was refused.
    EXPECT_EQ(table.focusWidget(), box) << "the box that is no number is the one to type in";
  };
  table.nameBox()->setEditText(QStringLiteral("Pear"));
  refused(table.caloriesEdit(), table.addButton());
  EXPECT_TRUE(Foods(*record).empty()) << "nothing is added";
  // The calories box still holds its "abc" here, yet Close complains about the total.
  refused(table.totalEdit(), table.closeButton());
  EXPECT_TRUE(table.isVisible()) << "the table waits for a number";
  EXPECT_EQ(record->GetIntakeCalories(), 1800.0);
}

TEST_F(HealthDialogsTest, CancelKeepsAddsAndDeletesButNotTheTotal) {
  CSportDateRecord* record = Day();
  record->AddFood(0, utWString_C(u"Egg"), utWString_C(u"2"), 150.0);
  record->SetIntakeCalories(150);
  CWeightCtrlDietRecordTableDlg table(record);
  // Delete works on the focused row, so a row is focused before the click.
  table.grid()->FocusRow(0);
  table.deleteButton()->click();
  table.nameBox()->setEditText(QStringLiteral("Cake"));
  // The quantity and calories boxes are left empty. Empty calories are taken as 0 and not refused,
  // unlike a text such as "abc".
  table.addButton()->click();
  Type(table.totalEdit(), QStringLiteral("999"));
  table.reject();
  // The egg is gone and the cake is there although the dialog was rejected; only the typed total
  // of 999 is dropped.
  EXPECT_EQ(Foods(*record), (std::vector<DietFood_S>{{0, QStringLiteral("Cake"), QString(), 0.0}}));
  EXPECT_EQ(record->GetIntakeCalories(), 150.0);
}

TEST_F(HealthDialogsTest, AddJoinsTheNameThatEqualsTheTypedOne) {
  std::vector<std::unique_ptr<CFoodRecord>> entries;
  // The list below gets bare pointers to these entries. They are declared before it and so are
  // destroyed after it.
  entries.push_back(std::make_unique<CFoodRecord>(0, utWString_C(u"Apple pie"), utWString_C(u"1"), 400.0));
  DietRecordFoods foods(Day(), {entries[0].get()});
  // "Apple" is only the beginning of "Apple pie", so it becomes a name of its own.
  foods.Add({1, QStringLiteral("Apple"), QStringLiteral("1"), 80.0});
  // Differs from the known name in case alone, so it replaces that entry's spelling, meal,
  // quantity and calories instead of adding a third name.
  foods.Add({2, QStringLiteral("APPLE PIE"), QStringLiteral("2"), 700.0});
  ASSERT_EQ(foods.Names().size(), 2u);
  EXPECT_EQ(foods.Names()[0], (DietFood_S{2, QStringLiteral("APPLE PIE"), QStringLiteral("2"), 700.0}));
  EXPECT_EQ(foods.Names()[1], (DietFood_S{1, QStringLiteral("Apple"), QStringLiteral("1"), 80.0}));
  EXPECT_EQ(Foods(*Day()).size(), 2u);
}

TEST_F(HealthDialogsTest, DeletingAFoodThenPickingItsNameUsesTheKeptValues) {
  CSportDateRecord* record = Day();
  record->AddFood(2, utWString_C(u"Soup"), utWString_C(u"1"), 180.0);
  record->AddFood(2, utWString_C(u"Soup"), utWString_C(u"2"), 360.0);
  CWeightCtrlDietRecordTableDlg table(record);
  // Two foods share the name; the second, with quantity 2, is deleted. The name box must still
  // offer its values without reaching for the deleted entry.
  table.grid()->FocusRow(1);
  table.deleteButton()->click();
  const int soup = table.nameBox()->findText(QStringLiteral("Soup"));
  ASSERT_GE(soup, 0);
  table.nameBox()->setCurrentIndex(soup);
  emit table.nameBox()->activated(soup);
  EXPECT_EQ(table.quantityEdit()->text(), QStringLiteral("2"));
  table.closeButton()->click();
  EXPECT_EQ(Foods(*record), (std::vector<DietFood_S>{{2, QStringLiteral("Soup"), QStringLiteral("1"), 180.0}}));
  // The entry is gone; a new table offers only what the catalogue still holds.
  CWeightCtrlDietRecordTableDlg next(record);
  // Choosing a name only fills the boxes, so the grid keeps its one row whichever names are
  // picked.
  for (int i = 0; i < next.nameBox()->count(); ++i) {
    next.nameBox()->setCurrentIndex(i);
    emit next.nameBox()->activated(i);
  }
  EXPECT_EQ(next.grid()->rowCount(), 1);
}

}  // namespace
