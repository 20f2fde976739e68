/*
 * Drives the destination properties dialog through its widgets and checks what reaches the
 * destination, the hub and the message callback. Each test starts with a new trip holding one
 * destination, opens dialogs on its object, and calls accept() directly instead of clicking OK.
 * Refusals land in a list of texts, so no message box blocks a run. Several tests open a second
 * dialog on the same object to see that stored values are read back.
 */
#include "wayfarn/ui/destinations/CDestinationProgDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "wayfarn/ui/photos/CIconListCtrl.h"
#include "wayfarn/ui/photos/CIconSelectorDlg.h"
#include "wayfarn/ui/photos/IconPickButton.h"
#include "wayfarn/tests/IconPoolFiles.h"
#include "ModalWatch.h"
#include "wayfarn/ui/destinations/tests/UiFixture.h"

namespace {

class CDestinationProgDlgTest : public UiFixture {
 protected:
  void SetUp() override {
    NewTrip();
    // The latitude is 25 + 150/3600 rounded to six decimals, which the dialog must show as 2
    // minutes 30 seconds.
    item = Add(u"Museum", u"", 25.041667, 121.5);
    // Stops the setup before the null item would be dereferenced on the next line.
    ASSERT_NE(item, nullptr);
    poi = item->GetPOI();
  }
  // The factory is static and outlives a test. One left set would hold references to the finished
  // test's locals, so it is cleared after each.
  void TearDown() override { CDestinationProgDlg::SetTagSelectorFactory({}); }

  DestinationItem* item = nullptr;
  vrkPOI_C* poi = nullptr;
  std::vector<QString> told;
  // The callback captures the fixture, so the texts of all dialogs in a test collect in one list.
  CDestinationProgDlg::Tell Tell() {
    return [this](const QString& text) { told.push_back(text); };
  }
};

TEST_F(CDestinationProgDlgTest, TheDialogShowsTheDestinationAndItsPositionInDegrees) {
  item->SetBrief(utWString_C(u"Art"));
  item->SetRating(4);
  item->SetTags(utWString_C(u"old \"new town\""));
  CDestinationProgDlg dialog(poi, false, nullptr, Tell());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Destination Properties"));
  EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Museum"));
  EXPECT_EQ(dialog.CategoryBox()->count(), 5);
  EXPECT_EQ(dialog.CategoryBox()->currentText(), QStringLiteral("Venues"));
  // The rating is the list index itself, so rating 4 selects index 4.
  EXPECT_EQ(dialog.RatingBox()->currentIndex(), 4);
  EXPECT_EQ(dialog.BriefEdit()->text(), QStringLiteral("Art"));
  EXPECT_EQ(dialog.TagEdit()->text(), QStringLiteral("old \"new town\""));
  EXPECT_FALSE(dialog.ScheduleBox()->isChecked());
  EXPECT_FALSE(dialog.ScheduleEdit()->isEnabled());
  EXPECT_EQ(dialog.LatitudeLabel()->text(), QStringLiteral("25\u00B02'30\"N"));
  EXPECT_EQ(dialog.LongitudeLabel()->text(), QStringLiteral("121\u00B030'0\"E"));
  // A click on the check box, not a direct enable, must unlock the date field.
  dialog.ScheduleBox()->click();
  EXPECT_TRUE(dialog.ScheduleEdit()->isEnabled());
  dialog.show();
  Shoot(dialog, "311.png");
}

TEST_F(CDestinationProgDlgTest, TheIconButtonOpensThePickerAndOkStoresThePickedIcon) {
  ASSERT_TRUE(MakeIconPool(tempPath(), {"castle.png", "museum.png"}));
  // A new destination has the destination icon of its style.
  const QString own = IconPickButton::IconOf(poi);
  ASSERT_FALSE(own.isEmpty());
  ASSERT_NE(own, QStringLiteral("museum.png"));
  // Cancel runs first, while the destination still has its own icon. After the OK round the stored
  // icon would be museum.png, and the comparison with the original one would fail.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    CDestinationProgDlg dialog(poi, false, nullptr, Tell());
    EXPECT_EQ(dialog.IconButton()->IconName(), own);
    QString offered;
    testsupport::ModalWatch modal;
    // Must be set before the click: the click opens a modal dialog and does not return until that
    // closes, so the handler is what ends it.
    modal.OnNextModal([&](QWidget* widget) {
      auto* picker = qobject_cast<CIconSelectorDlg*>(widget);
      ASSERT_NE(picker, nullptr);
      EXPECT_EQ(picker->windowTitle(), QStringLiteral("Select Icon"));
      for (int row = 0; row < picker->List()->count(); ++row) offered += picker->List()->item(row)->text() + u' ';
      // Row 1 is museum.png, the second name in the offered list.
      picker->List()->item(1)->setSelected(true);
      ok ? picker->accept() : picker->reject();
    });
    dialog.IconButton()->click();
    ASSERT_TRUE(modal.Handled());
    EXPECT_EQ(offered, QStringLiteral("castle.png museum.png "));
    EXPECT_EQ(dialog.IconButton()->IconName(), ok ? QStringLiteral("museum.png") : own);
    // The properties dialog is accepted in both rounds. After a cancelled picker this shows that
    // OK writes back the old icon, not the one merely selected.
    dialog.accept();
    EXPECT_EQ(IconPickButton::IconOf(poi), ok ? QStringLiteral("museum.png") : own) << "Cancel stores nothing";
  }
  CDestinationProgDlg reopened(poi, false, nullptr, Tell());
  EXPECT_EQ(reopened.IconButton()->IconName(), QStringLiteral("museum.png")) << "the picker opens on the stored icon";
}

