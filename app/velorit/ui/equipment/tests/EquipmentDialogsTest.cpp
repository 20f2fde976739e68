/*
 * Drives the item, record and alarm dialogs through their real widgets and checks what reaches the
 * stored objects. Most modal windows open inside a click or an action that does not return until
 * they close, so a test queues its handler with OnNextModal first and checks ModalsHandled
 * afterwards. The frame tests also register the equipment page and its alarm dialog, which are
 * shared settings that the fixture's destructor resets.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include "velorit/ui/equipment/CEquipAlarmMsg.h"
#include "velorit/ui/equipment/CEquipItemInfoDlg.h"
#include "velorit/ui/equipment/CEquipPageDlg.h"
#include "velorit/ui/equipment/CEquipRecordInfoDlg.h"
#include "velorit/ui/frame/CMainFrame.h"
#include "velorit/CRegistrySetting.h"
#include "CXDialogTemplate.h"
#include "velorit/ui/equipment/tests/EquipFixture.h"
#include "velorit/ui/equipment/EquipNumberEdit.h"
#include "velorit/ui/frame/EquipmentAlarms.h"
#include "velorit/ui/equipment/EquipmentPage.h"
#include "Screenshots.h"
#include "XMessageBox.h"

namespace {

// Adds ready-made overdue items and records to the equipment fixture, and undoes the global
// settings the tests change.
class EquipmentDialogsTest : public EquipFixture {
 protected:
  // Runs after a failed test too, so miles, a page factory or an alarm dialog cannot leak into the
  // next test. Unit 0 is kilometres.
  ~EquipmentDialogsTest() override {
    CRegistrySetting::g_SetDistanceUnit(0);
    ClearPageFactories();
    CMainFrame::SetEquipmentAlarmDialog({});
  }
  int ItemCount() const {
    utList_C<CSportEquipment*> items;
    // GetEquipments returns the number found; the list is filled but not needed here.
    return user->GetEquipments(items, CSportObj::kAllSportTypes);
  }
  // A bike whose two-year life ended a day ago.
  CSportEquipment* WornBike() {
    CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
    // The purchase day counts as day one, so a bike bought 730 days ago is on day 731, one past
    // its two years of 365 days.
    bike->SetPurchaseDate(DaysAgo(730));
    bike->SetExpectedLife(2, CSportEquipment::kYear);
    bike->SetAlarm(true);
    return bike;
  }
  CSportMaintainRecord* DueRecord(CSportEquipment* item) {
    CSportMaintainRecord* record = item->NewMaintainRecord();
    EXPECT_NE(record, nullptr);
    record->SetName(utWString_C(u"Chain"));
    // Counted the same way, 20 days ago makes day 21, which is past the two-week limit of 14 days.
    record->SetDate(DaysAgo(20));
    record->SetAlarmPeriod(2, CSportEquipment::kWeek);
    record->SetHasAlarm(true);
    return record;
  }
  // Answers the "You must give a name." box and keeps its text.
  void AnswerNameMessage(QString& text) {
    // The text is captured by reference, so the caller's string must outlive the box.
    OnNextModal([&text](QWidget* modal) {
      auto* box = qobject_cast<CXDialogTemplate*>(modal);
      ASSERT_NE(box, nullptr);
      // The last label with text wins, which passes over labels that carry no text, such as one
      // for an icon.
      for (QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) text = label->text();
      box->Button(XMB::kIdOk)->click();
    });
  }
};

}  // namespace

TEST_F(EquipmentDialogsTest, ANewItemStartsWithTheDefaults) {
  // With no item given, the dialog has nothing to edit and shows its defaults.
  CEquipItemInfoDlg dialog(536, CEquipItemInfoDlg::kAdd, nullptr, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add New Equipment Item..."));
  EXPECT_EQ(dialog.purchaseDateEdit()->date(), QDate::currentDate());
  EXPECT_EQ(dialog.sportTypeList()->currentText(), QStringLiteral("Cycling"));
  EXPECT_EQ(dialog.sportTypeList()->count(), 9);
  // Index 8 is the last of the nine entries.
  EXPECT_EQ(dialog.sportTypeList()->itemText(8), QStringLiteral("Other"));
  EXPECT_EQ(dialog.lifeUnitList()->currentText(), QStringLiteral("Month"));
  EXPECT_FALSE(dialog.sportTypeList()->isEditable());
  EXPECT_FALSE(dialog.lifeUnitList()->isEditable());
  EXPECT_TRUE(dialog.inUseBox()->isChecked());
  EXPECT_FALSE(dialog.alarmBox()->isChecked());
  // There is no item yet whose use could be measured, so both elapsed values are dashes.
  EXPECT_EQ(dialog.elapsedTimeLabel()->text(), QStringLiteral("--"));
  EXPECT_EQ(dialog.elapsedDistanceLabel()->text(), QStringLiteral("--"));
  EXPECT_EQ(dialog.distanceUnitLabel()->text(), QStringLiteral("km"));

  // OK stores a new item with what was typed; a number is read from the text's start, and a life
  // of 0 is none.
  dialog.nameEdit()->setText(QStringLiteral("Trail shoes"));
  // The sport type code serves directly as the list index.
  dialog.sportTypeList()->setCurrentIndex(CSportObj::kRunning);
  dialog.priceEdit()->setText(QStringLiteral("89.9 EUR"));
  // The leading number is 0, so no life span is stored even though the unit list stands on
  // "Month".
  dialog.lifeNumberEdit()->setText(QStringLiteral("0 months"));
  dialog.lifeDistanceEdit()->setText(QStringLiteral("800"));
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(ItemCount(), 1);
  // In add mode the dialog hands out the item that OK created.
  CSportEquipment* item = dialog.item();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Str(item->GetName()), u"Trail shoes");
  EXPECT_EQ(item->GetSportType(), CSportObj::kRunning);
  EXPECT_DOUBLE_EQ(item->GetPrice(), 89.9);
  int32_t number = -1, unit = -1;
  // The two output values are not checked, since the false result alone says that no life span
  // exists.
  EXPECT_FALSE(item->GetExpectedLife(number, unit)) << "no life span stored";
  EXPECT_DOUBLE_EQ(item->GetExpectedDistance(), 800.0);
  EXPECT_TRUE(item->IsInUse());
}

// Runs the same check on both dialogs: OK with an empty name shows the message, keeps the dialog
// open and creates nothing.
TEST_F(EquipmentDialogsTest, AnEmptyNameIsRefusedAndTheDialogStays) {
  struct Case {
    const char* name;
    std::function<QDialog*()> make;
    std::function<QPushButton*(QDialog*)> ok;
  };
  // The record dialog needs an item to add to; this bike is also the one item counted at the end.
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  const Case cases[] = {
      {"item", [] { return new CEquipItemInfoDlg(536, CEquipItemInfoDlg::kAdd, nullptr, nullptr); },
       [](QDialog* d) { return static_cast<CEquipItemInfoDlg*>(d)->okButton(); }},
      {"record", [bike] { return new CEquipRecordInfoDlg(548, CEquipRecordInfoDlg::kAdd, bike, nullptr, nullptr); },
       [](QDialog* d) { return static_cast<CEquipRecordInfoDlg*>(d)->okButton(); }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QDialog> dialog(c.make());
    dialog->show();
    QString message;
    // Queued before the click, because the message box blocks inside it and would otherwise wait
    // for an answer forever.
    AnswerNameMessage(message);
    c.ok(dialog.get())->click();
    ASSERT_TRUE(ModalsHandled()) << c.name;
    EXPECT_EQ(message, QStringLiteral("You must give a name.")) << c.name;
    EXPECT_TRUE(dialog->isVisible()) << c.name;
    // Rejected is also the result of a dialog that was never closed, so the visibility check above
    // is what shows that it stayed open.
    EXPECT_EQ(dialog->result(), QDialog::Rejected) << c.name;
  }
  EXPECT_EQ(ItemCount(), 1);
  utList_C<CSportMaintainRecord*> records;
  EXPECT_EQ(bike->GetMaintainRecords(records), 0);
}

TEST_F(EquipmentDialogsTest, MilesShownAndUntouchedNumbersKeptExactly) {
  // Unit 1 is miles. The stored distances stay in kilometres and only their display changes.
  CRegistrySetting::g_SetDistanceUnit(1);
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  // 100 km is 62.1504 mi and shows as "62.2". Reading that text back would give about 100.08 km,
  // so a needless write would be noticed.
  bike->SetExpectedDistance(100.0);
  bike->SetPrice(12.345);
  bike->SetExpectedLife(3, CSportEquipment::kWeek);
  CSportMaintainRecord* chain = bike->NewMaintainRecord();
  ASSERT_NE(chain, nullptr);
  chain->SetName(utWString_C(u"Chain"));
  chain->SetAlarmDistance(100.0);
  // This cost shows as "10.00", so storing the shown text would change it too.
  chain->SetCost(9.999);
  {
    CEquipItemInfoDlg dialog(537, CEquipItemInfoDlg::kEdit, bike, nullptr);
    EXPECT_EQ(dialog.lifeDistanceEdit()->text(), QStringLiteral("62.2"));
    EXPECT_EQ(dialog.distanceUnitLabel()->text(), QStringLiteral("mi"));
    EXPECT_EQ(dialog.priceEdit()->text(), QStringLiteral("12.35"));
    EXPECT_EQ(dialog.lifeNumberEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.lifeUnitList()->currentText(), QStringLiteral("Week"));
    // OK without an edit: every number box still holds the text it was given.
    dialog.okButton()->click();
  }
  // Compared exactly, without a tolerance, because an untouched value must not be converted at
  // all.
  EXPECT_EQ(bike->GetExpectedDistance(), 100.0);
  EXPECT_EQ(bike->GetPrice(), 12.345);
  {
    CEquipItemInfoDlg dialog(537, CEquipItemInfoDlg::kEdit, bike, nullptr);
    // Differs from the shown "62.2", so this time the distance is converted and stored.
    dialog.lifeDistanceEdit()->setText(QStringLiteral("62.1"));
    dialog.okButton()->click();
  }
  // 62.1 mi divided by 0.621504 mi per km gives about 99.92 km.
  EXPECT_DOUBLE_EQ(bike->GetExpectedDistance(), 62.1 / 0.621504);
  {
    CEquipRecordInfoDlg dialog(549, CEquipRecordInfoDlg::kEdit, bike, chain, nullptr);
    EXPECT_EQ(dialog.distanceEdit()->text(), QStringLiteral("62.2"));
    EXPECT_EQ(dialog.distanceUnitLabel()->text(), QStringLiteral("mi"));
    EXPECT_EQ(dialog.costEdit()->text(), QStringLiteral("10.00"));
    dialog.okButton()->click();
    // In edit mode the dialog keeps working on the record it was given.
    EXPECT_EQ(dialog.GetRecord(), chain);
  }
  EXPECT_EQ(chain->GetAlarmDistance(), 100.0);
  EXPECT_EQ(chain->GetCost(), 9.999);
}

TEST_F(EquipmentDialogsTest, NoListIndexOfMinusOneIsStored) {
  CSportEquipment* boots = NewItem(u"Boots", CSportObj::kHiking);
  boots->SetExpectedLife(2, CSportEquipment::kYear);
  CEquipItemInfoDlg dialog(537, CEquipItemInfoDlg::kEdit, boots, nullptr);
  // Clearing both lists makes currentIndex return -1, the value that must not reach the item.
  dialog.sportTypeList()->setCurrentIndex(-1);
  dialog.lifeUnitList()->setCurrentIndex(-1);
  // A changed number makes OK write the life span again, so the unit has to come from somewhere:
  // the stored year is kept.
  dialog.lifeNumberEdit()->setText(QStringLiteral("4"));
  dialog.okButton()->click();
  int32_t number = 0, unit = -1;
  ASSERT_TRUE(boots->GetExpectedLife(number, unit));
  EXPECT_EQ(number, 4);
  EXPECT_EQ(unit, CSportEquipment::kYear);
  EXPECT_EQ(boots->GetSportType(), CSportObj::kHiking);
}

TEST_F(EquipmentDialogsTest, ARecordIsAddedToItsItem) {
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  // The bike is the item that the new record will belong to; the null after it means there is no
  // record to edit.
  CEquipRecordInfoDlg dialog(548, CEquipRecordInfoDlg::kAdd, bike, nullptr, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add a new record..."));
  EXPECT_FALSE(dialog.alarmBox()->isChecked());
  EXPECT_EQ(dialog.periodUnitList()->currentText(), QStringLiteral("Month"));
  EXPECT_EQ(dialog.dateEdit()->date(), QDate::currentDate());
  dialog.nameEdit()->setText(QStringLiteral("Tyres"));
  dialog.costEdit()->setText(QStringLiteral("60.5"));
  dialog.alarmBox()->setChecked(true);
  dialog.periodEdit()->setText(QStringLiteral("6"));
  dialog.distanceEdit()->setText(QStringLiteral("3000"));
  dialog.noteEdit()->setPlainText(QStringLiteral("front and rear"));
  dialog.okButton()->click();
  ASSERT_NE(dialog.GetRecord(), nullptr);
  const CSportMaintainRecord& record = *dialog.GetRecord();
  EXPECT_EQ(record.GetEquipment(), bike);
  EXPECT_EQ(Str(record.GetName()), u"Tyres");
  EXPECT_DOUBLE_EQ(record.GetCost(), 60.5);
  EXPECT_TRUE(record.HasAlarm());
  // Six months count as 180 days, so a month is taken as 30 days.
  EXPECT_EQ(record.GetAlarmLimitDays(), 180);
  // The distance unit is kilometres here, so the typed number is stored without conversion.
  EXPECT_DOUBLE_EQ(record.GetAlarmDistance(), 3000.0);
  EXPECT_EQ(Str(record.GetNote()), u"front and rear");
}

TEST_F(EquipmentDialogsTest, AnItemAlarmShowsItsLifeAndDays) {
  CSportEquipment* bike = WornBike();
  CEquipAlarmMsg alarm(bike, nullptr);
  // A child of a window that is not shown is never visible, so without this call the two checks
  // for hidden record fields would pass by themselves.
  alarm.show();
  EXPECT_EQ(alarm.windowTitle(), QStringLiteral("Alarm"));
  EXPECT_EQ(alarm.itemName()->text(), QStringLiteral("Bike"));
  EXPECT_FALSE(alarm.recordName()->isVisible());
  EXPECT_FALSE(alarm.recordNameLabel()->isVisible());
  EXPECT_EQ(alarm.limit()->text(), QStringLiteral("2 Year"));
  // One day past the limit of 730 days, with the purchase day counted.
  EXPECT_EQ(alarm.current()->text(), QStringLiteral("731 day(s)"));
  EXPECT_EQ(alarm.laterButton()->text(), QStringLiteral("Remind me later"));
}

// An alarm whose tests do not hold (acknowledged meanwhile) leaves the values at the dialog's own
// texts.
TEST_F(EquipmentDialogsTest, AnAlarmThatIsNotDueKeepsTheDialogsOwnTexts) {
  // NewItem sets neither a life span nor an alarm, so no limit is exceeded.
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  CEquipAlarmMsg alarm(bike, nullptr);
  alarm.show();
  EXPECT_EQ(alarm.limit()->text(), QStringLiteral("expectLieXXX"));
  EXPECT_EQ(alarm.current()->text(), QStringLiteral("currentXXX"));
  KeepScreenshot(alarm, "equipment-alarm-not-due.png");
}

TEST_F(EquipmentDialogsTest, ARecordAlarmEditedAndCancelledStaysDue) {
  CSportEquipment* bike = NewItem(u"Bike", CSportObj::kCycling);
  CSportMaintainRecord* chain = DueRecord(bike);
  // Created after the item and the record, so the log holds nothing from setting them up.
  EquipHubLog hub;
  CEquipAlarmMsg alarm(chain, nullptr);
  alarm.show();
  EXPECT_EQ(alarm.itemName()->text(), QStringLiteral("Bike"));
  EXPECT_EQ(alarm.recordName()->text(), QStringLiteral("Chain"));
  EXPECT_EQ(alarm.limit()->text(), QStringLiteral("2 Week"));
  // The record is dated 20 days ago, and its own day is counted.
  EXPECT_EQ(alarm.current()->text(), QStringLiteral("21 day(s)"));
  bool edited = false;
  OnNextModal([&edited, chain](QWidget* modal) {
    auto* dialog = dynamic_cast<CEquipRecordInfoDlg*>(modal);
    edited = dialog && dialog->GetRecord() == chain;
    // Closes the window whatever its type, so a wrong dialog fails the check below instead of
    // blocking the test.
    static_cast<QDialog*>(modal)->reject();
  });
  alarm.editButton()->click();
  ASSERT_TRUE(ModalsHandled());
  EXPECT_TRUE(edited);
  // The alarm closes as accepted even though the editor was cancelled.
  EXPECT_EQ(alarm.result(), QDialog::Accepted);
  // No change was broadcast, which fits a cancelled edit, and the record is still due.
  EXPECT_TRUE(hub.events.empty());
  EXPECT_TRUE(chain->IsDateAlarmDue());
}

// The frame's alarm button shows one dialog per due item, then per due record; "Remind me later"
// changes nothing, so the next press shows them again.
TEST_F(EquipmentDialogsTest, TheFramesAlarmButtonShowsEachAlarmUntilAcknowledged) {
  // Comes before the frame is used, since the frame gets both the page and the alarm dialog
  // through this registration.
  RegisterEquipmentPage();
  CSportEquipment* bike = WornBike();
  // The record belongs to a second item that is not due itself, so the total is two: the worn bike
  // and the chain.
  CSportMaintainRecord* chain = DueRecord(NewItem(u"Trainer", CSportObj::kCycling));
  CMainFrame frame;
  frame.CheckEquipmentAlarms();
  ASSERT_TRUE(frame.Action(CMainFrame::kCmdAlarm)->isEnabled());
  EXPECT_EQ(frame.Action(CMainFrame::kCmdAlarm)->toolTip(), QStringLiteral("2 equipment alarm(s)"));
  // The second round proves that "Remind me later" left both alarms due.
  for (int round = 0; round < 2; ++round) {
    std::vector<QString> shown;
    // Both handlers are queued before the trigger, because one press shows the two dialogs in turn
    // before it returns.
    for (int i = 0; i < 2; ++i) {
      OnNextModal([&shown](QWidget* modal) {
        auto* alarm = dynamic_cast<CEquipAlarmMsg*>(modal);
        ASSERT_NE(alarm, nullptr);
        // An item alarm hides the record name, which tells the two kinds apart.
        shown.push_back(alarm->recordName()->isHidden() ? alarm->itemName()->text() : alarm->recordName()->text());
        alarm->laterButton()->click();
      });
    }
    frame.Action(CMainFrame::kCmdAlarm)->trigger();
    ASSERT_TRUE(ModalsHandled()) << round;
    // The order matters: the due item comes first and the due record second.
    EXPECT_EQ(shown, (std::vector<QString>{"Bike", "Chain"})) << round;
    EXPECT_EQ(frame.GetActivePageId(), kPageEquipment);
  }
  const QList<QWidget*> windows = frame.findChildren<QWidget*>();
  // The dynamic_cast finds the page by its C++ type, so the search does not depend on Qt's own
  // type information.
  EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [](QWidget* w) { return dynamic_cast<CEquipPageDlg*>(w); }))
      << "the alarm button showed the equipment page, built when first shown";
  // OK acknowledges an alarm, unlike the later button: it switches off the alarm of the item or
  // record shown.
  OnNextModal([](QWidget* modal) { static_cast<CEquipAlarmMsg*>(modal)->okButton()->click(); });
  OnNextModal([](QWidget* modal) { static_cast<CEquipAlarmMsg*>(modal)->okButton()->click(); });
  frame.Action(CMainFrame::kCmdAlarm)->trigger();
  ASSERT_TRUE(ModalsHandled());
  EXPECT_FALSE(bike->HasAlarm());
  EXPECT_FALSE(chain->HasAlarm());
  EXPECT_FALSE(frame.Action(CMainFrame::kCmdAlarm)->isEnabled()) << "the frame counted again after each 304";
}

TEST_F(EquipmentDialogsTest, TheAlarmShowsTheNamesAsTyped) {
  RegisterEquipmentPage();
  // Names are free text, so tags and entities in them must appear as characters and not be read as
  // rich text.
  CSportEquipment* trainer = NewItem(u"<i>Trainer</i>", CSportObj::kCycling);
  CSportMaintainRecord* chain = DueRecord(trainer);
  chain->SetName(utWString_C(u"<b>Chain</b> &lt;new&gt;"));
  CMainFrame frame;
  frame.CheckEquipmentAlarms();
  ASSERT_TRUE(frame.Action(CMainFrame::kCmdAlarm)->isEnabled());
  // One entry per name; the comparison at the end also fails if the handler stopped early and left
  // the list empty.
  std::vector<bool> asTyped;
  OnNextModal([&asTyped](QWidget* modal) {
    auto* alarm = dynamic_cast<CEquipAlarmMsg*>(modal);
    ASSERT_NE(alarm, nullptr);
    // Markup would be drawn as formatting, narrower than the typed characters.
    for (QLabel* name : {alarm->itemName(), alarm->recordName()})
      asTyped.push_back(name->sizeHint().width() >= name->fontMetrics().horizontalAdvance(name->text()));
    EXPECT_EQ(alarm->recordName()->text(), QStringLiteral("<b>Chain</b> &lt;new&gt;"));
    alarm->laterButton()->click();
  });
  // Only the record is due, so a single handler is enough for this press.
  frame.Action(CMainFrame::kCmdAlarm)->trigger();
  ASSERT_TRUE(ModalsHandled());
  EXPECT_EQ(asTyped, (std::vector<bool>{true, true}));
}

// Fills the dialogs with an item that has a model name, a life span and a due record, so that
// their value fields hold real texts when the widths are measured.
TEST_F(EquipmentDialogsTest, TextsFitInTheDialogs) {
  CSportEquipment* bike = WornBike();
  bike->SetModelName(utWString_C(u"Kestrel 500"));
  CSportMaintainRecord* chain = DueRecord(bike);
  CEquipItemInfoDlg item(537, CEquipItemInfoDlg::kEdit, bike, nullptr);
  ExpectTextsFit(item, "item-dialog");
  CEquipRecordInfoDlg record(549, CEquipRecordInfoDlg::kEdit, bike, chain, nullptr);
  ExpectTextsFit(record, "record-dialog");
  // The alarm is made for the record and not for the bike, so the record name and its label are
  // visible and get measured too.
  CEquipAlarmMsg alarm(chain, nullptr);
  ExpectTextsFit(alarm, "alarm");
}
