/*
 * Checks the coordinate texts on their own, then the dialog that shows them: the format it starts
 * with, the switch between formats, the change of type and the reading on OK. Refused input has to
 * keep the dialog open.
 */
#include "velorit/ui/lapanalysis/CLapPointTypeSettingDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "velorit/CRegistrySetting.h"
#include "velorit/ui/lapanalysis/tests/LapFixture.h"
#include "velorit/ui/lapanalysis/LapPointCoordinates.h"
#include "duGeoAngle.h"

namespace {

constexpr int32_t kLat = duGeoAngle_C::kLatitude;
constexpr int32_t kLon = duGeoAngle_C::kLongitude;

class CLapPointTypeSettingDlgTest : public LapFixture {
 protected:
  // The unit is a stored setting that outlives a test, so it goes back to 0 for the next one.
  ~CLapPointTypeSettingDlgTest() override { CRegistrySetting::g_SetLatLongUnit(0); }
};

}  // namespace

TEST(LapPointCoordinates, FormatsAndReads) {
  // 0.0443 degrees are 2.658 minutes, and 0.658 minutes are 39.48 seconds.
  EXPECT_EQ(FormatLapCoordinate(25.0443, kLat, true), QStringLiteral("N 25 2 39.48"));
  EXPECT_EQ(FormatLapCoordinate(121.5, kLon, true), QStringLiteral("E 121 30 0.00"));
  EXPECT_EQ(FormatLapCoordinate(25.0443, kLat, false), QStringLiteral("N 25.044300"));
  EXPECT_EQ(FormatLapCoordinate(-121.5, kLon, false), QStringLiteral("W 121.500000"));
  // S 33 52 4 is 33 + 52/60 + 4/3600 = 33.867778, negative for south. 91 and E 181 are out of
  // range, and E 121 30 0 names the wrong axis for a latitude.
  const struct {
    const char16_t* text;
    int32_t kind;
    double degrees;  // NAN: refused
  } cases[] = {
      {u"S 33 52 4", kLat, -33.867778},
      {u"N 25.044300", kLat, 25.0443},
      {u"-121.5", kLon, -121.5},
      {u"25\u00b02\u203239.48\u2033", kLat, 25.0443},
      {u"91", kLat, NAN},
      {u"E 181", kLon, NAN},
      {u"E 121 30 0", kLat, NAN},
      {u"abc", kLat, NAN},
      {u"", kLat, NAN},
      {u"12 34x", kLon, NAN},
  };
  for (const auto& c : cases) {
    const std::optional<double> read = ReadLapCoordinate(QString::fromUtf16(c.text), c.kind);
    // NAN never equals itself, so the refused rows are told apart with isnan.
    if (std::isnan(c.degrees)) {
      EXPECT_FALSE(read.has_value()) << QString::fromUtf16(c.text).toStdString();
    } else {
      ASSERT_TRUE(read.has_value()) << QString::fromUtf16(c.text).toStdString();
      EXPECT_NEAR(*read, c.degrees, 1e-6) << QString::fromUtf16(c.text).toStdString();
    }
  }
}

TEST_F(CLapPointTypeSettingDlgTest, ShowsTheSettingsFormatAndConvertsOnSwitch) {
  CRegistrySetting::g_SetLatLongUnit(1);
  CLapPointTypeSettingDlg dialog(25.0443, 121.5);
  // Unit 1 starts the dialog in decimal degrees.
  EXPECT_TRUE(dialog.degreesRadio()->isChecked());
  EXPECT_EQ(dialog.latitudeEdit()->text(), QStringLiteral("N 25.044300"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lap Point Type Setting"));
  EXPECT_TRUE(dialog.typeRadio(0)->isChecked());
  dialog.OnFormat(true);
  EXPECT_EQ(dialog.latitudeEdit()->text(), QStringLiteral("N 25 2 39.48"));
  EXPECT_EQ(dialog.longitudeEdit()->text(), QStringLiteral("E 121 30 0.00"));
  dialog.OnFormat(false);
  EXPECT_EQ(dialog.latitudeEdit()->text(), QStringLiteral("N 25.044300"));
  // Another type restores the position last read.
  dialog.latitudeEdit()->setText(QStringLiteral("N 10"));
  dialog.typeRadio(2)->click();
  // N 10 was typed but not read, so the type change drops it.
  EXPECT_EQ(dialog.latitudeEdit()->text(), QStringLiteral("N 25.044300"));
  EXPECT_EQ(dialog.GetPointType(), 2);
}

TEST_F(CLapPointTypeSettingDlgTest, OkReadsTheTextsAndRefusesNonCoordinates) {
  CLapPointTypeSettingDlg dialog(0, 0);
  dialog.show();
  dialog.latitudeEdit()->setText(QStringLiteral("91"));
  dialog.okButton()->click();
  EXPECT_TRUE(dialog.isVisible());
  // Only the edit with the refused text is marked.
  EXPECT_FALSE(dialog.latitudeEdit()->styleSheet().isEmpty());
  EXPECT_TRUE(dialog.longitudeEdit()->styleSheet().isEmpty());
  dialog.latitudeEdit()->setText(QStringLiteral("S 33 52 4"));
  dialog.typeRadio(1)->setChecked(true);
  // setChecked emits no clicked signal, so the handler is called by hand. It puts the last read
  // position back, which is why the latitude is typed again below.
  dialog.OnPointType(1);
  dialog.latitudeEdit()->setText(QStringLiteral("S 33 52 4"));
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_NEAR(dialog.GetLatitude(), -33.867778, 1e-6);
  EXPECT_EQ(dialog.GetLongitude(), 0.0);
  EXPECT_EQ(dialog.GetPointType(), 1);
}