TEST_F(CDestinationProgDlgTest, PositionsShowInDegreesMinutesSecondsOrDecimalDegrees) {
  struct Case {
    double value;
    int32_t kind;
    int32_t unit;
    const char16_t* text;
  };
  // Kind 2 gives N or S and kind 1 gives W for a negative value; unit 0 is degrees, minutes and
  // seconds, unit 1 is signed decimals. The value -0.25 has zero whole degrees, so its sign
  // survives only in the letter W, with 0.25 * 60 = 15 minutes.
  const Case cases[] = {
      {-33.5, 2, 0, u"33\u00B030'0\"S"},
      {-33.5, 2, 1, u"-33.500000\u00B0"},
      {25.041667, 2, 0, u"25\u00B02'30\"N"},
      {-0.25, 1, 0, u"0\u00B015'0\"W"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CDestinationProgDlg::PositionText(c.value, c.kind, c.unit), QString::fromUtf16(c.text)) << c.value;
  }
}

TEST_F(CDestinationProgDlgTest, NamesOfFifteenNarrowCharactersPassAndOthersAreRefusedBeforeAnythingIsStored) {
  struct Case {
    const char16_t* name;
    bool accepted;
  };
  // The first two names sit on either side of the limit, with 15 and 16 letters. The accented name
  // passes, so narrow is wider than ASCII, while two Chinese characters are refused although they
  // are far below the limit in length.
  const Case cases[] = {
      {u"abcdefghijklmno", true},
      {u"abcdefghijklmnop", false},
      {u"Caf\u00E9", true},
      {u"\u53F0\u5317", false},
      {u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
    told.clear();
    // Name and description are reset in each round, as an accepted case would otherwise leave
    // "changed" behind and spoil the check of the next refusal.
    item->SetName(utWString_C(u"Museum"));
    item->SetDescription(utWString_C());
    CDestinationProgDlg dialog(poi, false, nullptr, Tell());
    dialog.NameEdit()->setText(QString::fromUtf16(c.name));
    dialog.DescriptionEdit()->setPlainText(QStringLiteral("changed"));
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    EXPECT_EQ(told.size(), c.accepted ? 0u : 1u);
    EXPECT_EQ(Str(item->GetDescription()), c.accepted ? "changed" : "") << "a refusal stores nothing";
    if (!c.accepted) {
      // The whole refused name is selected, so typing replaces it.
      EXPECT_EQ(dialog.NameEdit()->selectedText(), dialog.NameEdit()->text());
    }
  }
}

TEST_F(CDestinationProgDlgTest, ARefusedBriefLeavesNameCategoryAndRatingAsTheyWere) {
  HubLog hub;
  // New mode would tell the hub on any successful OK, so the zero count below shows that the
  // refusal came before the notification as well.
  CDestinationProgDlg dialog(poi, true, nullptr, Tell());
  dialog.NameEdit()->setText(QStringLiteral("Harbour"));
  dialog.CategoryBox()->setCurrentIndex(2);
  dialog.RatingBox()->setCurrentIndex(5);
  // The brief is the only bad field. The name, category and rating are all acceptable, which
  // catches a dialog that stores fields one by one as it checks them.
  dialog.BriefEdit()->setText(QStringLiteral("\u6E2F"));
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(Str(item->GetName()), "Museum");
  EXPECT_EQ(item->GetCategoryNumber(), 0);
  EXPECT_EQ(item->GetRating(), 0);
  EXPECT_EQ(hub.Count(kPrjHubObjectChanged), 0);
  EXPECT_EQ(dialog.BriefEdit()->selectedText(), dialog.BriefEdit()->text());
}

TEST_F(CDestinationProgDlgTest, OkStoresWhatChangedAndTellsTheHubOnlyWhenAnythingDidOrTheDestinationIsNew) {
  // One log spans all three dialogs, so the counts add up: 0 after the unchanged edit, 1 after new
  // mode, 2 after the real edit.
  HubLog hub;
  {
    CDestinationProgDlg dialog(poi, false, nullptr, Tell());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(hub.Count(kPrjHubObjectChanged), 0) << "nothing changed in edit mode";
  }
  {
    CDestinationProgDlg dialog(poi, true, nullptr, Tell());
    dialog.accept();
    ASSERT_EQ(hub.Count(kPrjHubObjectChanged), 1) << "always in new mode";
    EXPECT_EQ(hub.entries.back().kind, kTripObjectEdited);
    EXPECT_EQ(hub.entries.back().object, poi);
  }
  CDestinationProgDlg dialog(poi, false, nullptr, Tell());
  dialog.NameEdit()->setText(QStringLiteral("Harbour"));
  dialog.CategoryBox()->setCurrentIndex(3);
  dialog.RatingBox()->setCurrentIndex(2);
  dialog.TagEdit()->setText(QStringLiteral("sea port"));
  dialog.ScheduleBox()->setChecked(true);
  dialog.ScheduleEdit()->setDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8)));
  dialog.accept();
  EXPECT_EQ(hub.Count(kPrjHubObjectChanged), 2);
  // The message carries the dialog's own listener id as sender.
  EXPECT_EQ(hub.entries.back().sender, dialog.GetListenerId());
  EXPECT_EQ(Str(item->GetName()), "Harbour");
  EXPECT_EQ(item->GetCategoryNumber(), 3);
  EXPECT_EQ(item->GetRating(), 2);
  // The space separates tags, so one field text becomes two tags in the order typed.
  EXPECT_EQ(UsedTags(), (std::vector<std::string>{"sea", "port"}));
  uint64_t schedule = 0;
  ASSERT_TRUE(item->HasSchedule(schedule));
  // A second dialog reads the schedule back, so the test needs no knowledge of the stored number's
  // format and still covers both conversions.
  CDestinationProgDlg again(poi, false, nullptr, Tell());
  EXPECT_EQ(again.ScheduleEdit()->dateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8)));
  EXPECT_TRUE(again.ScheduleBox()->isChecked());
}

