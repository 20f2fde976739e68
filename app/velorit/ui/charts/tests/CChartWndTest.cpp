/*
 * Checks the bar chart over stored tracks: the figures of a period, the growth of the bars, the
 * hovered bar and the answer to hub messages. The fixture stores 10 km on 5 March and 20 km on 7
 * March 2012 and reopens the data before the chart reads it. A grab() runs a paint, and a paint is
 * also one step of the growth. Tests that count paints therefore grow the bars fully and let
 * pending repaints run out first.
 */
#include "velorit/ui/charts/CChartWnd.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "velorit/ui/charts/tests/ChartsFixture.h"
#include "velorit/VeloritHubCodes.h"
#include "utUtf8Text.h"

namespace {

// The chart, counting its paints.
class CountingChart : public CChartWnd {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    CChartWnd::paintEvent(event);
  }
};

// The margin of 50 accepts lighter and darker greens but keeps out white and greys, whose channels
// are close together.
bool IsGreen(QRgb c) { return qGreen(c) > qRed(c) + 50 && qGreen(c) > qBlue(c) + 50; }

// 640 x 270 gives a plot (50, 50)-(590, 250) with bands of 20; ten days give slots of 54 pixels.
class CChartWndTest : public ChartsFixture {
 protected:
  CChartWndTest() {
    StoreTrack(u"Fifth", CSportDate(2012, 3, 5), 10);
    StoreTrack(u"Seventh", CSportDate(2012, 3, 7), 20);
    EXPECT_EQ(SaveAndReopen(), 0);
    chart.resize(640, 270);
  }
  void ShowTenDays() { chart.SetPeriod(CSportDateSpan({2012, 3, 1}, {2012, 3, 10}), kStatByDay, kShowDistance, 9); }
  // Paints until the growth is over.
  void GrowFully() {
    for (int frame = 0; frame < 10; ++frame) chart.grab();
  }
  // Sends the move straight to the chart with no button down, so no real mouse is needed; y 150 is
  // halfway down the plot.
  void MoveTo(int x) {
    QMouseEvent event(QEvent::MouseMove, QPointF(x, 150), chart.mapToGlobal(QPointF(x, 150)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
  }
  // Lets pending repaints run; the number of paints they made.
  int SettlePaints() {
    const int before = chart.paints;
    // The condition is never met, so waitFor keeps running events for its full time.
    waitFor([] { return false; }, 60);
    return chart.paints - before;
  }
  // The day must have a track, as on 5 or 7 March; on an empty day front() would have nothing to
  // return.
  CSportTrack* TrackOf(int day) {
    const StatPeriods_S periods = CollectStatPeriods(user, CSportDateSpan({2012, 3, day}, {2012, 3, day}), kStatByDay, 9);
    return periods.tracks.front().front();
  }

  CountingChart chart;
};

TEST_F(CChartWndTest, ValuesAverageStepAndTitleOfThePeriod) {
  ShowTenDays();
  EXPECT_EQ(chart.GetValues(), (std::vector<double>{0, 0, 0, 0, 10, 0, 20, 0, 0, 0}));
  EXPECT_EQ(chart.GetMaximum(), 20);
  EXPECT_EQ(chart.GetAverage(), 15) << "the mean of the bars above 0";
  // The plot has ten bands, so a step of 2 takes the scale exactly to the maximum of 20.
  EXPECT_EQ(chart.GetStep(), 2);
  EXPECT_EQ(utToUtf8(chart.GetTitle().GetStr()), "km");
  EXPECT_EQ(utToUtf8(chart.FormatValue(15).GetStr()), "15.0 km");
  EXPECT_EQ(utToUtf8(chart.GetPeriodLabel(4, true).GetStr()), "5");
  EXPECT_EQ(utToUtf8(chart.GetPeriodLabel(4, false).GetStr()), "2012/03/05");

  chart.SetPeriod(CSportDateSpan({2012, 3, 1}, {2012, 3, 31}), kStatByActivity, kShowActivityCount, 9);
  // By activity, each track has a bar of its own, and each bar counts one.
  EXPECT_EQ(chart.GetValues(), (std::vector<double>{1, 1}));
  EXPECT_EQ(utToUtf8(chart.GetPeriodLabel(1, false).GetStr()), "Seventh 03/07");

  chart.SetPeriod(CSportDateSpan({2012, 3, 31}, {2012, 3, 1}), kStatByDay, kShowDistance, 9);
  EXPECT_EQ(chart.GetBarCount(), 2) << "an inverted span leaves the chart as it was";

  chart.SetPeriod(CSportDateSpan({2012, 11, 15}, {2013, 2, 10}), kStatByMonth, kShowDistance, 9);
  // The span touches November to February; the months it covers in part get a bar too.
  ASSERT_EQ(chart.GetBarCount(), 4);
  EXPECT_EQ(utToUtf8(chart.GetPeriodLabel(0, true).GetStr()), "Nov") << "the axis names the month alone";
  EXPECT_EQ(utToUtf8(chart.GetPeriodLabel(2, true).GetStr()), "Jan");
  EXPECT_EQ(utToUtf8(chart.GetPeriodLabel(2, false).GetStr()), "2013 Jan");
}

TEST_F(CChartWndTest, BarsGrowInTenFramesFromTheirPicture) {
  ShowTenDays();
  // Bar 6 (20 km on a step of 2) is 200 pixels tall when grown, from x 375 to 428.
  const QImage first = chart.grab().toImage();
  EXPECT_TRUE(IsGreen(At(first, 401, 240))) << "a tenth of the bar after the first frame";
  EXPECT_FALSE(IsGreen(At(first, 401, 200)));
  // Frames two to nine; the grab after the loop is the tenth.
  for (int frame = 1; frame < 9; ++frame) chart.grab();
  const QImage grown = chart.grab().toImage();
  EXPECT_TRUE(IsGreen(At(grown, 401, 60)));
  EXPECT_FALSE(IsGreen(At(grown, 401, 45))) << "above the bar";
  EXPECT_TRUE(IsGreen(At(grown, 293, 200))) << "bar 4 (10 km) reaches 150";
  EXPECT_FALSE(IsGreen(At(grown, 293, 140)));
  EXPECT_FALSE(IsGreen(At(grown, 347, 240))) << "no bar on an empty day";
}

TEST_F(CChartWndTest, MovingToAnotherBarRepaintsOnceAndWithinABarNever) {
  ShowTenDays();
  chart.show();
  ASSERT_TRUE(waitFor([this] { return chart.paints > 0; }));
  // Repaints of the growth would otherwise be counted as repaints by the mouse.
  GrowFully();
  SettlePaints();
  // x 222 is 172 pixels into a plot of 540, and 172 * 10 / 540 gives slot 3.
  MoveTo(50 + 3 * 54 + 10);
  EXPECT_EQ(chart.GetHoveredBar(), 3);
  EXPECT_EQ(SettlePaints(), 1);
  MoveTo(50 + 4 * 54 + 10);
  EXPECT_EQ(chart.GetHoveredBar(), 4);
  EXPECT_EQ(SettlePaints(), 1);
  // x 306 is still inside slot 4, which runs from 266 to 320.
  MoveTo(50 + 4 * 54 + 40);
  EXPECT_EQ(chart.GetHoveredBar(), 4);
  EXPECT_EQ(SettlePaints(), 0);
  MoveTo(20);
  EXPECT_EQ(chart.GetHoveredBar(), -1) << "left of the plot";
}

TEST_F(CChartWndTest, SportDataAndUnitChangesRecomputeAndRepaint) {
  ShowTenDays();
  chart.show();
  ASSERT_TRUE(waitFor([this] { return chart.paints > 0; }));
  GrowFully();
  SettlePaints();
  // Writes the new distance into the track's record; the message sent after it is what the chart
  // has to answer.
  SportRecordAttrs_C(GetTrackFieldDef, TrackOf(5)->GetIndexLine()).SetDouble(u"FieldTotalDistance", 50);
  SportDataChange_S change;
  GetAppMsgHub().Send(-1, kAppHubSportDataChanged, change);
  EXPECT_EQ(chart.GetValues()[4], 50);
  // Ten bands have to reach 50, so the step grows from 2 to 5.
  EXPECT_EQ(chart.GetStep(), 5);
  EXPECT_GE(SettlePaints(), 1) << "the new values are shown at once";

  duUnits_C::Instance().SetDistanceSystem(1);
  int32_t miles = 1;
  GetAppMsgHub().Send(-1, kAppHubDistanceUnitChanged, miles);
  EXPECT_EQ(chart.GetValues()[4], duUnits_C::Instance().KmToDisplay(50));
  // 50 km are about 31.1 miles; the limit shows that the value was really converted and not left
  // in km.
  EXPECT_LT(chart.GetValues()[4], 32);
  EXPECT_EQ(utToUtf8(chart.GetTitle().GetStr()), "mi");
  EXPECT_GE(SettlePaints(), 1);
}

}  // namespace
