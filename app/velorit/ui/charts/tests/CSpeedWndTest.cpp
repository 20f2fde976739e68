/*
 * Sends the gauge track points over the app hub and checks its getters and the pixels it paints.
 * The needle goes clockwise from 220 degrees at 0 through 90 to 320 at the maximum, a sweep of 260
 * degrees, with angles counted counter-clockwise from the right. A point of a track also chooses
 * the dial by that track's top speed, so the fixture writes a track file and indexes it. The last
 * test takes a dial's picture away and closes the box that reports it.
 */
#include "velorit/ui/charts/CSpeedWnd.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "velorit/CSportPointInfo.h"
#include "velorit/ui/charts/tests/ChartsFixture.h"
#include "SportTestPoints.h"
#include "velorit/tests/SportTrackFiles.h"
#include "velorit/VeloritHubCodes.h"
#include "XMessageBox.h"
#include "CXDialogTemplate.h"

namespace {

namespace fs = std::filesystem;

bool IsNeedleRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 40 && qBlue(c) < 40; }

// A 240 x 240 gauge (centre 120, 120) and a track of ten points at 30 km/h.
class CSpeedWndTest : public ChartsFixture {
 protected:
  CSpeedWndTest() {
    // The file has to be there under the name that the indexed track is given below.
    EXPECT_TRUE(sporttest::MakeTrackFile(tempPath() / "ws" / "db.v5" / "TrackFile_S", u"line",
                                         sporttest::TrackBuilder().Ride(10, 30).points));
    track = sporttest::MakeIndexedTrack(u"Replay", "TrackFile_S");
    gauge.resize(240, 240);
  }
  // Releases the track ahead of the gauge; by member order the gauge would go first.
  ~CSpeedWndTest() override { track.reset(); }

  // The replay's message of a point: its record through a pointer variable.
  static void SendPoint(const CSportPointInfo& info) {
    const CSportPointInfo* record = &info;
    GetAppMsgHub().Send(-1, kAppHubTrackPointChanged, record);
  }
  static void SendSpeed(double kmh) {
    CSportPointInfo info;
    info.speed = kmh;
    SendPoint(info);
  }
  // A point of the track after its maximum speed was set.
  void SendTrackPoint(double maxSpeed) {
    // The top speed is set in the track's index line, while the points keep their 30 km/h.
    SportRecordAttrs_C(GetTrackFieldDef, track->GetIndexLine()).SetDouble(u"FieldMaxSpeed", maxSpeed);
    // A failed ASSERT leaves this helper but does not stop the test that called it.
    ASSERT_GT(track->GetPointCount(), 0);
    CSportPointInfo info;
    ASSERT_TRUE(track->GetPointInfo(3, info));
    SendPoint(info);
  }
  // Whether the needle covers the point at radius 60 in the direction.
  bool NeedleAt(double degrees) {
    const QImage image = gauge.grab().toImage();
    const double radians = degrees * 3.141592653589793 / 180.0;
    // The sine is subtracted because y grows downwards in an image: 90 degrees gives the point
    // (120, 60).
    return IsNeedleRed(At(image, static_cast<int>(120 + std::cos(radians) * 60), static_cast<int>(120 - std::sin(radians) * 60)));
  }

  std::unique_ptr<CSportTrack> track;
  CSpeedWnd gauge;
};

TEST_F(CSpeedWndTest, NeedlePointsByTheSpeed) {
  struct Case {
    const char* name;
    double kmh;
    double degrees;
  };
  // Half of 65 km/h is half the sweep, 130 degrees, and 220 - 130 = 90.
  const Case cases[] = {
      {"0 points lower left", 0, 220},
      {"half the scale straight up", 32.5, 90},
      {"the maximum lower right", 65, 320},
      {"beyond the maximum as well", 90, 320},
  };
  for (const Case& c : cases) {
    SendSpeed(c.kmh);
    EXPECT_EQ(gauge.GetSpeed(), c.kmh) << c.name;
    EXPECT_TRUE(NeedleAt(c.degrees)) << c.name;
    // The last two cases share a direction, so only directions more than 20 degrees away must be
    // free of the needle.
    for (const Case& other : cases)
      if (std::abs(other.degrees - c.degrees) > 20) EXPECT_FALSE(NeedleAt(other.degrees)) << c.name << " not " << other.name;
  }
}

TEST_F(CSpeedWndTest, TheTracksTopSpeedChoosesTheDial) {
  // 65 itself still fits the small dial; the smallest step above it takes the large one.
  SendTrackPoint(65);
  EXPECT_EQ(gauge.GetScaleMaximum(), 65);
  EXPECT_EQ(gauge.GetSpeed(), 30);
  SendTrackPoint(65.1);
  EXPECT_EQ(gauge.GetScaleMaximum(), 130);
  // 30 of 130 lies at 220 - 60 degrees.
  EXPECT_TRUE(NeedleAt(160));
  // A point outside the track changes only the speed.
  SendSpeed(12.5);
  EXPECT_EQ(gauge.GetScaleMaximum(), 130);
  // The large dial's picture is drawn: its dark face around the centre.
  const QImage image = gauge.grab().toImage();
  EXPECT_LT(qGray(At(image, 120, 40)), 100);
}

TEST_F(CSpeedWndTest, NumberAndUnitInTheDisplaySystem) {
  SendSpeed(12.5);
  struct Case {
    int32_t system;
    const char* number;
    const char* unit;
  };
  // 12.5 km/h are 12.5 * 0.6214 = 7.77 miles per hour and 12.5 / 1.852 = 6.75 knots.
  const Case cases[] = {{0, "12.50", "km/h"}, {1, "7.77", "MPH"}, {2, "6.75", "knot"}};
  for (const Case& c : cases) {
    duUnits_C::Instance().SetDistanceSystem(c.system);
    // No point is sent again after the change of system, so the texts must be converted when they
    // are asked for.
    EXPECT_EQ(gauge.SpeedText().toStdString(), c.number) << c.system;
    EXPECT_EQ(gauge.UnitText().toStdString(), c.unit) << c.system;
  }
}

TEST_F(CSpeedWndTest, AMissingDialIsReportedOnceInABox) {
  // The file has to go before a gauge loads it, hence a new gauge further down instead of the
  // fixture's.
  fs::remove(tempPath() / "bitmap" / "speedo140.png");
  QStringList boxes;
  QTimer watch;
  // The box is modal and runs its own event loop. The timer fires inside that loop, notes the text
  // and presses OK, without which the test would hang.
  QObject::connect(&watch, &QTimer::timeout, [&boxes] {
    auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
    if (!box) return;
    for (QLabel* label : box->findChildren<QLabel*>())
      if (label->text().contains(QStringLiteral("Fail to load"))) boxes << label->text();
    box->Button(XMB::kIdOk)->click();
  });
  watch.start(10);
  CSpeedWnd fresh;
  fresh.resize(240, 240);
  fresh.grab();
  ASSERT_TRUE(waitFor([&boxes] { return !boxes.isEmpty(); }));
  fresh.grab();
  // Gives a second box the chance to open before the count is read.
  QApplication::processEvents();
  ASSERT_EQ(boxes.size(), 1) << "a second paint reports nothing";
  EXPECT_TRUE(boxes.front().startsWith(QStringLiteral("Fail to load "))) << boxes.front().toStdString();
  EXPECT_TRUE(boxes.front().endsWith(QStringLiteral("bitmap/speedo140.png"))) << boxes.front().toStdString();
  EXPECT_FALSE(fresh.grab().isNull()) << "painting goes on without the dial";
}

}  // namespace
