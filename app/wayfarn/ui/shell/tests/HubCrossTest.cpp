/*
 * Drives real windows that send hub codes and checks that separate windows listening to those
 * codes end up holding the item sent. Small factory methods describe senders and listeners as
 * named lambdas, and the fixture's Cross() runs the pairs: it resets the listeners to another
 * item, confirms that, sends, then compares. Where a code carries a value and no record, such as a
 * distance unit or a time zone, the listener is judged by the text it shows, matched against texts
 * worked out beforehand. Splits, merges, removals, changed file lists and a new trip do not fit
 * that pattern, so those tests do the steps by hand. The windows exist before the trip does, so
 * SetUp() has to show them, build the trip and then refresh them, in that order.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>
#include <vector>

#include "wayfarn/ui/shell/CMainFrame.h"
#include "wayfarn/ui/photos/CMediaGridListWnd.h"
#include "wayfarn/ui/photos/CMediaListDlg.h"
#include "wayfarn/ui/shell/COptionsDlg.h"
#include "wayfarn/ui/photos/CMediaPropDlg.h"
#include "wayfarn/ui/photos/CPhotoPropDlg.h"
#include "wayfarn/ui/destinations/CTrackPropGridWnd.h"
#include "wayfarn/ui/shell/tests/HubTripFixture.h"
#include "LangText.h"
#include "wayfarn/PhotoGridCells.h"
#include "wayfarn/TrackPieces.h"
#include "duUnits.h"
#include "wayfarn/commands/photoCmdObj.h"
#include "wayfarn/commands/trackCmdObj.h"
#include "vrkPOIOps.h"

namespace {

// A value a code carries (a distance unit, a time zone) and the texts the windows show for it.
struct Shown {
  // For a unit this is the distance system and also the index in the options' combo box; for a
  // zone it is the display bias in minutes.
  int32_t value;
  // The key the frame's time zone box is searched by; units leave it empty.
  QString zone;
  // Each test fixes what an index means. Units: 0 is the track list's distance, 1 the chart's
  // unit. Zones: 0 is a photo's time, 1 a media item's time, 2 the track's start.
  std::vector<QString> texts;
};

// The item whose text of that index is the text, or null.
const void* ItemShowing(const std::vector<Shown*>& items, size_t index, const QString& text) {
  // The first exact match wins, so the items' texts at one index must differ. If two were equal,
  // the later item could not be told from the earlier one and its check in Cross() would fail.
  for (const Shown* item : items)
    if (item->texts[index] == text) return item;
  // Null equals no item of a test, so an unexpected text fails the comparison in Cross() and is
  // not taken for a neighbouring value.
  return nullptr;
}

// The text of a row of the Track List's properties, empty before it has one.
QString PropertyText(const CTrackListDlg& list, int row) {
  // QTableWidget returns null for a cell that was never filled, hence the test before reading the
  // text.
  const QTableWidgetItem* item = list.Properties()->item(row, 0);
  return item ? item->text() : QString();
}

// Every real sender and listener of the codes that carry a record, each an instance of its own,
// over the fixture's trip.
class HubCrossTest : public HubTripFixture {
 protected:
  // Shows the windows first, so that they are already there when the fixture builds the trip and
  // sends its trip change at the end. The later tests click at pixel positions, which needs
  // windows with a size and a layout.
  void SetUp() override {
    for (CPhotoPageWnd* page : Pages()) {
      // Answers a page's question at once, so that a test does not stop at a prompt.
      page->SetAsk([](const utWString_C&, uint32_t) { return XMB::kIdOk; });
      page->resize(900, 500);
      page->show();
    }
    for (QWidget* window : std::initializer_list<QWidget*>{&map_, &senderMap_, &trackSender_, &trackListener_,
                                                           &chartSender_, &chartListener_}) {
      window->resize(700, 450);
      window->show();
    }
    HubTripFixture::SetUp();
    // A failed ASSERT in the fixture's SetUp() returns from that function only. Without this check
    // the refreshes below would run on a half-built trip.
    if (HasFatalFailure()) return;
    // Brings the pages up to the finished trip, whose photos were bound again late in the
    // fixture's setup, before a test looks for rows to click.
    for (CPhotoPageWnd* page : Pages()) page->Refresh(true);
    for (CTrackListDlg* list : {&trackSender_, &trackListener_}) list->Refresh(true);
  }

  // The senders and the listeners together, for the steps in SetUp() that treat them alike.
  std::vector<CPhotoPageWnd*> Pages() {
    return {&photoListSender_, &mixedSender_, &viewSender_, &mediaSender_, &photoListListener_, &mixedListener_,
            &viewListener_, &mediaListener_};
  }

  // The first three act on windows of this fixture. The slide show opens a dialog of its own and
  // plays "Years" from the start, so it may pass earlier photos; it stops once the wanted one is
  // the last picked, and that is the one the listeners must hold.
  std::vector<HubSender> PhotoSenders() {
    return {
        {"CPhotoGridListWnd",
         [this](void* item) { ClickRowOf(photoListSender_.Grid(), photoListSender_.Grid()->Model(), item); }},
        {"CPhotoMediaGridListWnd",
         [this](void* item) { ClickRowOf(mixedSender_.MediaGrid(), mixedSender_.MediaGrid()->Model(), item); }},
        {"CPhotoMgrDlg", [this](void* item) { StepViewTo(viewSender_, item); }},
        {"CTrackListDlg", [this](void* item) { PlaySlideShowTo(item); }},
    };
  }
  // The map selects placemarks, not photos. AsPhotos() translates both ways, so that Cross() can
  // compare photo pointers for the map too.
  std::vector<HubListener> PhotoListeners() {
    return {PhotoViewShows(viewListener_), PhotoListShows(photoListListener_), PhotoMediaListShows(mixedListener_),
            AsPhotos(AreaMapSelects(map_))};
  }
  std::vector<HubSender> MediaSenders() {
    return {
        {"CMediaGridListWnd", [this](void* item) { ClickRowOf(mediaSender_.Grid(), mediaSender_.Grid()->Model(), item); }},
        {"CPhotoMediaGridListWnd",
         [this](void* item) { ClickRowOf(mixedSender_.MediaGrid(), mixedSender_.MediaGrid()->Model(), item); }},
    };
  }
  // The mixed list holds photos and media in one grid, so ShowItem() is given a flag beside the
  // pointer: false here for a clip, true in the fixture's listener for photos.
  std::vector<HubListener> MediaListeners() {
    return {
        {"CMediaListDlg", [this]() -> const void* { return mediaListener_.Grid()->GetFocusedMedia(); },
         [this](void* other) { mediaListener_.ShowMedia(static_cast<CMediaFile*>(other), true); }},
        {"CPhotoMediaListDlg", [this]() -> const void* { return mixedListener_.MediaGrid()->GetFocusedItem().object; },
         [this](void* other) { mixedListener_.ShowItem({other, false}, true); }},
    };
  }

  // The photo pages show a selected placemark's photo; the area map selects it.
  std::vector<HubListener> PlacemarkListeners() {
    // The items crossed here are placemarks, so it is the photo pages that need translating and
    // the map that is used as it is, the reverse of PhotoListeners().
    return {AsPlacemarks(PhotoViewShows(viewListener_)), AsPlacemarks(PhotoListShows(photoListListener_)),
            AsPlacemarks(PhotoMediaListShows(mixedListener_)), AreaMapSelects(map_)};
  }

  // These are crossed with "Years" and "Lakes" only, so each track is the one the listeners are
  // reset to before the other is sent.
  std::vector<HubSender> TrackSenders() {
    return {
        {"CTrackObjGridListWnd", [this](void* item) { ClickTrackRow(trackSender_, item); }},
        {"CMainAreaMapWnd", [this](void* item) { ClickTrackOnMap(senderMap_, item); }},
        {"CMireloGraphWnd", [this](void* item) { ChooseChartTrack(chartSender_, item); }},
    };
  }
  std::vector<HubListener> TrackListeners() {
    return {TrackListFocuses(trackListener_), AreaMapSelects(map_), ChartShows(chartListener_)};
  }

  // The track list's slider and the chart move over the track "Years".
  std::vector<HubSender> PointSenders() {
    // Loading "Years" into both senders is a side effect of this call. The slider needs the track
    // to find a point's position, and the chart to find the pixel it draws the point at.
    trackSender_.SelectTrack(years_);
    chartSender_.Chart()->SetData(years_, true);
    return {
        {"CTrackSlider", [this](void* item) { DragSliderTo(trackSender_, item); }},
        {"CMireloGraphWnd", [this](void* item) { ClickOnChart(*chartSender_.Chart(), item); }},
    };
  }

  // The texts the track list and the chart show for a distance unit.
  Shown Unit(int32_t system) const {
    // The units object is shared by the whole program and is left at the system given here. After
    // Unit(0), Unit(1), Unit(2) it stands at 2; Cross() chooses a unit itself before each send, so
    // that does not matter.
    duUnits_C& units = duUnits_C::Instance();
    units.SetDistanceSystem(system);
    utWString_C number, unit;
    units.FormatDistance(TrackPieces::Length(years_), number, unit, false);
    // Index 0 joins number and unit with a space, as the property row does; index 1 is the unit
    // alone, which is what the chart is asked for.
    return {system, {}, {LangQString(number) + u' ' + LangQString(unit), QString::fromStdU16String(unit.GetStr())}};
  }

  CPhotoListDlg photoListSender_;
  CPhotoMediaListDlg mixedSender_;
  CPhotoMgrDlg viewSender_;
  CMediaListDlg mediaSender_;
  CPhotoListDlg photoListListener_;
  CPhotoMediaListDlg mixedListener_;
  CPhotoMgrDlg viewListener_;
  CMediaListDlg mediaListener_;
  CMainAreaMapWnd map_;
  CMainAreaMapWnd senderMap_;
  CTrackListDlg trackSender_;
  CTrackListDlg trackListener_;
  CSpeedAltitudeViewDlg chartSender_;
  CSpeedAltitudeViewDlg chartListener_;
};

// Four senders, three photos and four listeners make 48 checks. For photo 0 the listeners are
// first reset to photo 1, for photo 2 to photo 0.
TEST_F(HubCrossTest, APickedPhotoReachesEveryListenerAsSent) {
  Cross("photo picked", photos_, PhotoSenders(), PhotoListeners());
}

TEST_F(HubCrossTest, APickedMediaItemReachesEveryListenerAsSent) {
  Cross("media picked", media_, MediaSenders(), MediaListeners());
}

TEST_F(HubCrossTest, APlacemarkClickedOnTheAreaMapReachesEveryListener) {
  const std::vector<HubSender> senders = {
      {"CMainAreaMapWnd", [this](void* item) {
         // The click goes to senderMap_, while the listener is map_, so the selection has to
         // travel from one map to the other.
         ClickOnMap(senderMap_, vrkPOI::GetCoordinate(static_cast<vrkPOI_C*>(item)));
       }}};
  Cross("placemark selected", placemarks_, senders, PlacemarkListeners());
}

// The clips' placemark clicked on the area map shows its clip in the media list.
TEST_F(HubCrossTest, AClipsPlacemarkClickedOnTheAreaMapShowsTheClipInTheMediaList) {
  vrkPOI_C* placemark = media_[0]->GetBoundPOI();
  ASSERT_NE(placemark, nullptr);
  // The second clip is a copy of the first, so both may belong to one placemark. The test asks
  // which clip the placemark stands for and does not assume it.
  const CMediaFile* shown = GetObjectMediaFile(placemark);
  ASSERT_NE(shown, nullptr);
  // Starts from the other clip, since the check at the end would prove nothing if the right one
  // were focused already.
  mediaListener_.ShowMedia(shown == media_[0] ? media_[1] : media_[0], true);
  ASSERT_NE(mediaListener_.Grid()->GetFocusedMedia(), shown);
  ClickOnMap(senderMap_, vrkPOI::GetCoordinate(placemark));
  EXPECT_EQ(mediaListener_.Grid()->GetFocusedMedia(), shown);
}

TEST_F(HubCrossTest, ASelectedTrackReachesEveryListener) { Cross("track selected", tracks_, TrackSenders(), TrackListeners()); }

// A split or a merge through the track commands selects the new track in every view, which
// showed "Lakes" before.
TEST_F(HubCrossTest, ASplitOrMergedTrackIsSelectedInEveryView) {
  // The tracks of the trip but "Lakes" and "Film".
  auto others = [this] {
    // Builds the list afresh on each call, so it shows the tracks as they are after the latest
    // command.
    utList_C<vrkLine_C*> lines, kept;
    workspace().GetActiveProject()->GetLines(lines, nullptr, true);
    for (utListNode_S* pos = lines.GetHeadPosition(); pos;)
      if (vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos); line != lakes_ && line != film_) kept.AddTail(line);
    return kept;
  };
  struct Case {
    const char* sender;
    std::function<const vrkLine_C*()> run;  // the new track
  };
  const Case cases[] = {
      {"SplitTrack",
       [&]() -> const vrkLine_C* {
         // Splits at the middle one of the three points, so that there is track on both sides.
         if (trackCmdObj_C::Instance().SplitTrack(points_[1])->status != 1) return nullptr;
         utList_C<vrkLine_C*> pieces = others();
         const vrkLine_C* second = nullptr;
         for (utListNode_S* pos = pieces.GetHeadPosition(); pos;)
           if (vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos); line != years_) second = line;
         // Expects "Years" to live on as one piece beside exactly one new track. Any other count
         // gives null, which stops the test.
         return pieces.GetCount() == 2 ? second : nullptr;
       }},
      {"MergeTrack",
       [&]() -> const vrkLine_C* {
         // Merges the two pieces the split left, so this case depends on running after the first.
         utList_C<vrkLine_C*> pieces = others();
         return trackCmdObj_C::Instance().MergeTrack(pieces)->status == 1 && others().GetCount() == 1 ? others().GetHead()
                                                                                                      : nullptr;
       }},
  };
  for (const Case& c : cases) {
    // "Lakes" is left out by others(), so it can't be the new track, and a listener that holds the
    // new one must have moved.
    for (const HubListener& listener : TrackListeners()) listener.reset(lakes_);
    const vrkLine_C* made = c.run();
    // Must come before the comparison: a listener that selects nothing would equal a null result.
    ASSERT_NE(made, nullptr) << c.sender;
    for (const HubListener& listener : TrackListeners()) EXPECT_EQ(listener.holds(), made) << c.sender << " to " << listener.name;
  }
}

// Remove in the Track List sends "no track" before the track goes: no listener holds it after.
TEST_F(HubCrossTest, ATrackRemovedInTheTrackListIsSelectedNowhere) {
  // Agrees to the removal in place of the user.
  trackSender_.SetConfirm([](const QString&) { return true; });
  for (vrkLine_C* track : {lakes_, years_}) {
    const char* name = track == lakes_ ? "Lakes" : "Years";
    trackSender_.SelectTrack(track);
    for (const HubListener& listener : TrackListeners()) listener.reset(track);
    // Makes sure that the null expected after the removal is a change and not how the listener
    // began.
    for (const HubListener& listener : TrackListeners()) ASSERT_EQ(listener.holds(), track) << name << ": " << listener.name;
    trackSender_.RemoveButton()->click();
    // From here the track pointer must not be followed; the checks only ask for null.
    ASSERT_EQ(trackSender_.Grid()->GetFocusedTrack(), nullptr) << name << " removed";
    for (const HubListener& listener : TrackListeners())
      EXPECT_EQ(listener.holds(), nullptr) << name << " removed, to " << listener.name;
  }
}

TEST_F(HubCrossTest, ATrackPointReachesEveryListener) {
  // The listening slider needs the same track loaded, or it would have no place for the points.
  trackListener_.SelectTrack(years_);
  const std::vector<HubListener> listeners = {
      {"CTrackSlider", [this]() -> const void* { return trackListener_.Slider()->FindWaypointAtPos(); },
       [this](void* other) { trackListener_.Slider()->MoveToWaypoint(static_cast<vrkWayPoint_C*>(other)); }},
  };
  Cross("track point changed", points_, PointSenders(), listeners);
}

TEST_F(HubCrossTest, APositionOnTheTrackReachesEveryListener) {
  const std::vector<HubListener> listeners = {
      {"CMainAreaMapWnd", [this]() -> const void* { return map_.GetPointerWayPoint(); },
       [this](void* other) {
         auto* point = static_cast<vrkWayPoint_C*>(other);
         // Resets the map with the position code itself, sent with sender 0, as the map's pointer
         // is moved by a message here and not by a direct call.
         PositionChangedMsg::Send(0, {point, point->lon, point->lat});
       }},
  };
  Cross("position", points_, PointSenders(), listeners);
}

TEST_F(HubCrossTest, TheDistanceUnitOfTheOptionsReachesEveryListener) {
  // Worked out before any window is checked, because each call switches the shared unit.
  Shown metric = Unit(0), imperial = Unit(1), nautical = Unit(2);
  const std::vector<Shown*> units = {&metric, &imperial, &nautical};
  // Serves as the sender and as each listener's reset: the unit is one setting for the program, so
  // one window can't be put on another unit by itself.
  auto choose = [](void* item) {
    COptionsDlg dialog;
    dialog.DistanceBox()->setCurrentIndex(static_cast<Shown*>(item)->value);
    dialog.accept();
  };
  // Both windows must show "Years", the track whose length the expected texts were made from.
  trackListener_.SelectTrack(years_);
  chartListener_.Chart()->SetData(years_, true);
  const std::vector<HubListener> listeners = {
      {"CTrackListDlg",
       [&] { return ItemShowing(units, 0, PropertyText(trackListener_, CTrackPropGridWnd::kDistanceRow)); },
       choose},
      {"CMireloGraphWnd",
       [&] {
         return ItemShowing(units, 1, QString::fromStdU16String(chartListener_.Chart()->GetDistanceUnitText().GetStr()));
       },
       choose},
  };
  Cross("distance unit", units, {{"COptionsDlg", choose}}, listeners);
}

TEST_F(HubCrossTest, TheTimeZonePickedInTheFrameReachesEveryListener) {
  CMainFrame frame(document_.get());
  // The box is not ready as soon as the frame is built, and a pick before that would not stand for
  // a user's.
  ASSERT_TRUE(waitFor([&frame] { return frame.TimeZoneBox()->isEnabled(); }));
  CPhotoManager& manager = CPhotoManager::GetInstance();
  uint32_t high = 0, low = 0;
  ASSERT_TRUE(vrkLine::PeekStartTime(years_, high, low));
  // Widens the high half before the shift; shifting a 32-bit value by 32 is undefined.
  const int64_t start = (static_cast<int64_t>(high) << 32) | low;
  // The texts of the first photo, the first media item and the track's start in a zone.
  auto zone = [&](const char* name, int32_t bias) {
    // The texts come from calls that may follow the manager's bias, so it is switched for the
    // reading and put back below, leaving the windows' setting as it was.
    const int32_t old = manager.GetDisplayTimeBias();
    manager.SetDisplayTimeBias(bias);
    Shown shown{bias, QString::fromLatin1(name),
                {QString::fromStdU16String(PhotoDateTimeText(*photos_[0])),
                 QString::fromStdU16String(media_[0]->GetTimeText()), CTrackPropGridWnd::LocalDateTime(start, bias)}};
    manager.SetDisplayTimeBias(old);
    return shown;
  };
  // The bias is the minutes to add to local time to get UTC. Tokyo is 9 hours ahead, so it is -9 *
  // 60 = -540.
  Shown utc = zone("UTC", 0), tokyo = zone("Tokyo Standard Time", -540);
  const std::vector<Shown*> zones = {&utc, &tokyo};
  auto pick = [&frame](void* item) {
    QComboBox* box = frame.TimeZoneBox();
    const int index = box->findData(static_cast<Shown*>(item)->zone);
    // In a lambda this leaves only the lambda. It keeps an index of -1, the answer for an unknown
    // zone, from clearing the box.
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
    // signal is sent by hand.
    emit box->activated(index);
  };
  trackListener_.SelectTrack(years_);
  // The expected photo text is that of photos_[0], so the view must show this photo throughout.
  viewListener_.ShowPhoto(photos_[0], true);
  // The text of any cell of the object's row in a photo or media grid.
  auto rowShowing = [&zones](const CPhotoGridListWnd* grid, const void* object, size_t index) -> const void* {
    const CPhotoGridModel& model = grid->Model();
    for (int row = 0; row < model.rowCount(); ++row) {
      if (model.RowAt(row)->object != object) continue;
      for (int column = 0; column < model.columnCount(); ++column) {
        // Looks through each column, so the test does not depend on where the time stands, and
        // accepts a cell that holds more than the time.
        const QString text = model.data(model.index(row, column), Qt::DisplayRole).toString();
        for (const Shown* item : zones)
          if (text.contains(item->texts[index])) return item;
      }
    }
    // Reached when the object has no row or when its row shows neither zone's time; both count as
    // holding nothing.
    return nullptr;
  };
  const std::vector<HubListener> listeners = {
      {"CPhotoListDlg", [&] { return rowShowing(photoListListener_.Grid(), photos_[0], 0); }, pick},
      {"CMediaListDlg", [&] { return rowShowing(mediaListener_.Grid(), media_[0], 1); }, pick},
      {"CPhotoMgrDlg", [&] { return ItemShowing(zones, 0, viewListener_.TimeLabel()->text()); }, pick},
      {"CTrackListDlg",
       [&] { return ItemShowing(zones, 2, PropertyText(trackListener_, CTrackPropGridWnd::kStartRow)); },
       pick},
  };
  Cross("time zone", zones, {{"CMainFrame", pick}}, listeners);
}

// The user removes a photo or a media item, or adds files, through the photo commands or the
// properties pages: every photo and media page shows the lists as they are then, and on a change
// of the photos the area map selects the placemark of the photo that is current then.
TEST_F(HubCrossTest, AChangedPhotoOrMediaListShowsInEveryPage) {
  CPhotoPropDlg photoProperties;
  CMediaPropDlg mediaProperties;
  for (CPhotoPageWnd* page : std::initializer_list<CPhotoPageWnd*>{&photoProperties, &mediaProperties})
    page->SetAsk([](const utWString_C&, uint32_t) { return XMB::kIdYes; });
  // The properties pages act on the senders' grids, so a row clicked there is what their Remove
  // buttons take away.
  photoProperties.SetPhotoGrid(photoListSender_.Grid());
  mediaProperties.SetMediaGrid(mediaSender_.Grid());
  CPhotoManager& manager = CPhotoManager::GetInstance();
  // Files the user adds: copies of a photo and a clip.
  std::vector<utWString_C> files;
  // A folder apart from the fixture's, so the copies keep their names but have paths the trip does
  // not hold yet.
  std::filesystem::create_directories(tempPath() / "more");
  for (const char* name : {"kodak-dc210.jpg", "clip.mp4"}) {
    std::filesystem::copy_file(Data(name), tempPath() / "more" / name);
    files.emplace_back((tempPath() / "more" / name).u16string().c_str());
  }
  struct Case {
    const char* sender;
    std::function<void()> change;
    // The photos and media left after the change, not the number changed.
    int photos;
    int media;
    bool photosChanged;
  };
  // The cases build on one another and must keep this order. From 3 photos and 2 clips the counts
  // go to 2 and 2, 1 and 2, 1 and 1, and back to 2 and 2 when one file of each kind is added.
  const Case cases[] = {
      {"photoCmdObj removes", [&] { photoCmdObj_C::Instance().RemovePhoto(manager.Photos().back().get()); }, 2, 2, true},
      {"CPhotoPropDlg removes",
       [&] {
         ClickRowOf(photoListSender_.Grid(), photoListSender_.Grid()->Model(), manager.Photos().back().get());
         // Brings the button up to date with the clicked row first, since click() does nothing on
         // a disabled Qt button.
         photoProperties.UpdateRemoveButton();
         photoProperties.RemoveButton()->click();
       },
       1, 2, true},
      {"CMediaPropDlg removes",
       [&] {
         ClickRowOf(mediaSender_.Grid(), mediaSender_.Grid()->Model(), manager.Media().back().get());
         mediaProperties.UpdateButtons();
         mediaProperties.RemoveButton()->click();
       },
       1, 1, false},
      {"photoCmdObj adds", [&] { photoCmdObj_C::Instance().AddPhotoFromFiles(files); }, 2, 2, true},
  };
  for (const Case& c : cases) {
    c.change();
    // Checks the manager's own lists before the pages, so that a command that failed is not
    // reported as a page that missed the news.
    ASSERT_EQ(static_cast<int>(manager.Photos().size()), c.photos) << c.sender;
    ASSERT_EQ(static_cast<int>(manager.Media().size()), c.media) << c.sender;
    EXPECT_EQ(photoListListener_.Grid()->Model().rowCount(), c.photos) << c.sender << " to CPhotoListDlg";
    EXPECT_EQ(mediaListener_.Grid()->Model().rowCount(), c.media) << c.sender << " to CMediaListDlg";
    // The mixed page has a row for each photo and each clip: 1 + 2 = 3 after the second case.
    EXPECT_EQ(mixedListener_.MediaGrid()->Model().rowCount(), c.photos + c.media) << c.sender << " to CPhotoMediaListDlg";
    // Read again for each case, because removing the current photo makes another one current.
    const CPhoto* current = manager.GetCurrentPhoto();
    ASSERT_NE(current, nullptr) << c.sender;
    EXPECT_EQ(viewListener_.NameLabel()->text(), QString::fromStdU16String(current->GetFileName()))
        << c.sender << " to CPhotoMgrDlg";
    // Removing a clip leaves the photos alone, so nothing is asked of the map's selection then.
    if (c.photosChanged) {
      EXPECT_EQ(map_.GetSelectionHead(), current->GetBoundObject()) << c.sender << " to CMainAreaMapWnd";
    }
  }
}

// A new trip, made while another is open, shows in every view that reads the open trip itself.
TEST_F(HubCrossTest, ANewTripShowsInEveryViewThatReadsTheWorkspace) {
  // Gives both windows a track of the old trip, so that one which kept it would be found out
  // below.
  trackListener_.SelectTrack(years_);
  chartListener_.Chart()->SetData(years_, true);
  struct Shows {
    const char* listener;
    std::function<int()> tracks;  // the tracks the view offers
    std::function<bool()> ofTheOpenTrip;
  };
  // The map has no list of tracks to count. Its constant 0 fits the shared check after the change,
  // and its real test is whether it shows the open trip's map.
  const Shows listeners[] = {
      {"CMireloGraphWnd", [this] { return chartListener_.TrackBox()->count(); },
       [this] { return chartListener_.Chart()->GetProject() == workspace().GetActiveProject(); }},
      {"CTrackListDlg", [this] { return trackListener_.Grid()->Model()->rowCount(); },
       [this] { return trackListener_.Grid()->GetFocusedTrack() == nullptr; }},
      {"CMainAreaMapWnd", [] { return 0; },
       [this] { return map_.GetMap() != nullptr && map_.GetMap() == workspace().GetActiveProject()->GetGlobalMap(); }},
  };
  // "Years", "Lakes" and "Film" make three. The map is left out because of its constant 0.
  for (const Shows& shows : {listeners[0], listeners[1]}) ASSERT_EQ(shows.tracks(), 3) << shows.listener;
  ASSERT_TRUE(document_->CreateProject(shell_test::Wide("Lakes"), {}, true));
  for (const Shows& shows : listeners) {
    EXPECT_EQ(shows.tracks(), 0) << shows.listener;
    // The lambdas ask the workspace for the active project when they run, so they compare with the
    // new trip and not the one open when they were made.
    EXPECT_TRUE(shows.ofTheOpenTrip()) << shows.listener;
  }
}

}  // namespace
