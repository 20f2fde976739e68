// The lap windows at the frame's size: every text fits its control, the colours of the variant
// are where they belong. With LAP_SHOT_DIR set the pictures are kept there for a look.

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QRadioButton>

#include <cstdlib>

#include "velorit/ui/health/CHtmlInfoPane.h"
#include "velorit/ui/lapanalysis/CLapPointTypeSettingDlg.h"
#include "velorit/ui/lapanalysis/CSelectIgnoreDlg.h"
#include "velorit/ui/lapanalysis/LapInfoPublisher.h"
#include "velorit/ui/lapanalysis/tests/LapWorkAreaFixture.h"

namespace {

class LapWindowsLookTest : public LapWorkAreaFixture {
 protected:
  // Texts of the visible labels and buttons that need more room than they have.
  static QStringList CutTexts(QWidget& window) {
    QStringList cut;
    for (QWidget* w : window.findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      auto* label = qobject_cast<QLabel*>(w);
      auto* button = qobject_cast<QAbstractButton*>(w);
      if (label && !label->wordWrap() && label->width() < label->sizeHint().width()) cut << label->text();
      if (button && !button->text().isEmpty() && button->width() < button->sizeHint().width())
        cut << button->text();
    }
    return cut;
  }
  static QImage Shot(QWidget& window, const char* name) {
    const QImage image = window.grab().toImage();
    if (const char* dir = std::getenv("LAP_SHOT_DIR"))
      image.save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    return image;
  }
};

}  // namespace

TEST_F(LapWindowsLookTest, BothWorkAreasAtTheFramesSize) {
  // The pages take their backgrounds from the install folder's pictures, which the fixture copies.
  for (const char* picture : {"CarbonBackground.jpg", "SkiBackgroud.jpg"})
    ASSERT_TRUE(std::filesystem::exists(tempPath() / "bitmap" / picture)) << picture;
  CRegistrySetting::g_SetLapAnalysisMode(0);
  CSportTrack* ride = MakeRide(u"Morning ride", RecordedRide("bike_gpx.gpx"));
  CSportTrack* other = MakeRide(u"Evening ride", RecordedRide("garmin-edge-800-output.gpx"));
  ride->SetComparisonTracks({other});
  const struct {
    const LapAnalysisVariant_S* variant;
    int page;
    const char* name;
  } cases[] = {{&LapAnalysisVariant_S::kCycling, kPageLapAnalysis, "lap-analysis"},
               {&LapAnalysisVariant_S::kSkiing, kPageSkiLapAnalysis, "ski-lap-analysis"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    activePage = c.page;
    area = MakeArea(*c.variant);
    area->resize(1280, 800);
    area->show();
    area->SetTrack(ride, false);
    ASSERT_GT(area->lapList()->count(), 1);
    ASSERT_TRUE(waitFor([&] { return ShowsPage(*area->lapPane()); }));
    settle(500);
    EXPECT_TRUE(CutTexts(*area).isEmpty()) << CutTexts(*area).join(", ").toStdString();
    EXPECT_TRUE(area->modeRadio(0)->isChecked());
    EXPECT_EQ(area->modeRadio(0)->palette().color(QPalette::WindowText), c.variant->optionText);
    const QImage image = Shot(*area, c.name);
    // Under the left column's buttons, the variant's background; in the banner, its picture.
    const QPoint free(area->exportButton()->geometry().left(), area->exportButton()->geometry().bottom() + 2);
    EXPECT_EQ(image.pixelColor(free), c.variant->background);
    const QColor banner = image.pixelColor(1100, 40);
    EXPECT_NE(banner, c.variant->background);
    if (c.variant == &LapAnalysisVariant_S::kSkiing)
      EXPECT_GT(banner.blue(), banner.red());
    else
      EXPECT_LT(banner.lightness(), 90);
    area.reset();
  }
}

TEST_F(LapWindowsLookTest, BothDialogsShowTheirTextsWhole) {
  CLapPointTypeSettingDlg point(25.0443, 121.5);
  point.show();
  EXPECT_TRUE(CutTexts(point).isEmpty()) << CutTexts(point).join(", ").toStdString();
  EXPECT_FALSE(Shot(point, "lap-point-type").isNull());
  CSelectIgnoreDlg ignore({QStringLiteral("1 - 1"), QStringLiteral("1 - 0"), QStringLiteral("1 - 2")},
                          {false, true, false});
  ignore.show();
  EXPECT_TRUE(CutTexts(ignore).isEmpty()) << CutTexts(ignore).join(", ").toStdString();
  EXPECT_FALSE(Shot(ignore, "select-ignore").isNull());
  // The grid's rows are drawn: the second row's tick box differs from the first's.
  const QRect first = ignore.grid()->visualRect(ignore.grid()->model()->index(0, 0));
  const QRect second = ignore.grid()->visualRect(ignore.grid()->model()->index(1, 0));
  const QPoint origin = ignore.grid()->viewport()->mapTo(&ignore, QPoint(0, 0));
  ASSERT_EQ(first.size(), second.size());
  EXPECT_NE(ignore.grab(first.translated(origin)).toImage(),
            ignore.grab(second.translated(origin)).toImage());
  point.reject();
  ignore.reject();
}
