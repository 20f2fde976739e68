/*
 * Checks the replay dialog by pressing play and ticking it by hand, so no test waits for a real
 * timer. A test gives the dialog an activity, moves the slider or calls OnPlay and OnTimer, then
 * compares the button text, the slider value and the way points that came over the application
 * hub. The slider runs to 1000 whatever the number of points, and a tick moves it by 6, so the
 * expected indexes follow from position times point count divided by 1000.
 */
#include <QComboBox>
#include <QPushButton>

#include "velorit/ui/activity/dialogs/CActivityTrackPlayDlg.h"
#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/ui/widgets/CTrackSlider.h"
#include "velorit/ui/activity/dialogs/webtests/DialogFixture.h"

namespace {

// The way points that the replay sent (310), in order.
class PointRecorder {
 public:
  PointRecorder() {
    // The callback captures nothing, so the recorder travels as the last argument and comes back
    // as self. The hub holds that address until the destructor unregisters it, so the recorder
    // must stay where it was built.
    m_id = GetAppMsgHub().Register(
        [](int32_t, int32_t code, utHubParam_C param, void* self) {
          // The code is tested before the payload is read, since other hub messages carry other
          // types.
          if (code == kAppHubTrackPointChanged && param)
            static_cast<PointRecorder*>(self)->points.push_back(
                param.Read(kAppHubTrackPointChanged)->waypoint);
          return 0;
        },
        this);
  }
  ~PointRecorder() { GetAppMsgHub().Unregister(m_id); }
  std::vector<vrkWayPoint_C*> points;

 private:
  int32_t m_id = 0;
};

class TrackPlayDlgTest : public DialogFixture {
 protected:
  int IndexOf(vrkWayPoint_C* point, CSportTrack* track) const {
    // A point that is not on the track's line gives the size of the list, one past the last valid
    // index, so it fails a comparison with a real index.
    const std::vector<vrkWayPoint_C*> all = Points(track->GetLine());
    return static_cast<int>(std::find(all.begin(), all.end(), point) - all.begin());
  }
  std::string Button() const { return dlg.PlayButton()->text().toStdString(); }

