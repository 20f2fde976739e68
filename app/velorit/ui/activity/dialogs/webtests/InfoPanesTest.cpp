/*
 * Tests the replay and markers panes with real web pages. Each test writes a page, waits until it
 * is loaded and reads cells back by script, comparing them with the placeholders. The page
 * counters start at 0 for each test, which the expected file names rely on. The markers pane gets
 * its values from a chart through the hub, the replay pane from a point handed to it.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/ui/activity/dialogs/webtests/DialogFixture.h"
#include "FileSizeLimit.h"

namespace {

namespace fs = std::filesystem;

// Both panes are sized and shown before a test body runs, so their pages are in visible windows.
class InfoPanesTest : public DialogFixture {
 protected:
  InfoPanesTest() {
    for (CInfoPaneWeb* pane : {static_cast<CInfoPaneWeb*>(&play), static_cast<CInfoPaneWeb*>(&markers)}) {
      pane->resize(300, 400);
      pane->show();
    }
  }
  static std::string FileOf(const QString& address) { return QUrl(address).fileName().toStdString(); }

  CTrackPlayPropWeb play;
  CMarkersInfoWeb markers;
};

TEST_F(InfoPanesTest, SixWritesUseTheFiveFilesInTurn) {
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) {
    play.WritePage();
    files.push_back(FileOf(play.LastPageAddress()));
  }
  // The numbers run from 0 to 4, so the sixth write takes file 0 again.
  EXPECT_EQ(files, (std::vector<std::string>{"TrackPlayPropTempFile0.htm", "TrackPlayPropTempFile1.htm",
                                             "TrackPlayPropTempFile2.htm", "TrackPlayPropTempFile3.htm",
                                             "TrackPlayPropTempFile4.htm", "TrackPlayPropTempFile0.htm"}));
  markers.Reset();
  EXPECT_EQ(FileOf(markers.LastPageAddress()), "MarkersInfoTempFile0.htm") << "each kind counts on its own";
  std::ifstream file(fs::path(db.GetWorkspaceFolder()) / "TrackPlayPropTempFile0.htm", std::ios::binary);
  char mark[2] = {};
  file.read(mark, 2);
  // FF FE is the byte order mark of little-endian UTF-16, the encoding the page file starts with.
  EXPECT_EQ(std::string(mark, 2), "\xFF\xFE");
}

// A page file that cannot be written (a full disk) or loaded (a file size limit, which the page
// engine's buffers count against) is no reason to keep the page shown before or to show a box: the
// new page is shown from memory, and its cells still take the updates.
TEST_F(InfoPanesTest, APageThatCannotBeWrittenOrLoadedIsShownFromMemory) {
  CSportTrack* ride = MakeActivity(u"Ride", 10);
  CSportTrack::PointInfo_S point;
  ASSERT_EQ(ride->GetPointCount(), 10);
  ASSERT_TRUE(ride->GetPointInfo(3, point));
  struct Case {
    const char* name;
    std::function<void()> block;
  };
  const fs::path workspace(db.GetWorkspaceFolder());
  std::optional<testsupport::FileSizeLimit> limit;
  // The first case's opening write takes file 0, so the next one wants file 1. A folder of that
  // name with another folder inside it stands in the way.
  const Case cases[] = {
      {"unwritable", [&] { fs::create_directories(workspace / "TrackPlayPropTempFile1.htm" / "taken"); }},
      {"size limit", [&] { limit.emplace(1'024'000); }},
  };
  for (const Case& c : cases) {
    play.WritePage();
    ASSERT_TRUE(waitFor([&] { return Loaded(play); })) << c.name;
    play.Update(&point);
    // The cell must hold a real value before the block; only then does the placeholder read later
    // prove that the new page replaced the old one.
    ASSERT_NE(Cell(play, "LatitudeData"), "--") << c.name;
    c.block();
    play.WritePage();
    // An empty file address tells that the page came from memory, so Loaded, which needs an
    // address, cannot be used here.
    EXPECT_TRUE(waitFor([&] { return play.LastPageAddress().isEmpty() && !play.IsLoading(); })) << c.name;
    EXPECT_EQ(Cell(play, "LatitudeData"), "--") << c.name << ": the new page";
    play.Update(&point);
    EXPECT_NE(Cell(play, "LatitudeData"), "--") << c.name;
    EXPECT_TRUE(messages.empty()) << c.name << ": " << (messages.empty() ? "" : messages.front());
    // Ends the size limit with its case; in the first case there is none to end.
    limit.reset();
  }
}

TEST_F(InfoPanesTest, UpdatesReachTheCellsOfTheShownPage) {
  CSportTrack* ride = MakeActivity(u"Ride", 10);
  play.WritePage();
  ASSERT_TRUE(waitFor([&] { return Loaded(play); }));
  // A loaded page shows placeholders until the first update reaches it.
  EXPECT_EQ(Cell(play, "PaceData"), "--:--");
  CSportTrack::PointInfo_S point;
  ASSERT_EQ(ride->GetPointCount(), 10);
  ASSERT_TRUE(ride->GetPointInfo(3, point));
  play.Update(&point);
  EXPECT_EQ(Cell(play, "Info"), "Info");
  EXPECT_NE(Cell(play, "LatitudeData"), "--");
  EXPECT_NE(Cell(play, "TimeOfDayData"), "--:--:--");
  play.Update(nullptr);
  EXPECT_EQ(Cell(play, "LatitudeData"), "--") << "no point: the placeholders again";
}

TEST_F(InfoPanesTest, TheMarkersPaneFollowsTheChartsMarks) {
  CSportTrack* ride = MakeActivity(u"Ride", 10);
  // The pane needs a loaded page before the chart reports, as an update only changes cells of the
  // page shown.
  markers.Reset();
  ASSERT_TRUE(waitFor([&] { return Loaded(markers); }));
  EXPECT_EQ(Cell(markers, "GradeData"), "-- %");
  CSportGraphWnd chart(0);
  chart.SetFollowSelection(false);
  chart.ShowMarks(true);
  chart.resize(600, 250);
  chart.SetData(ride->GetLine(), false);
  chart.grab();  // the rebuild puts the marks at both ends and reports them
  EXPECT_TRUE(markers.IsValid());
  EXPECT_NE(Cell(markers, "DistanceDataDiff"), "-- ");
  EXPECT_NE(Cell(markers, "TimeData1"), "--:--:--");
  EXPECT_EQ(Cell(markers, "Marker1"), "Marker 1");
  // Reset also clears the valid flag, so marks reported earlier no longer count.
  markers.Reset();
  EXPECT_FALSE(markers.IsValid());
}

}  // namespace
