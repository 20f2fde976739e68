/*
 * Tests how the track editor ends an edit that was begun before the dialog was made. Cancel has to
 * bring the removed points back, and OK has to keep the changes or delete an activity whose line
 * is gone. The tests remove objects through the track commands, close the dialog and then check
 * the activity and the hub messages recorded by the fixture.
 */
#include <filesystem>

#include "velorit/ui/activity/dialogs/CActivityTrackEditDlg.h"
#include "velorit/ui/areamap/CMainAreaMapWnd.h"
#include "velorit/ui/activity/dialogs/webtests/DialogFixture.h"
#include "MapZoomModel.h"
#include "SavedWindowPlace.h"
#include "velorit/ui/commands/trackCmdObj.h"

namespace {

class TrackEditDlgTest : public DialogFixture {
 protected:
  TrackEditDlgTest() { answer = XMB::kIdYes; }
  // Undoes the section set by the saved place test, so that it does not carry over to the next
  // test.
  ~TrackEditDlgTest() override { SavedWindowPlace::SetProfileSection(nullptr); }

  // The activity with its edit begun, as the Map Editor command hands it to the editor.
  static CSportTrack* Begun(CSportTrack* track) {
    EXPECT_TRUE(track->BeginEdit());
    return track;
  }

  void Remove(vrkObj_C* object) {
    utList_C<vrkObj_C*> objects;
    objects.AddTail(object);
    MapZoomModel zoom;
    trackCmdObj_C::Instance().RemoveObject(zoom, objects, trackFile());
  }
};

TEST_F(TrackEditDlgTest, CancelRestoresTheActivityItBegan) {
  CSportTrack* ride = MakeActivity(u"Ride", 10);
  CSportTrack* other = MakeActivity(u"Other", 4);
  CActivityTrackEditDlg dlg(Begun(ride));
  // Selecting another activity changes the one shown, while the dialog must still hold on to the
  // one whose edit it ends.
  GetAppMsgHub().Broadcast(-1, kAppHubActivitySelected, other);
  EXPECT_EQ(dlg.ShownTrack(), other);
  EXPECT_EQ(dlg.EditedTrack(), ride);
  Remove(Points(ride->GetLine())[4]);
  ASSERT_EQ(Points(ride->GetLine()).size(), 9u);
  // Drops the messages of the removal, so the single change counted below comes from the cancel.
  sent.Clear();
  dlg.reject();
  ASSERT_NE(ride->GetLine(), nullptr);
  // All ten log times from 1000 to 1009 are back, including the one of the removed point at index
  // 4.
  EXPECT_EQ(LogTimes(ride->GetLine()), Times(1000, 1009));
  EXPECT_EQ(ride->GetPointCount(), 10);
  const auto changes = sent.Of(kAppHubSportDataChanged);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].sender, dlg.ListenerId());
  EXPECT_EQ(changes[0].object, ride->GetLine()) << "the edit it began ends, not the one shown";
}

TEST_F(TrackEditDlgTest, OkKeepsTheEdits) {
  CSportTrack* ride = MakeActivity(u"Ride", 10);
  CActivityTrackEditDlg dlg(Begun(ride));
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Map Editor"));
  Remove(Points(ride->GetLine())[4]);
  dlg.accept();
  EXPECT_EQ(Points(ride->GetLine()).size(), 9u);
  EXPECT_EQ(ride->GetPointCount(), 9);
  EXPECT_EQ(sent.Of(kAppHubSportDataChanged).back().kind, SportDataChange_S::kChanged);
}

TEST_F(TrackEditDlgTest, OkAfterTheLineWasRemovedDeletesTheActivity) {
  CSportTrack* ride = MakeActivity(u"Ride", 10);
  CActivityTrackEditDlg dlg(Begun(ride));
  // Removes the whole line instead of one point, which leaves the activity without a route when OK
  // is pressed.
  Remove(ride->GetLine());
  sent.Clear();
  dlg.accept();
  const auto changes = sent.Of(kAppHubSportDataChanged);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().kind, SportDataChange_S::kActivityRemoved);
  EXPECT_EQ(changes.back().activity, ride);
  EXPECT_FALSE(Listed(ride));
}

TEST_F(TrackEditDlgTest, TheSavedPlaceComesBack) {
  // Static, so the text behind the pointer handed over outlives the test body and is still there
  // when the destructor resets the section.
  static const std::u16string section = u"Software\\VeloritTests\\TrackEditPlaces";
  SavedWindowPlace::SetProfileSection(section.c_str());
  CSportTrack* ride = MakeActivity(u"Ride", 10);
  const QRect place(60, 70, 900, 600);
  {
    CActivityTrackEditDlg dlg(Begun(ride));
    dlg.setGeometry(place);
    dlg.show();
    QApplication::processEvents();
    // Closing stores the place and ends the first edit before the same activity is begun again
    // below.
    dlg.reject();
  }
  CActivityTrackEditDlg again(Begun(ride));
  again.show();
  QApplication::processEvents();
  // Compares the size alone, 900 by 600, and leaves the position unchecked.
  EXPECT_EQ(again.size(), place.size());
  again.reject();
}

}  // namespace
