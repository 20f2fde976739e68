/*
 * Tests how the profile form reads numbers, the dialog that adds a user and the dialog that edits
 * a stored one. Messages go to a recorder instead of modal boxes, so a click on OK returns at once
 * and the test can compare the message ids. The height and weight units are program-wide settings:
 * a dialog opens in them and stores a new choice at once, so tests set them before building the
 * dialog. Only the edit tests need a database user.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

#include "velorit/ui/dialogs/ActiveUserCheck.h"
#include "velorit/ui/dialogs/CAddNewUserDlg.h"
#include "velorit/ui/dialogs/CProfileUserDlg.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/ProfileStrings.h"
#include "velorit/ui/dialogs/ProfileUserForm.h"
#include "QtAppTest.h"
#include "velorit/tests/SportUserFixture.h"
#include "velorit/VeloritStrings.h"
#include "duUnits.h"

namespace {

// The settings stores point into the test's folder, so the unit settings start at 0.
class ProfileUserDlgTest : public testsupport::QtAppTest {
 protected:
  ProfileUserDlgTest() {
    app();
    InstallVeloritStrings();
  }
  // The add dialog with the messages it shows recorded instead of boxes.
  std::unique_ptr<CAddNewUserDlg> AddDialog() {
    auto dialog = std::make_unique<CAddNewUserDlg>();
    // The recorder captures the fixture, so a dialog must not be used after its test has ended.
    dialog->SetMessageFn([this](uint32_t id) { messages.push_back(id); });
    return dialog;
  }
  // Message ids in the order they were shown. The table test clears them for each case, because it
  // compares the whole list with a single id.
  std::vector<uint32_t> messages;
};

TEST(LeadingNumberTest, ReadsTheNumberATextStartsWith) {
  struct Case {
    const char* text;
    double number;
    int32_t integer;
  };
  // Reading skips leading blanks and stops where the number can't go on: "70kg" gives 70, and
  // "0x10" gives the 0 before the x. Texts with no number, "inf" and the overflowing "1e999" give
  // 0. The integer is the number with its fraction cut off, so "5.9" gives 5, and "1e2x" gives 100
  // rather than the 1 in front of the e.
  const Case cases[] = {
      {"70kg", 70.0, 70}, {"abc", 0.0, 0},   {"", 0.0, 0},         {"  1.01", 1.01, 1},
      {"5.9", 5.9, 5},    {".5", 0.5, 0},    {"-3 m", -3.0, -3},   {"1e2x", 100.0, 100},
      {"1e999", 0.0, 0},  {"inf", 0.0, 0},   {"0x10", 0.0, 0},     {"12.", 12.0, 12},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.number) << c.text;
    EXPECT_EQ(LeadingInteger(QString::fromUtf8(c.text)), c.integer) << c.text;
  }
}

TEST_F(ProfileUserDlgTest, TheAddDialogOpensOn1980WithMaleAndTheTexts) {
  auto dialog = AddDialog();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add New User"));
  EXPECT_EQ(dialog->form()->birthDateEdit()->date(), QDate(1980, 1, 1));
  EXPECT_TRUE(dialog->form()->maleButton()->isChecked());
  EXPECT_FALSE(dialog->form()->femaleButton()->isChecked());
  EXPECT_EQ(dialog->form()->maleButton()->text(), QStringLiteral("Male"));
  EXPECT_EQ(dialog->form()->heightUnitList()->currentText(), QStringLiteral("cm"));
  EXPECT_EQ(dialog->form()->weightUnitList()->currentText(), QStringLiteral("kg"));
  EXPECT_TRUE(dialog->cancelButton()->isEnabled());
  dialog->show();
  // The window system hands out the focus some time after show(), so the test waits for it instead
  // of checking once.
  EXPECT_TRUE(waitFor([&] { return dialog->form()->nameEdit()->hasFocus(); }));
  EXPECT_FALSE(dialog->form()->inchesEdit()->isVisible()) << "inches only for feet";
}

TEST_F(ProfileUserDlgTest, FirstUserModeDisablesCancel) {
  auto dialog = AddDialog();
  // The first user can't be skipped: Cancel is disabled, while OK stays usable.
  dialog->SetFirstUserMode();
  EXPECT_FALSE(dialog->cancelButton()->isEnabled());
  EXPECT_TRUE(dialog->okButton()->isEnabled());
}

TEST_F(ProfileUserDlgTest, TheChecksInOrderWithTheirMessagesFocusAndValues) {
  struct Case {
    const char* name;
    const char* user;
    int32_t heightUnit;
    const char* height;
    const char* inches;
    const char* weight;
    uint32_t message;  // 0: accepted
    int focus;         // 0 none, 1 name, 2 height, 3 weight
    double heightCm;
    double weightKg;
  };
  // The checks run in the order name, height, weight and stop at the first failure, so the last
  // case with two bad fields gives only the height message. A height of 1 is refused and 1.01
  // passes; in feet only the feet field counts, so 1 ft 11 in is refused. Empty inches count as 0:
  // 5 ft is 60 times 2.54, or 152.4 cm, and 5 ft 10 in is 70 times 2.54, or 177.8 cm. A name of
  // blanks passes and is kept as typed.
  const Case cases[] = {
      {"empty name", "", 0, "180", "", "70", IDS_NEED_NAME, 1, 0, 0},
      {"blanks only", "   ", 0, "180", "", "70", 0, 0, 180.0, 70.0},
      {"height 1", "Ann", 0, "1", "", "70", IDS_BAD_HEIGHT, 2, 0, 0},
      {"height 0.5", "Ann", 0, "0.5", "", "70", IDS_BAD_HEIGHT, 2, 0, 0},
      {"height empty", "Ann", 0, "", "", "70", IDS_BAD_HEIGHT, 2, 0, 0},
      {"height 1.01", "Ann", 0, "1.01", "", "70", 0, 0, 1.01, 70.0},
      {"1 ft whatever the inches", "Ann", 1, "1", "11", "70", IDS_BAD_HEIGHT, 2, 0, 0},
      {"5 ft, empty inches", "Ann", 1, "5", "", "70", 0, 0, 152.4, 70.0},
      {"5 ft 10 in", "Ann", 1, "5", "10", "70", 0, 0, 177.8, 70.0},
      {"weight letters", "Ann", 0, "180", "", "abc", IDS_BAD_WEIGHT, 3, 0, 0},
      {"weight 70kg", "Ann", 0, "180", "", "70kg", 0, 0, 180.0, 70.0},
      {"height checked before weight", "Ann", 0, "x", "", "abc", IDS_BAD_HEIGHT, 2, 0, 0},
  };
  for (const Case& c : cases) {
    messages.clear();
    // The unit has to be in place before the dialog is built, so that the typed numbers are taken
    // in the unit of the case.
    CRegistrySetting::g_SetHeightUnit(c.heightUnit);
    auto dialog = AddDialog();
    dialog->show();
    ProfileUserForm* form = dialog->form();
    form->nameEdit()->setText(QString::fromUtf8(c.user));
    form->heightEdit()->setText(QString::fromUtf8(c.height));
    form->inchesEdit()->setText(QString::fromUtf8(c.inches));
    form->weightEdit()->setText(QString::fromUtf8(c.weight));
    // OK takes the focus first, so that a field which has it afterwards got it from the failed
    // check and not from the opening of the dialog.
    dialog->okButton()->setFocus();
    dialog->okButton()->click();
    if (c.message == 0) {
      EXPECT_TRUE(messages.empty()) << c.name;
      EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.name;
      EXPECT_EQ(QString::fromUtf16(dialog->GetUserName().GetStr()), QString::fromUtf8(c.user)) << c.name;
      EXPECT_NEAR(dialog->GetHeightCm(), c.heightCm, 1e-9) << c.name;
      EXPECT_NEAR(dialog->GetWeightKg(), c.weightKg, 1e-9) << c.name;
      EXPECT_TRUE(dialog->IsMale()) << c.name;
      CSportDate born;
      ASSERT_TRUE(dialog->GetBirthDate(born)) << c.name;
      EXPECT_EQ(born, CSportDate(1980, 1, 1)) << c.name;
      continue;
    }
    EXPECT_EQ(messages, std::vector<uint32_t>{c.message}) << c.name;
    EXPECT_TRUE(dialog->isVisible()) << c.name << ": the dialog stays open";
    // Indexed by the focus number of the case. Entry 0 is null, so the test below keeps it from
    // being used.
    QWidget* focus[] = {nullptr, form->nameEdit(), form->heightEdit(), form->weightEdit()};
    if (c.focus) {
      EXPECT_TRUE(waitFor([&] { return focus[c.focus]->hasFocus(); })) << c.name;
    }
  }
}

TEST_F(ProfileUserDlgTest, NoGenderIsRefused) {
  auto dialog = AddDialog();
  dialog->form()->nameEdit()->setText(QStringLiteral("Ann"));
  // Qt does not let the checked button of an exclusive group be unchecked, so the exclusiveness
  // goes first; otherwise the next line would do nothing and Male would stay chosen.
  dialog->form()->maleButton()->setAutoExclusive(false);
  dialog->form()->maleButton()->setChecked(false);
  dialog->okButton()->click();
  EXPECT_EQ(messages, std::vector<uint32_t>{IDS_SELECT_GENDER});
}

TEST_F(ProfileUserDlgTest, FemaleAndPoundsAreHandedOnInKilograms) {
  // Weight unit 1 is pounds. The dialog still hands on kilograms: 154.3 lb is about 69.99 kg, and
  // the value is not rounded to the 70.0 that the form would show.
  CRegistrySetting::g_SetWeightUnit(1);
  auto dialog = AddDialog();
  dialog->form()->nameEdit()->setText(QStringLiteral("Bea"));
  dialog->form()->femaleButton()->click();
  dialog->form()->heightEdit()->setText(QStringLiteral("170"));
  dialog->form()->weightEdit()->setText(QStringLiteral("154.3"));
  dialog->okButton()->click();
  ASSERT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->IsMale());
  EXPECT_NEAR(dialog->GetWeightKg(), duUnits_C::LbsToKg(154.3), 1e-9);
}

TEST_F(ProfileUserDlgTest, AnotherUnitConvertsTheTypedNumbersAndIsStored) {
  auto dialog = AddDialog();
  dialog->show();
  ProfileUserForm* form = dialog->form();
  form->heightEdit()->setText(QStringLiteral("180"));
  form->weightEdit()->setText(QStringLiteral("70"));
  // 180 cm is 70.87 inches, which is 5 ft and 10.87 in, shown with one decimal as 10.9. In the
  // same way 70 kg is 154.32 lb and shows as 154.3.
  form->heightUnitList()->setCurrentIndex(1);
  EXPECT_EQ(form->heightEdit()->text(), QStringLiteral("5"));
  EXPECT_EQ(form->inchesEdit()->text(), QStringLiteral("10.9"));
  EXPECT_TRUE(form->inchesEdit()->isVisible());
  EXPECT_TRUE(form->inchesLabel()->isVisible());
  EXPECT_EQ(CRegistrySetting::g_GetHeightUnit(), 1);
  form->weightUnitList()->setCurrentIndex(1);
  EXPECT_EQ(form->weightEdit()->text(), QStringLiteral("154.3"));
  EXPECT_EQ(CRegistrySetting::g_GetWeightUnit(), 1);
  // Converting back starts from the shown text and not from the number typed first: 70.9 inches
  // times 2.54 is 180.09, so 180 comes back as 180.1. The weight below returns to 70.0 because
  // 154.3 lb is 69.99 kg.
  form->heightUnitList()->setCurrentIndex(0);
  EXPECT_EQ(form->heightEdit()->text(), QStringLiteral("180.1")) << "from the shown 5 ft 10.9 in";
  EXPECT_FALSE(form->inchesEdit()->isVisible());
  form->weightUnitList()->setCurrentIndex(0);
  EXPECT_EQ(form->weightEdit()->text(), QStringLiteral("70.0"));
  form->heightEdit()->clear();
  form->heightUnitList()->setCurrentIndex(1);
  EXPECT_TRUE(form->heightEdit()->text().isEmpty()) << "nothing typed, nothing converted";
  // A unit is stored when it is chosen and not on OK, so rejecting the dialog does not bring the
  // old one back.
  dialog->reject();
  EXPECT_EQ(CRegistrySetting::g_GetHeightUnit(), 1) << "the setting stays after Cancel";
}

// QtAppTest's application, for a fixture of another base.
struct AppOnly : testsupport::QtAppTest {
  using QtAppTest::app;
  using QtAppTest::waitFor;
};

class ProfileEditDlgTest : public SportUserFixture {
 protected:
  ProfileEditDlgTest() {
    AppOnly::app();
    InstallVeloritStrings();
  }
  std::unique_ptr<CProfileUserDlg> EditDialog(CSportUser* edited) {
    auto dialog = std::make_unique<CProfileUserDlg>(edited, nullptr);
    dialog->SetMessageFn([this](uint32_t id) { messages.push_back(id); });
    return dialog;
  }
  std::vector<uint32_t> messages;
};

TEST_F(ProfileEditDlgTest, AUserOf180CmInFeetShows5And10Point9) {
  user->SetHeight(180.0);
  user->SetWeight(70.0);
  user->SetBirthDate(CSportDate(1975, 3, 5));
  user->SetGender(CSportUser::kFemale);
  // The user's own height and weight stay in centimetres and kilograms; these settings only change
  // how the form shows them.
  CRegistrySetting::g_SetHeightUnit(1);
  CRegistrySetting::g_SetWeightUnit(1);
  auto dialog = EditDialog(user);
  ProfileUserForm* form = dialog->form();
  EXPECT_EQ(form->nameEdit()->text(), QStringLiteral("Ann"));
  EXPECT_EQ(form->heightEdit()->text(), QStringLiteral("5"));
  EXPECT_EQ(form->inchesEdit()->text(), QStringLiteral("10.9"));
  EXPECT_EQ(form->weightEdit()->text(), QStringLiteral("154.3"));
  EXPECT_EQ(form->birthDateEdit()->date(), QDate(1975, 3, 5));
  EXPECT_TRUE(form->femaleButton()->isChecked());
  EXPECT_TRUE(form->nameEdit()->isEnabled());
}

TEST_F(ProfileEditDlgTest, OkStoresTheChangeForThatUserAndRunsTheActiveUserCheck) {
  // The second user has the same name as the fixture's user, so a dialog that looked its user up
  // by name could change the wrong one.
  CSportUser* twin = db.NewUser(utWString_C(u"Ann"), false);
  ASSERT_NE(twin, nullptr);
  twin->SetHeight(150.0);
  int checks = 0;
  // The check is held outside the dialog and captures a local counter by reference, so it is taken
  // out again right after the click, before the counter goes out of scope.
  SetActiveUserCheck([&] { ++checks; });
  auto dialog = EditDialog(twin);
  dialog->form()->nameEdit()->setText(QStringLiteral("Ann B"));
  dialog->form()->heightEdit()->setText(QStringLiteral("161"));
  dialog->form()->weightEdit()->setText(QStringLiteral("55"));
  dialog->okButton()->click();
  SetActiveUserCheck(nullptr);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(Str(twin->GetName()), u"Ann B");
  EXPECT_DOUBLE_EQ(twin->GetHeight(), 161.0);
  EXPECT_DOUBLE_EQ(twin->GetWeight(), 55.0);
  EXPECT_EQ(Str(user->GetName()), u"Ann") << "the other user of the same name is untouched";
}

TEST_F(ProfileEditDlgTest, WithoutAUserTheFieldsAreDisabledAndOkDoesNothing) {
  auto dialog = EditDialog(nullptr);
  dialog->show();
  EXPECT_FALSE(dialog->form()->nameEdit()->isEnabled());
  EXPECT_FALSE(dialog->form()->weightEdit()->isEnabled());
  // The unit list changes a program setting and not the user, so it stays usable when there is no
  // user to edit.
  EXPECT_TRUE(dialog->form()->heightUnitList()->isEnabled());
  // With no user OK neither closes the dialog nor shows a message.
  dialog->okButton()->click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(messages.empty());
}

}  // namespace

namespace {

// Pictures of the two dialogs on a 1280x800 screen, in both height units.
TEST_F(ProfileEditDlgTest, Screenshots) {
  user->SetHeight(180.0);
  user->SetWeight(70.0);
  for (int32_t unit : {0, 1}) {
    CRegistrySetting::g_SetHeightUnit(unit);
    // screen comes before its two child dialogs, so they are destroyed first and leave it. In the
    // other order the parent would delete objects that live on the stack.
    QWidget screen;
    screen.resize(1280, 800);
    CAddNewUserDlg add(&screen);
    CProfileUserDlg edit(user, &screen);
    add.setWindowFlags(Qt::Widget);
    edit.setWindowFlags(Qt::Widget);
    add.move(40, 40);
    edit.move(640, 40);
    screen.show();
    add.show();
    edit.show();
    EXPECT_TRUE(AppOnly::waitFor([&] { return add.isVisible() && edit.isVisible(); }));
    // A dialog narrower than its layout's minimum would cut off labels or fields in the picture.
    EXPECT_GE(add.width(), add.minimumSizeHint().width());
    EXPECT_TRUE(testsupport::saveScreenshot(screen, tempPath() / ("user-dialogs-" + std::to_string(unit) + ".png")));
  }
}

}  // namespace
