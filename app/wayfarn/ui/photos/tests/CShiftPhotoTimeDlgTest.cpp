/*
 * Tests the dialog that collects a time shift: which photos it applies to, the camera, the sign
 * and four number fields. The photos must exist before a dialog is built, because it lists their
 * cameras. OK carries the fields into the members, and GetShift passes the choice on in the form
 * the shift command takes.
 */
#include "wayfarn/ui/photos/CShiftPhotoTimeDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>

#include "wayfarn/ui/photos/tests/PhotoPagesFixture.h"
#include "wayfarn/commands/photoCmdObj.h"

class CShiftPhotoTimeDlgTest : public PhotoPagesFixture {
 protected:
  void SetUp() override {
    PhotoPagesFixture::SetUp();
    // The same picture under two names gives two photos of one camera, so three photos must yield
    // only two entries in the camera box.
    AddPhoto("IMG_2065.JPG", "a.jpg");
    AddPhoto("IMG_2065.JPG", "b.jpg");
    AddPhoto("kodak-dc210.jpg", "c.jpg");
  }
  // Fills days, hours, minutes and seconds in that order. The list must hold at least four texts,
  // since the loop reads four without checking.
  static void Fill(CShiftPhotoTimeDlg& dialog, const std::vector<const char*>& texts) {
    for (int i = 0; i < 4; ++i) dialog.Field(i)->setText(QString::fromLatin1(texts[static_cast<size_t>(i)]));
  }
};

TEST_F(CShiftPhotoTimeDlgTest, TwoCameraModelsAreListedOnceAndWaitForByCamera) {
  CShiftPhotoTimeDlg dialog;
  ASSERT_EQ(dialog.CameraBox()->count(), 2);
  EXPECT_NE(dialog.CameraBox()->itemText(0), dialog.CameraBox()->itemText(1));
  EXPECT_EQ(dialog.CameraBox()->currentIndex(), 0);
  EXPECT_FALSE(dialog.CameraBox()->isEnabled());
  EXPECT_TRUE(dialog.ScopeButton(kShiftAllPhotos)->isChecked());
  EXPECT_TRUE(dialog.PlusButton()->isChecked());
  dialog.ScopeButton(kShiftByCamera)->click();
  EXPECT_TRUE(dialog.CameraBox()->isEnabled());
  // The scope reaches its member with the click itself, before OK.
  EXPECT_EQ(dialog.m_nApplyTo, kShiftByCamera);
  dialog.CameraBox()->setCurrentIndex(1);
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const utWString_C camera = dialog.GetShift().cameraName;
  EXPECT_EQ(QString::fromStdU16String(std::u16string(camera.GetStr(), camera.GetLength())), dialog.CameraBox()->itemText(1));
}

TEST_F(CShiftPhotoTimeDlgTest, TheValuesReachTheShiftCommand) {
  const uint64_t before = photos().Photos().front()->GetShotTime();
  CShiftPhotoTimeDlg dialog;
  dialog.MinusButton()->click();
  Fill(dialog, {"0", "1", "30", "0"});
  dialog.OkButton()->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.m_bAddTime);
  photoCmdObj_C::Instance().ShiftPhotoTime(dialog.GetShift());
  const std::vector<std::string> lines = Journal();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("\"timePeriod\" : \"-:0:1:30:0\""), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("\"shiftPhotoRule\" : \"allPhotos\""), std::string::npos) << lines.back();
  // One hour and 30 minutes are 90 minutes, and shot times count 600,000,000 units a minute. Minus
  // makes the photo earlier, so the unsigned difference before - after stays positive.
  EXPECT_EQ(before - photos().Photos().front()->GetShotTime(), 90ull * 600000000ull);
}

// A click on a sign selects it, also the one already selected; the scope stays as chosen.
TEST_F(CShiftPhotoTimeDlgTest, AClickOnASignSelectsIt) {
  struct Case {
    const char* clicks;  // '+' or '-', in order
    bool later;
  };
  // A new dialog starts with plus. Repeated clicks as in "--" must leave the sign selected, not
  // switch it off.
  const Case cases[] = {{"+", true}, {"-", false}, {"--", false}, {"-+", true}, {"++", true}, {"+-+", true}};
  for (const Case& c : cases) {
    CShiftPhotoTimeDlg dialog;
    // Scope and sign are both radio buttons, so a choice other than the default is made first to
    // show that clicking a sign does not clear it.
    dialog.ScopeButton(kShiftByCamera)->click();
    for (const char* click = c.clicks; *click != 0; ++click)
      (*click == '+' ? dialog.PlusButton() : dialog.MinusButton())->click();
    EXPECT_EQ(dialog.PlusButton()->isChecked(), c.later) << c.clicks;
    EXPECT_NE(dialog.MinusButton()->isChecked(), c.later) << c.clicks;
    EXPECT_TRUE(dialog.ScopeButton(kShiftByCamera)->isChecked()) << c.clicks;
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.GetShift().later, c.later) << c.clicks;
  }
}

TEST_F(CShiftPhotoTimeDlgTest, FieldsTakeDigitsOnlyAndAtMostSix) {
  struct Case {
    const char* typed;
    const char* kept;
    int32_t minutes;
  };
  // The seventh digit is refused, and letters and signs are dropped one by one. 90 minutes stay 90
  // and do not turn into an hour and a half; an empty field counts as 0.
  const Case cases[] = {{"90", "90", 90}, {"1234567", "123456", 123456}, {"", "", 0}, {"12a-", "12", 12}};
  for (const Case& c : cases) {
    CShiftPhotoTimeDlg dialog;
    // Text already in the field would use up part of the six places.
    dialog.Field(2)->clear();
    // Keys are sent one at a time because setText would not pass through a validator. The line
    // edit takes the character from the event's text, so the key code can be 0.
    for (QChar ch : QString::fromLatin1(c.typed)) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(dialog.Field(2), &press);
    }
    EXPECT_EQ(dialog.Field(2)->text().toStdString(), c.kept) << c.typed;
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.m_nMinutes, c.minutes) << c.typed;
    EXPECT_EQ(dialog.GetShift().minutes, c.minutes) << c.typed;
  }
}

TEST_F(CShiftPhotoTimeDlgTest, CancelKeepsTheDefaults) {
  CShiftPhotoTimeDlg dialog;
  Fill(dialog, {"1", "2", "3", "4"});
  // The fields hold new numbers by now, but without OK they must not reach the members.
  dialog.reject();
  EXPECT_EQ(dialog.m_nDays, 0);
  EXPECT_TRUE(dialog.m_bAddTime);
}