  CActivityTrackPlayDlg dlg;
  // Declared after dlg, so it starts listening once the dialog is built and is unregistered before
  // the dialog goes.
  PointRecorder recorder;
};

TEST_F(TrackPlayDlgTest, PlayAtTheEndGoesBackToZeroAndStopsOnTheFirstTick) {
  CSportTrack* ride = MakeActivity(u"Ride", 10);
  dlg.SetTrack(ride, true);
  EXPECT_EQ(Button(), "Play");
  dlg.Slider()->setValue(1000);
  dlg.OnPlay();
  EXPECT_TRUE(dlg.IsPlaying());
  EXPECT_EQ(Button(), "Stop");
  // The tick at 1000 finds no further position: it returns the slider to 0 and ends the replay, so
  // a second OnPlay is needed to go on.
  dlg.OnTimer();
  EXPECT_EQ(dlg.Slider()->value(), 0);
  EXPECT_FALSE(dlg.IsPlaying());
  EXPECT_EQ(Button(), "Play");
  dlg.OnPlay();
  dlg.OnTimer();
  EXPECT_EQ(dlg.Slider()->value(), 6) << "a new replay starts from the start";
}

TEST_F(TrackPlayDlgTest, SliderPositionsMapToPointIndexes) {
  CSportTrack* ride = MakeActivity(u"Ride", 10);
  dlg.SetTrack(ride, true);
  struct Case {
    // With 10 points the index is position * 10 / 1000 rounded down: 99 gives 0, 100 gives 1, 950
    // gives 9. Position 1000 would give 10, one past the end, and is held at 9.
    int position, index;
  } cases[] = {{0, 0}, {99, 0}, {100, 1}, {199, 1}, {950, 9}, {1000, 9}};
  for (const Case& c : cases) {
    recorder.points.clear();
    // A Qt slider signals only a changed value, so it is first put somewhere else; otherwise
    // position 0 might send no point. The check then takes the last point recorded.
    dlg.Slider()->setValue(c.position == 0 ? 1 : 0);
    dlg.Slider()->setValue(c.position);
    ASSERT_FALSE(recorder.points.empty()) << c.position;
    EXPECT_EQ(IndexOf(recorder.points.back(), ride), c.index) << c.position;
  }
}

TEST_F(TrackPlayDlgTest, OnALongTrackEachTickSkipsThirtyPoints) {
  CSportTrack* ride = MakeActivity(u"Long", 5000);
  dlg.SetTrack(ride, true);
  dlg.OnPlay();
  for (int i = 0; i < 3; ++i) dlg.OnTimer();
  ASSERT_EQ(recorder.points.size(), 3u);
  // A step of 6 in 1000 on 5000 points is 6 * 5000 / 1000 = 30 points.
  EXPECT_EQ(IndexOf(recorder.points[0], ride), 30);
  EXPECT_EQ(IndexOf(recorder.points[1], ride), 60);
  EXPECT_EQ(IndexOf(recorder.points[2], ride), 90);
}

TEST_F(TrackPlayDlgTest, ANewSelectionKeepsTheTimerAndThePosition) {
  CSportTrack* first = MakeActivity(u"First", 10);
  CSportTrack* second = MakeActivity(u"Second", 20);
  dlg.SetTrack(first, true);
  dlg.OnPlay();
  dlg.OnTimer();
  GetAppMsgHub().Broadcast(-1, kAppHubActivitySelected, second);
  EXPECT_EQ(dlg.GetTrack(), second);
  EXPECT_TRUE(dlg.IsPlaying());
  EXPECT_EQ(dlg.Slider()->value(), 6);
  // Points sent up to the selection are dropped, so the one left comes from the next tick.
  recorder.points.clear();
  dlg.OnTimer();
  ASSERT_EQ(recorder.points.size(), 1u);
  // The slider goes from 6 to 12, and 12 * 20 / 1000 rounds down to 0. A point still taken from
  // the first activity would give 20 here.
  EXPECT_EQ(IndexOf(recorder.points[0], second), 12 * 20 / 1000) << "the new activity goes on from there";
}

TEST_F(TrackPlayDlgTest, TheEarthViewDisablesPlayAndSliderWhileAnActivityIsSet) {
  dlg.SetTrack(MakeActivity(u"Ride", 10), true);
  struct Case {
    bool earth, enabled;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    dlg.SetEarthViewActive(c.earth);
    EXPECT_EQ(dlg.PlayButton()->isEnabled(), c.enabled);
    EXPECT_EQ(dlg.Slider()->isEnabled(), c.enabled);
  }
  // The earth view is off again by now, so the missing activity alone disables the button.
  dlg.SetTrack(nullptr, true);
  EXPECT_FALSE(dlg.PlayButton()->isEnabled()) << "no activity";
}

TEST_F(TrackPlayDlgTest, ALanguageChangeDuringAReplayKeepsStopAndTheSeries) {
  dlg.SetTrack(MakeActivity(u"Ride", 10), true);
  dlg.SeriesList()->setCurrentIndex(3);
  dlg.OnPlay();
  GetAppMsgHub().Broadcast(-1, kAppHubLanguageChanged, uint16_t{0});
  EXPECT_EQ(Button(), "Stop");
  EXPECT_EQ(dlg.SeriesList()->currentIndex(), 3);
  EXPECT_EQ(dlg.SeriesList()->count(), 7);
  EXPECT_EQ(dlg.SeriesList()->itemText(6).toStdString(), "SRTM Elevation");
}

TEST_F(TrackPlayDlgTest, APointMovesTheChartCursorAndFillsThePane) {
  CSportTrack* ride = MakeActivity(u"Ride", 10);
  dlg.resize(1280, 800);
  dlg.show();
  dlg.SetTrack(ride, true);
  // The pane loads in its own time, so the test waits for it before moving the slider and reading
  // cells.
  ASSERT_TRUE(waitFor([&] { return Loaded(*dlg.PropertiesPane()); }));
  dlg.Slider()->setValue(500);
  CSportTrack::PointInfo_S expected;
  // Slider position 500 on 10 points is index 500 * 10 / 1000 = 5.
  ASSERT_TRUE(ride->GetPointInfo(5, expected));
  EXPECT_TRUE(dlg.Chart()->IsCursorShown());
  // The cursor time is the elapsed time divided by 10000: 50000000 becomes 5000.
  EXPECT_EQ(dlg.Chart()->GetCursorTime(), expected.elapsed / 10000);
  EXPECT_NE(Cell(*dlg.PropertiesPane(), "TimePeriodData"), "--:--:--");
  EXPECT_NE(Cell(*dlg.PropertiesPane(), "SpeedData"), "-- ") << "the point's speed replaced the placeholder";
  EXPECT_EQ(Cell(*dlg.PropertiesPane(), "Speed"), "Speed");
}

}  // namespace