TEST_F(CDestinationProgDlgTest, ARatingOutsideTheListShowsNoneAndOkStoresMinusOne) {
  // The log starts before the rating is set directly, so a final count of 1 also shows that the
  // item's setter sends no such message itself.
  HubLog hub;
  item->SetRating(7);
  CDestinationProgDlg dialog(poi, false, nullptr, Tell());
  EXPECT_EQ(dialog.RatingBox()->currentIndex(), -1);
  // Nothing is touched in the dialog. OK stores the list's index -1 over the 7, and since the two
  // differ this counts as a change.
  dialog.accept();
  EXPECT_EQ(item->GetRating(), -1);
  EXPECT_EQ(hub.Count(kPrjHubObjectChanged), 1) << "the rating changed";
}

TEST_F(CDestinationProgDlgTest, TheCategoryIsChosenByItsExactName) {
  // "Hotel" is a prefix of "Hotels", which comes earlier in the list. A search by prefix would
  // stop at index 0, and OK would then silently move the destination to the wrong category.
  store.SetCategoryName(0, utWString_C(u"Hotels"));
  store.SetCategoryName(2, utWString_C(u"Hotel"));
  item->SetCategoryNumber(2);
  CDestinationProgDlg dialog(poi, false, nullptr, Tell());
  EXPECT_EQ(dialog.CategoryBox()->currentIndex(), 2);
  dialog.accept();
  EXPECT_EQ(item->GetCategoryNumber(), 2);
}

TEST_F(CDestinationProgDlgTest, TheTagSelectorShowsUnderTheDialogOnlyWhileTagsAreInUse) {
  int made = 0;
  // The factory counts its calls and returns a plain window of known size. The dialog is its
  // parent, so it is destroyed with the dialog.
  CDestinationProgDlg::SetTagSelectorFactory([&](QLineEdit* field, QDialog* owner) -> QWidget* {
    ++made;
    EXPECT_NE(field, nullptr);
    auto* selector = new QWidget(owner, Qt::Tool);
    selector->resize(200, 120);
    return selector;
  });
  {
    CDestinationProgDlg dialog(poi, false, nullptr, Tell());
    dialog.show();
    dialog.TagEdit()->setFocus();
    waitFor([&] { return dialog.TagEdit()->hasFocus(); });
    EXPECT_EQ(made, 0) << "no tags, no selector";
    EXPECT_EQ(dialog.TagSelector(), nullptr);
  }
  Add(u"Tagged", u"beach");
  CDestinationProgDlg dialog(poi, false, nullptr, Tell());
  dialog.show();
  // Focus starts on another field, and the focus event is then sent straight to the tag field, so
  // the second half does not wait for the window system to move the focus.
  dialog.NameEdit()->setFocus();
  QFocusEvent focus(QEvent::FocusIn);
  QApplication::sendEvent(dialog.TagEdit(), &focus);
  ASSERT_EQ(made, 1);
  ASSERT_NE(dialog.TagSelector(), nullptr);
  EXPECT_TRUE(dialog.TagSelector()->isVisible());
  // The selector starts one pixel below the dialog's frame, since bottom() is the last row inside
  // it. Its width is stretched from 200 to that of the frame, while its own height of 120 is kept.
  EXPECT_EQ(dialog.TagSelector()->geometry().top(), dialog.frameGeometry().bottom() + 1);
  EXPECT_EQ(dialog.TagSelector()->width(), dialog.frameGeometry().width());
  EXPECT_EQ(dialog.TagSelector()->height(), 120);
  QApplication::sendEvent(dialog.TagEdit(), &focus);
  EXPECT_EQ(made, 1) << "made once";
}

}  // namespace
