/*
 * Runs the trip's map page in a web engine beside the native photo, media, track, chart and area
 * map windows, and checks that a choice made in one of them arrives in the others. SetUp shows the
 * windows, loads the trip and waits until the page has its markers, and the tests build on that
 * state. Most tests describe who acts as HubSender entries and who must follow as HubListener
 * entries, then hand both to Cross with the items to send. Page state is read through Run, which
 * turns an asynchronous script into a blocking call, and items are mostly recognised by their
 * coordinates. The other tests act once and poll the page directly.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wayfarn/commands/AppMainFrame.h"
#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "wayfarn/ui/trip/CImportWizard.h"
#include "wayfarn/ui/shell/CMainFrame.h"
#include "wayfarn/ui/photos/CMediaGridListWnd.h"
#include "wayfarn/ui/photos/CMediaListDlg.h"
#include "wayfarn/ui/photos/CMediaPlayerHtmlCtrl.h"
#include "wayfarn/ui/photos/CMediaPropDlg.h"
#include "CSettingKey.h"
#include "FakeParamLogger.h"
#include "wayfarn/ui/shell/tests/FrameActions.h"
#include "wayfarn/ui/shell/tests/FrameAnswers.h"
#include "wayfarn/ui/shell/tests/HubTripFixture.h"
#include "wayfarn/ui/shell/tests/LoggerDrives.h"
#include "wayfarn/tests/LoggerPort.h"
#include "MapTileServer.h"
#include "PageCommandLog.h"
#include "PageTestSupport.h"
#include "TestHttpServer.h"
#include "wayfarn/commands/tests/TripTestDocument.h"
#include "wayfarn/commands/gpsCmdObj.h"
#include "utUtf8Text.h"
#include "wayfarn/commands/photoCmdObj.h"
#include "vrkPOIOps.h"

namespace {

namespace fs = std::filesystem;

// WebEngine shares its GL contexts with the application's, which must be told before it exists.
const bool kSharedContexts = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);

// Limit in milliseconds for one wait on the page. Run uses the same limit for a single script, so
// a polled condition that calls Run can take this long by itself when the page gives no answer.
constexpr int kPageWaitMs = 10000;

// "lat,lon" of a place, as the page scripts below give it.
QString LatLon(double latitude, double longitude) {
  // Five decimals match the toFixed(5) of the page scripts, so places can be compared as plain
  // text. Latitude 46.02 and longitude 8.02 give "46.02000,8.02000". Changing the precision here
  // means changing it in the scripts too. QString::number ignores the locale, so the decimal point
  // never becomes a comma and the text still splits into two parts.
  return QString::number(latitude, 'f', 5) + u',' + QString::number(longitude, 'f', 5);
}

// A view the area map and the page can both show.
struct MapView {
  double latitude;
  double longitude;
  // Compared for equality by the tests, while the coordinates may differ by up to 0.001 degrees.
  int32_t zoom;
};

// The trip's live map page (the Google Map tab's view) over the real page in Wayfarn's web files,
// with the real windows that send it hub codes and follow the codes it sends. The photos lie in a
// folder whose name holds a quote.
class MapPageHubTest : public HubTripFixture {
 protected:
  // GoogleTest runs the constructor before SetUp, so the folder's name is in place before
  // HubTripFixture::SetUp is called. The quote puts scripts to the test that carry a file's
  // address between single quotes, as in ShowPictureOf.
  MapPageHubTest() { photoFolder_ = "Anna's photos"; }

  void SetUp() override {
    // The comma expression makes the constant true once the attribute call has run.
    ASSERT_TRUE(kSharedContexts);
    // This overload throws if the link cannot be made, for instance because it already exists, so
    // a test does not go on without the web files.
    fs::create_directory_symlink(fs::path(SUITE_BIN_DIR) / "Wayfarn" / "web", tempPath() / "program" / "web");
    // Tiles come from a local server that has none.
    CSettingKey(MapTileServer::kKeyPath, platform::RegKey::currentUser())
        .SetText(MapTileServer::kServerValue, utWString_C(utFromUtf8(tiles_.HttpBase() + "/{z}/{x}/{y}.png").c_str()));
    // The windows get a definite size and are shown before anything is loaded. Later steps take
    // measures from them, such as areaMap_.width() for SetView and window_.size() for the page's
    // control.
    for (QWidget* window : std::initializer_list<QWidget*>{&photoList_, &mixed_, &mediaList_, &photoView_, &trackList_, &chart_,
                                                           &areaMap_, &window_}) {
      window->resize(800, 500);
      window->show();
    }
    // Questions from these pages are answered with OK by this function, so no test has to wait for
    // a person.
    for (CPhotoPageWnd* page : std::initializer_list<CPhotoPageWnd*>{&photoList_, &mixed_, &mediaList_, &photoView_})
      page->SetAsk([](const utWString_C&, uint32_t) { return XMB::kIdOk; });
    HubTripFixture::SetUp();
    // An ASSERT inside the base SetUp returns from that function alone, so its failure has to be
    // looked up here before the steps below use the trip.
    if (HasFatalFailure()) return;
    // These pages exist since the fixture was constructed, before the base SetUp ran, so they are
    // reloaded now, and the track list after them.
    for (CPhotoPageWnd* page : std::initializer_list<CPhotoPageWnd*>{&photoList_, &mixed_, &mediaList_, &photoView_})
      page->Refresh(true);
    trackList_.Refresh(true);
    // The control is created as a child of window_, so its size is set by hand from the window's,
    // as no layout does it.
    QWidget* control = view_.Create(0, &window_);
    ASSERT_NE(control, nullptr);
    control->resize(window_.size());
    page_ = qobject_cast<QWebEngineView*>(control)->page();
    view_.ShowMapPage(nullptr, false);
    const QUrl url = QUrl::fromLocalFile(view_.PageFile());
    // Loading is waited for in stages: first the document at the page's own file address, then the
    // view's report that its data is loaded, then the marker count. The last stage matters because
    // tests look markers up by place, and a marker not yet drawn would look like a wrong answer.
    // The expected 4 markers are three for the photos and one that both clips share.
    ASSERT_TRUE(waitFor([&] { return DocumentLoaded(*page_, url); }, 30000));
    ASSERT_TRUE(waitFor([&] { return view_.IsDataLoaded(); }, 30000));
    // The photos' placemarks and the clips' one.
    ASSERT_TRUE(waitFor([&] { return Run(QStringLiteral("gvoLivePage.markerCount()")).toInt() == 4; }, kPageWaitMs))
        << view_.commands.join(u' ').toStdString();
  }

  // Runs a script in the page and blocks until its value arrives. runJavaScript returns at once
  // and the callback fills in the result later, while waitFor is waiting. The optional tells "no
  // answer yet" from an answer that is itself a null variant. After a time-out the caller gets a
  // null variant, which reads as an empty string, 0 or false, so polling conditions take it as
  // "not there yet". Scripts run for their effect end in "; true" to hand back a plain value
  // instead of a page object.
  QVariant Run(const QString& script) {
    std::optional<QVariant> result;
    page_->runJavaScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); }, kPageWaitMs);
    return result.value_or(QVariant());
  }

  // The item whose place the page gives for the script, or null.
  template <typename Item>
  const void* ItemAt(const std::vector<Item*>& items, const QString& script,
                     const std::function<QString(const Item*)>& placeOf) {
    // Places are compared as text, so an item matches if it rounds to the same five decimals. Two
    // items at one place cannot be told apart, and the first in the list wins.
    const QString place = Run(script).toString();
    for (const Item* item : items)
      if (!place.isEmpty() && placeOf(item) == place) return item;
    // Reached when the page gives an empty place, for instance with no window open, or a place
    // that belongs to none of the items. Found items are returned as untyped addresses, so that
    // photos, points and tracks can share one listener type.
    return nullptr;
  }
  // The cast is not checked, so the object must be a placemark. A track, which is also passed
  // around as a base object elsewhere, must not come here; its points have the overload below.
  static QString PlaceOf(const vrkObj_C* placemark) {
    const duCoordinate_C c = vrkPOI::GetCoordinate(static_cast<const vrkPOI_C*>(placemark));
    return LatLon(c.GetLat(), c.GetLon());
  }
  static QString PlaceOf(const vrkWayPoint_C* point) { return LatLon(point->lat, point->lon); }

  // The photo the page's picture viewer shows, loaded, or null.
  const void* ShownPhoto() {
    // An image also counts as complete when loading it failed, so the script asks for a natural
    // width above 0 as well. If the overlay is hidden or the picture has not loaded, the script
    // gives an empty string.
    const QString src = Run(QStringLiteral(
                                "(function () { var o = document.getElementById('lyteboxOverlay');"
                                " var i = document.getElementById('lyteboxImage');"
                                " return o && i && o.style.display === 'block' && i.complete && i.naturalWidth > 0 ?"
                                " i.src : ''; })()"))
                            .toString();
    // toLocalFile undoes the percent encoding, so a folder with blanks or a quote in its name
    // compares equal to the photo's path. The page may show the working copy or the source file,
    // so the loop accepts either path.
    const std::u16string shown = QUrl(src).toLocalFile().toStdU16String();
    for (const CPhoto* photo : photos_)
      if (!shown.empty() && (shown == photo->GetWorkingPath() || shown == photo->GetSourcePath())) return photo;
    return nullptr;
  }
  void ShowPictureOf(const CPhoto* photo) {
    // FullyEncoded leaves a single quote as it is, and that would end the script's string early.
    // It is therefore replaced by hand: a folder named "Anna's photos" goes into the script as
    // "Anna%27s%20photos", which the page decodes to the same file.
    Run(QStringLiteral("myLytebox.show([{ link: '%1', title: '' }], 0); true")
            .arg(QUrl::fromLocalFile(QString::fromStdU16String(photo->GetWorkingPath()))
                     .toString(QUrl::FullyEncoded)
                     .replace(u'\'', QLatin1String("%27"))));
  }

  // The place of the marker whose information window is open.
  static QString OpenMarkerScript() {
    // Walks the marker layer and asks the layers that know isPopupOpen. With no window open the
    // result stays empty, which ItemAt turns into null. If several were open, the last one visited
    // would be given.
    return QStringLiteral(
        "(function () { var r = ''; gvoMarkerLayer.eachLayer(function (l) {"
        " if (l.isPopupOpen && l.isPopupOpen()) { var c = l.getLatLng(); r = c.lat.toFixed(5) + ',' + c.lng.toFixed(5); } });"
        " return r; })()");
  }
  // The place of the program's position marker.
  static QString PositionScript() {
    // The position marker is recognised by its icon, whose address ends in "locate.png", so this
    // script breaks if that picture is renamed. It walks the whole map instead of the marker
    // layer, and skips layers without an icon. The doubled backslash in C++ leaves one for the
    // regular expression, which makes the dot literal.
    return QStringLiteral(
        "(function () { var r = ''; gvoMap.eachLayer(function (l) {"
        " if (l.options && l.options.icon && /locate\\.png$/.test(l.options.icon.options.iconUrl || '')) {"
        " var c = l.getLatLng(); r = c.lat.toFixed(5) + ',' + c.lng.toFixed(5); } }); return r; })()");
  }
  static QString CenterScript() {
    // The centre is that of the page's current view, so it says what the map was moved to and not
    // what is selected.
    return QStringLiteral("(function () { var c = gvoMap.getCenter(); return c.lat.toFixed(5) + ',' + c.lng.toFixed(5); })()");
  }
  // Clicks the page's marker at the place, as the user does.
  void ClickMarkerAt(const QString& place) {
    // The click is fired on the marker object itself, so its click handlers run without the mouse
    // being placed on the screen. If no marker lies at the place, the script still gives true, and
    // the lack of a click shows up later as a listener that does not follow.
    Run(QStringLiteral("gvoMarkerLayer.eachLayer(function (l) { var c = l.getLatLng();"
                       " if (c.lat.toFixed(5) + ',' + c.lng.toFixed(5) === '%1') l.fire('click'); }); true")
            .arg(place));
  }
  // The track whose box holds the place, or null.
  const void* TrackAround(const QString& place) const {
    // An empty answer from the page splits into one part, not two, and gives null.
    const QStringList parts = place.split(u',');
    if (parts.size() != 2) return nullptr;
    for (vrkLine_C* track : tracks_) {
      vrkWayPoint_C* first = vrkLine::GetFirstWayPoint(track);
      vrkWayPoint_C* last = vrkLine::GetLastWayPoint(track);
      // The first point is taken as the lower corner of the box and the last as the upper one.
      // This holds for tracks that run towards the north-east; a fixture track running another way
      // would need real minimum and maximum values. The margin of 0.0001 degrees, about 11 metres
      // of latitude, allows for the rounding of the place text. If boxes overlap, the first track
      // wins.
      if (parts[0].toDouble() >= first->lat - 1e-4 && parts[0].toDouble() <= last->lat + 1e-4 &&
          parts[1].toDouble() >= first->lon - 1e-4 && parts[1].toDouble() <= last->lon + 1e-4)
        return track;
    }
    return nullptr;
  }

  // Pairs a reader with an action. The reader finds the photo whose placemark has its window open
  // on the page, and the action opens a given photo's placemark through the view, without any of
  // the senders. It relies on the photos' placemarks lying at different places.
  HubListener PageShowingPhoto() {
    return {"CGoogleMapView",
            [this] {
              return ItemAt<CPhoto>(photos_, OpenMarkerScript(),
                                    [](const CPhoto* p) { return PlaceOf(p->GetBoundObject()); });
            },
            [this](void* other) { view_.SelectPOI(static_cast<vrkPOI_C*>(static_cast<CPhoto*>(other)->GetBoundObject())); },
            kPageWaitMs};
  }

  // Declared before the windows and the view, so it is destroyed after them and can still answer
  // tile requests while they close.
  testsupport::TestHttpServer tiles_;
  CPhotoListDlg photoList_;
  CPhotoMediaListDlg mixed_;
  CMediaListDlg mediaList_;
  CPhotoMgrDlg photoView_;
  CTrackListDlg trackList_;
  CSpeedAltitudeViewDlg chart_;
  CMainAreaMapWnd areaMap_;
  QWidget window_;
  // Keeps the commands for the page, which SetUp prints when the markers do not appear. It is
  // declared after window_, the parent of its control, and so is destroyed before it.
  testsupport::PageCommandLog<CGoogleMapView> view_;
  // Borrowed from the view's control and set in SetUp, so it is null until then and must not be
  // deleted here.
  QWebEnginePage* page_ = nullptr;
};

TEST_F(MapPageHubTest, APickedPhotoFromEveryRealSenderOpensItsPlacemarkOnThePage) {
  // Each sender is a name for the failure messages and an action that picks the given item in that
  // window. Three work on photo pages, and the track list gets to the photo by playing its slide
  // show.
  const std::vector<HubSender> senders = {
      {"CPhotoGridListWnd", [this](void* item) { ClickRowOf(photoList_.Grid(), photoList_.Grid()->Model(), item); }},
      {"CPhotoMediaGridListWnd", [this](void* item) { ClickRowOf(mixed_.MediaGrid(), mixed_.MediaGrid()->Model(), item); }},
      {"CPhotoMgrDlg", [this](void* item) { StepViewTo(photoView_, item); }},
      {"CTrackListDlg", [this](void* item) { PlaySlideShowTo(item); }},
  };
  Cross("photo picked", photos_, senders, {PageShowingPhoto()});
}

TEST_F(MapPageHubTest, AMediaItemPickedOrLeftCurrentInTheMediaPagesOpensItsPlacemarkOnThePage) {
  // Both clips are bound to one placemark, so the page cannot tell which of them was picked. The
  // cases below therefore start from a photo's placemark and look for the change to the clips'
  // one.
  CMediaFile* clip = media_[0];
  ASSERT_NE(clip->GetBoundPOI(), nullptr);
  ASSERT_EQ(media_[1]->GetBoundPOI(), clip->GetBoundPOI()) << "the clips share their placemark";
  CMediaPropDlg properties;
  // Yes is the answer to any question that the removal asks.
  properties.SetAsk([](const utWString_C&, uint32_t) { return XMB::kIdYes; });
  // The dialog works on the grid of mediaList_, so the row clicked there decides what the remove
  // button acts on.
  properties.SetMediaGrid(mediaList_.Grid());
  struct Case {
    const char* sender;
    std::function<void()> elsewhere;  // the list shows another item
    std::function<void()> pick;
  };
  // The order of the cases matters: the last one removes media_[1] from the trip, and the first
  // one still shows it.
  const Case cases[] = {
      {"CMediaGridListWnd", [&] { mediaList_.ShowMedia(media_[1], true); },
       [&] { ClickRowOf(mediaList_.Grid(), mediaList_.Grid()->Model(), clip); }},
      {"CPhotoMediaGridListWnd", [&] { mixed_.ShowItem({photos_[0], true}, true); },
       [&] { ClickRowOf(mixed_.MediaGrid(), mixed_.MediaGrid()->Model(), clip); }},
      // The other clip removed in Media Properties leaves the clip current, whose placemark is
      // selected.
      {"CMediaPropDlg removes", [&] { ClickRowOf(mediaList_.Grid(), mediaList_.Grid()->Model(), media_[1]); },
       [&] {
         // click() does nothing on a disabled button, so the buttons are brought up to date with
         // the current row first.
         properties.UpdateButtons();
         properties.RemoveButton()->click();
         // An ASSERT in a lambda leaves the lambda alone. The loop below goes on to its own check,
         // and the failure is still recorded.
         ASSERT_EQ(CPhotoManager::GetInstance().GetMediaCount(), 1);
       }},
  };
  for (const Case& c : cases) {
    // This has to come before the photo's placemark is selected. Showing media_[1] may open the
    // placemark it shares with the clip, and the final check would then pass without the pick.
    c.elsewhere();
    view_.SelectPOI(static_cast<vrkPOI_C*>(photos_[0]->GetBoundObject()));
    // Waiting until the photo's window is open makes sure that a late command from the step before
    // cannot be taken for the effect of the pick.
    ASSERT_TRUE(waitFor([&] { return Run(OpenMarkerScript()).toString() == PlaceOf(photos_[0]->GetBoundObject()); },
                        kPageWaitMs))
        << c.sender;
    c.pick();
    EXPECT_TRUE(waitFor([&] { return Run(OpenMarkerScript()).toString() == PlaceOf(clip->GetBoundPOI()); }, kPageWaitMs))
        << c.sender;
  }
}

TEST_F(MapPageHubTest, ATrackSelectedInTheTrackListOrTheChartIsShownOnThePage) {
  const std::vector<HubSender> senders = {
      {"CTrackObjGridListWnd", [this](void* item) { ClickTrackRow(trackList_, item); }},
      {"CMireloGraphWnd", [this](void* item) { ChooseChartTrack(chart_, item); }},
  };
  // The page's selected track is inferred from the map's centre, which must lie in the track's box
  // once the track is shown. The test therefore needs tracks whose boxes are apart.
  const HubListener page = {"CGoogleMapView", [this] { return TrackAround(Run(CenterScript()).toString()); },
                            [this](void* other) { view_.SelectLine(static_cast<vrkLine_C*>(other)); }, kPageWaitMs};
  Cross("track selected", tracks_, senders, {page});
}

TEST_F(MapPageHubTest, APositionFromTheSliderOrTheChartMovesThePagesPositionMarker) {
  // The slider and the chart both need the track before they can give a position on it, so it is
  // set in each of them by hand before the senders act.
  trackList_.SelectTrack(years_);
  chart_.Chart()->SetData(years_, true);
  const std::vector<HubSender> senders = {
      {"CTrackSlider", [this](void* item) { DragSliderTo(trackList_, item); }},
      {"CMireloGraphWnd", [this](void* item) { ClickOnChart(*chart_.Chart(), item); }},
  };
  const HubListener page = {
      "CGoogleMapView",
      [this] { return ItemAt<vrkWayPoint_C>(points_, PositionScript(), [](const vrkWayPoint_C* w) { return PlaceOf(w); }); },
      [this](void* other) {
        const auto* point = static_cast<vrkWayPoint_C*>(other);
        // Sets the marker by the page's own function, without the program's senders. Eight
        // decimals go in and the reader rounds to five, so the text still equals PlaceOf for the
        // same point.
        Run(QStringLiteral("onPosition('%1', '%2'); true").arg(point->lat, 0, 'f', 8).arg(point->lon, 0, 'f', 8));
      },
      kPageWaitMs};
  Cross("position", points_, senders, {page});
}

// The user drags the media player's position slider over the clip: the page's position marker
// and the area map, which is so near that the other place lies outside it, follow.
TEST_F(MapPageHubTest, APositionFromTheMediaPlayerMovesThePagesMarkerAndTheAreaMap) {
  struct Seek {
    int ms;
    double latitude = 0;
    double longitude = 0;
  };
  // The player places whole seconds of the clip.
  Seek start{0}, later{1000};
  // Pointers, because ItemAt and the listeners compare items by address. Both Seek objects live
  // until the end of the test.
  std::vector<Seek*> seeks = {&start, &later};
  // GetPositionAtTime counts in units of 100 nanoseconds, 10000 to a millisecond, so 1000 ms
  // becomes 10000000. The product is made in 64 bits, as an int would overflow from 214749 ms on,
  // which is a clip of about three and a half minutes. The call fills in latitude and longitude
  // through references.
  for (Seek* seek : seeks)
    ASSERT_TRUE(media_[0]->GetPositionAtTime(int64_t{seek->ms} * 10000, seek->latitude, seek->longitude));
  CMediaPropDlg properties;
  properties.resize(400, 400);
  properties.show();
  properties.ShowMedia(media_[0], true);
  QSlider* slider = properties.Player()->PositionSlider();
  // A Qt slider limits its value to its range. Before the duration is known, a drag to 1000 could
  // end at a smaller value and give the wrong place.
  ASSERT_TRUE(waitFor([&] { return slider->maximum() >= later.ms; }, 15000)) << "the clip's duration is known";
  auto placeOf = [](const Seek* seek) { return LatLon(seek->latitude, seek->longitude); };
  const std::vector<HubSender> senders = {
      {"CMediaPlayerHtmlCtrl", [slider](void* item) { DragTo(*slider, static_cast<Seek*>(item)->ms); }}};
  const std::vector<HubListener> listeners = {
      {"CGoogleMapView", [&] { return ItemAt<Seek>(seeks, PositionScript(), placeOf); },
       [this](void* other) {
         const auto* seek = static_cast<Seek*>(other);
         Run(QStringLiteral("onPosition('%1', '%2'); true").arg(seek->latitude, 0, 'f', 8).arg(seek->longitude, 0, 'f', 8));
       },
       kPageWaitMs},
      {"CMainAreaMapWnd",
       [&]() -> const void* {
         // The place within a pixel of the map's centre.
         const MapZoomModel& zoom = areaMap_.GetZoomModel();
         // The pixel's size in degrees depends on the level, so the tolerance is taken for the
         // current one. At the deepest level it is smallest, which keeps the two places of the
         // clip apart.
         const int32_t level = zoom.GetZoomLevel();
         for (const Seek* seek : seeks)
           if (std::abs(zoom.GetCenterLat() - seek->latitude) <= zoom.GetLatPerPixel(level) &&
               std::abs(zoom.GetCenterLon() - seek->longitude) <= zoom.GetLonPerPixel(level))
             return seek;
         return nullptr;
       },
       [this](void* other) {
         const auto* seek = static_cast<Seek*>(other);
         // duCoordinate_C takes the longitude first, unlike the scripts and LatLon, which start
         // with the latitude.
         ShowOnMap(areaMap_, duCoordinate_C(seek->longitude, seek->latitude, 0.0), MapZoomModel::kMaxLevel);
       }},
  };
  Cross("position", seeks, senders, listeners);
}

TEST_F(MapPageHubTest, TheTrackListSlideShowShowsEachPhotoOnThePage) {
  // The photo is read from the picture viewer here and not from an open marker window, so it
  // counts once its image has really loaded.
  const HubListener page = {"CGoogleMapView", [this] { return ShownPhoto(); },
                            [this](void* other) { ShowPictureOf(static_cast<CPhoto*>(other)); }, kPageWaitMs};
  Cross("photo balloon", photos_, {{"CTrackListDlg", [this](void* item) { PlaySlideShowTo(item, true); }}}, {page});
}

TEST_F(MapPageHubTest, TheSlideShowButtonOfThePageShowsThePhotos) {
  ASSERT_TRUE(Run(QStringLiteral("document.getElementById('slideShowButton') !== null")).toBool());
  Run(QStringLiteral("document.getElementById('slideShowButton').click(); true"));
  // Any of the trip's photos will do, as the test does not fix which one the show begins with.
  EXPECT_TRUE(waitFor([&] { return ShownPhoto() != nullptr; }, kPageWaitMs)) << "a photo is shown";
  Run(QStringLiteral("document.getElementById('slideShowButton').click(); true"));
  EXPECT_TRUE(waitFor([&] { return !Run(QStringLiteral("myLytebox.isOpen()")).toBool(); }, kPageWaitMs))
      << "the second click ends the show";
}

TEST_F(MapPageHubTest, ClosingThePictureEscapeOrStopShowEndTheSlideShowForGood) {
  struct Case {
    const char* name;
    const char* close;
  };
  // Each script's value says whether the step could be made. The first two end in true. The third
  // looks up the element at the middle of the button and gives false if something else lies on
  // top. Both calls it uses count from the corner of the visible page, so their coordinates fit
  // together.
  const Case cases[] = {
      {"Close", "document.querySelectorAll('#lyteboxBar .lytebox-button')[2].click(); true"},
      {"Escape", "document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })); true"},
      // Stop Show is what the user's click at it reaches, not the overlay.
      {"Stop Show",
       "(function () { var r = document.getElementById('slideShowButton').getBoundingClientRect();"
       " var e = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);"
       " if (!e || e.id !== 'slideShowButton') return false; e.click(); return true; })()"},
  };
  // The same button starts and stops the show, so a pass needs the one before to have ended it;
  // otherwise this click would stop a running show. The wait for a picture that must not come back
  // runs its full 5 seconds in each pass.
  for (const Case& c : cases) {
    Run(QStringLiteral("document.getElementById('slideShowButton').click(); true"));
    ASSERT_TRUE(waitFor([&] { return ShownPhoto() != nullptr; }, kPageWaitMs)) << c.name;
    EXPECT_TRUE(Run(QString::fromLatin1(c.close)).toBool()) << c.name;
    // Checked without waiting, as the viewer must be closed by the time the script returns.
    EXPECT_FALSE(Run(QStringLiteral("myLytebox.isOpen()")).toBool()) << c.name;
    // Longer than a step of the show: no picture comes back.
    EXPECT_FALSE(waitFor([&] { return Run(QStringLiteral("myLytebox.isOpen()")).toBool(); }, 5000)) << c.name;
    // The label returns to its resting text, so the page itself counts the show as ended and not
    // just hidden.
    EXPECT_EQ(Run(QStringLiteral("document.getElementById('slideShowButton').textContent")).toString(),
              QStringLiteral("Slide Show"))
        << c.name;
  }
}

// The mouse over the selected track on the area map moves the page's position marker there.
TEST_F(MapPageHubTest, TheMouseOnTheAreaMapsSelectedTrackMovesThePagesPositionMarker) {
  // The frame's status pane, where the area map shows the place under the mouse.
  QMainWindow frame;
  auto* pane = new QLabel(&frame);
  pane->setObjectName(QStringLiteral("statusPane32810"));
  frame.statusBar()->addPermanentWidget(pane);
  SetAppMainFrame(&frame);
  struct Unset {
    // Clears the pointer on every way out of the test, including a failed ASSERT. It is declared
    // after frame and so runs before the frame is destroyed.
    ~Unset() { SetAppMainFrame(nullptr); }
  } unset;
  // Half way between the track's points, far from its placemarks.
  std::vector<duCoordinate_C> places;
  // Neighbouring points give one place each, so n points give n - 1 places. Writing i + 1 < size()
  // instead of i < size() - 1 keeps an empty list from wrapping round to a huge count.
  for (size_t i = 0; i + 1 < points_.size(); ++i)
    places.emplace_back((points_[i]->lon + points_[i + 1]->lon) / 2, (points_[i]->lat + points_[i + 1]->lat) / 2, 0.0);
  std::vector<duCoordinate_C*> items;
  // The addresses are taken after places is full, because emplace_back may move the elements to
  // new memory.
  for (duCoordinate_C& place : places) items.push_back(&place);
  areaMap_.SelectObject(years_, {}, false);
  const std::vector<HubSender> senders = {{"CMainAreaMapWnd", [this](void* item) {
                                             const auto* at = static_cast<duCoordinate_C*>(item);
                                             // ShowOnMap brings the place into the area map and
                                             // gives the point to which the mouse is then moved.
                                             SendMouse(areaMap_, ShowOnMap(areaMap_, *at, 16), false);
                                           }}};
  const HubListener page = {"CGoogleMapView",
                            [&]() -> const void* {
                              // Compared within 0.0001 degrees and not as text: the mouse stands
                              // on a whole pixel, so the position it gives is near the midpoint
                              // but seldom equal to it.
                              const QStringList parts = Run(PositionScript()).toString().split(u',');
                              for (const duCoordinate_C* place : items)
                                if (parts.size() == 2 && std::abs(parts[0].toDouble() - place->GetLat()) < 1e-4 &&
                                    std::abs(parts[1].toDouble() - place->GetLon()) < 1e-4)
                                  return place;
                              return nullptr;
                            },
                            [this](void* other) {
                              const auto* at = static_cast<duCoordinate_C*>(other);
                              Run(QStringLiteral("onPosition('%1', '%2'); true").arg(at->GetLat(), 0, 'f', 8).arg(at->GetLon(), 0, 'f', 8));
                            },
                            kPageWaitMs};
  Cross("position", items, senders, {page});
}

// A photo removed and added again through the photo commands leaves the page and comes back.
TEST_F(MapPageHubTest, APhotoRemovedOrAddedThroughTheCommandsShowsOnThePage) {
  CPhotoManager& manager = CPhotoManager::GetInstance();
  CPhoto* gone = manager.Photos().back().get();
  // The path is copied before the removal. The photo is owned by the manager's list, so gone must
  // not be used once it has been taken out.
  const utWString_C path(gone->GetSourcePath().c_str());
  ASSERT_EQ(photoCmdObj_C::Instance().RemovePhoto(gone)->status, 1);
  EXPECT_TRUE(waitFor([&] { return Run(QStringLiteral("gvoLivePage.markerCount()")).toInt() == 3; }, kPageWaitMs));
  ASSERT_EQ(photoCmdObj_C::Instance().AddPhotoFromFiles({path})->status, 1);
  EXPECT_TRUE(waitFor([&] { return Run(QStringLiteral("gvoLivePage.markerCount()")).toInt() == 4; }, kPageWaitMs));
  // The reloaded data keeps the current photo's placemark open.
  vrkPOI_C* current = view_.SelectedPOI();
  // The view may have no selected placemark, and PlaceOf needs one, so the test stops here in that
  // case.
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(waitFor([&] { return Run(OpenMarkerScript()).toString() == PlaceOf(current); }, kPageWaitMs));
}

// Each trip numbers its photos' copies from the same start, so the next trip's photos are copied
// under names the page showed pictures of before: each placemark stands on its own photo.
TEST_F(MapPageHubTest, ThePhotosOfTheNextTripShowTheirOwnPicturesUnderTheSameNames) {
  // The loaded photo pictures on the page: the file each shows, and its size.
  const auto pictures = [this] {
    // The script writes a loaded icon as "address width height" and joins the entries with a bar.
    // Icons still loading or broken give empty entries, which the split drops. Several icons of
    // one file end up as one entry in the map.
    std::map<QString, QSize> shown;
    const QStringList items =
        Run(QStringLiteral(
                "Array.prototype.map.call(document.querySelectorAll('img.photoIcon'), function (i) {"
                " return i.complete && i.naturalWidth > 0 ? i.src + ' ' + i.naturalWidth + ' ' +"
                " i.naturalHeight : ''; }).join('|')"))
            .toString()
            .split(u'|', Qt::SkipEmptyParts);
    for (const QString& item : items) {
      const QStringList parts = item.split(u' ');
      // Three parts are certain for a loaded icon, because the address in src has its blanks
      // encoded as %20 and cannot be split by them.
      if (parts.size() == 3) shown[QUrl(parts[0]).toLocalFile()] = QSize(parts[1].toInt(), parts[2].toInt());
    }
    return shown;
  };
  // Puts the size shown on the page beside the size read from the file now, so that a failure
  // tells which picture is out of date.
  const auto Described = [](const std::map<QString, QSize>& shown) {
    std::string text;
    for (const auto& [file, size] : shown)
      text += QStringLiteral("%1 %2x%3 (file %4x%5); ")
                  .arg(file)
                  .arg(size.width())
                  .arg(size.height())
                  .arg(QImageReader(file).size().width())
                  .arg(QImageReader(file).size().height())
                  .toStdString();
    return text;
  };
  std::map<QString, QSize> before;
  // The assignment inside the condition keeps the last reading, so before holds the full set when
  // the wait succeeds.
  ASSERT_TRUE(waitFor([&] { return (before = pictures()).size() == photos_.size(); }, kPageWaitMs));
  std::vector<std::u16string> files;
  // The paths are copied while the first trip is open. photos_ points into that trip and is not
  // used after the new one is created.
  for (const CPhoto* photo : photos_) files.push_back(photo->GetSourcePath());
  ASSERT_TRUE(document_->CreateProject(shell_test::Wide("Party"), {}, true));
  CPhotoManager& manager = CPhotoManager::GetInstance();
  // The same photos in the other order: each copy's name now holds another picture.
  for (auto file = files.rbegin(); file != files.rend(); ++file)
    ASSERT_NE(manager.AddPhotoFile(*file), nullptr);
  std::vector<uint64_t> times;
  // The new track is given the photos' own times, so that RebindPhotos can find a position on it
  // for the photos.
  for (const auto& photo : manager.Photos()) times.push_back(photo->GetCorrectedTime());
  ASSERT_NE(AddTrack(u"Party", 8.0, 46.0, times), nullptr);
  manager.RebindPhotos();
  // The trip was filled directly through the manager and not by commands, so the windows are told
  // of the change here.
  TripChangedMsg::Send(0);
  std::map<QString, QSize> after;
  ASSERT_TRUE(waitFor(
      [&] {
        // Read afresh at each poll. The number of pictures must fit first; otherwise a page that
        // has loaded none yet would pass the loop below. Pictures are told apart by their size
        // alone, so the photos need different sizes.
        after = pictures();
        if (after.size() != manager.Photos().size()) return false;
        for (const auto& [file, size] : after)
          if (QImageReader(file).size() != size) return false;
        return true;
      },
      kPageWaitMs))
      << "the page shows a picture its file no longer holds: " << Described(after);
  int renamed = 0;
  // Adds 1 for each file of the first trip whose size is now another one. With three photos in
  // reverse order the middle copy can keep its name and picture, so the count is compared with 0
  // and not with 3.
  for (const auto& [file, size] : before) renamed += QImageReader(file).size() != size;
  // Without such a file, a page still showing the old pictures would have passed the wait above.
  EXPECT_GT(renamed, 0) << "a copy's name holds another picture than for the trip before";
}

// The map editor's page follows the other maps' view.
TEST_F(MapPageHubTest, TheAreaMapsViewMovesAZoomSyncedPage) {
  // Switched on for this test, as the page is to follow the area map's view and not just a
  // selection.
  view_.SetZoomSync(true);
  MapView alps{46.02, 8.02, 12}, lakes{45.02, 9.02, 11};
  const std::vector<MapView*> views = {&alps, &lakes};
  // The user zooms in on the place.
  const std::vector<HubSender> senders = {{"CMainAreaMapWnd", [this](void* item) {
                                             const auto* v = static_cast<MapView*>(item);
                                             // The view starts one level too far out and the
                                             // button's click brings it to the wanted one: for
                                             // alps it is set to 11 and the click makes 12. The
                                             // change thus comes from a user's action. SetView
                                             // takes the longitude first.
                                             areaMap_.GetZoomModel().SetView(v->longitude, v->latitude, v->zoom - 1,
                                                                             areaMap_.width(), areaMap_.height());
                                             areaMap_.Button(CMainAreaMapWnd::kZoomInButton)->click();
                                           }}};
  const HubListener page = {"CGoogleMapView",
                            [&] {
                              // Centre and zoom come from two separate scripts, so they may belong
                              // to different moments while the map moves. The polling goes on
                              // until both fit one view.
                              const QString center = Run(CenterScript()).toString();
                              const int zoom = Run(QStringLiteral("gvoMap.getZoom()")).toInt();
                              for (const MapView* v : views) {
                                const QStringList parts = center.split(u',');
                                // The views are a whole degree apart, so 0.001 degrees allows for
                                // rounding without mixing them up.
                                if (parts.size() == 2 && zoom == v->zoom && std::abs(parts[0].toDouble() - v->latitude) < 1e-3 &&
                                    std::abs(parts[1].toDouble() - v->longitude) < 1e-3)
                                  return static_cast<const void*>(v);
                              }
                              // Both returns are cast to the same type, because the lambda has no
                              // declared return type and the two would otherwise not agree.
                              return static_cast<const void*>(nullptr);
                            },
                            [this](void* other) {
                              const auto* v = static_cast<MapView*>(other);
                              view_.ZoomTo(v->latitude, v->longitude, v->zoom);
                            },
                            kPageWaitMs};
  Cross("map view", views, senders, {page});
}

// What the user clicks on the page reaches the other windows.
TEST_F(MapPageHubTest, APlacemarkClickedOnThePageReachesEveryListener) {
  const std::vector<HubSender> senders = {
      {"CGoogleMapView", [this](void* item) { ClickMarkerAt(PlaceOf(static_cast<vrkObj_C*>(item))); }}};
  // The items are placemarks, while the photo windows report photos, so those listeners are
  // wrapped to compare placemarks. Waiting gives the whole group the page's time limit, as a click
  // on the page takes a while to reach the program.
  const std::vector<HubListener> listeners =
      Waiting({AsPlacemarks(PhotoListShows(photoList_)), AsPlacemarks(PhotoMediaListShows(mixed_)),
               AsPlacemarks(PhotoViewShows(photoView_)), AreaMapSelects(areaMap_)},
              kPageWaitMs);
  Cross("placemark selected", placemarks_, senders, listeners);
}

TEST_F(MapPageHubTest, ATrackClickedOnThePageReachesEveryListener) {
  const std::vector<HubSender> senders = {
      {"CGoogleMapView", [this](void* item) {
         // A track's line is found by its first point and by having exactly three points, which
         // leaves other lines in the layer alone. A fixture track with another number of points on
         // the page would no longer be clicked, and the listeners would wait in vain.
         Run(QStringLiteral("gvoLineLayer.eachLayer(function (l) { if (l.getLatLngs && l.getLatLngs().length === 3 &&"
                            " l.getLatLngs()[0].lat.toFixed(5) + ',' + l.getLatLngs()[0].lng.toFixed(5) === '%1')"
                            " l.fire('click'); }); true")
                 .arg(PlaceOf(vrkLine::GetFirstWayPoint(static_cast<vrkLine_C*>(item)))));
       }}};
  const std::vector<HubListener> listeners =
      Waiting({TrackListFocuses(trackList_), AreaMapSelects(areaMap_), ChartShows(chart_)}, kPageWaitMs);
  Cross("track selected", tracks_, senders, listeners);
}

TEST_F(MapPageHubTest, AMapMovedOnThePageMovesTheAreaMap) {
  view_.SetZoomSync(true);
  MapView alps{46.02, 8.02, 12}, lakes{45.02, 9.02, 11};
  const std::vector<MapView*> views = {&alps, &lakes};
  const std::vector<HubSender> senders = {
      {"CGoogleMapView", [this](void* item) {
         const auto* v = static_cast<MapView*>(item);
         // For alps this becomes gvoMap.setView([46.02, 8.02], 12), with the latitude first. The
         // page moves its own map, so the area map can learn of it only from what the page
         // reports.
         Run(QStringLiteral("gvoMap.setView([%1, %2], %3); true").arg(v->latitude).arg(v->longitude).arg(v->zoom));
       }}};
  const HubListener area = {"CMainAreaMapWnd",
                            [&]() -> const void* {
                              // The zoom level must be equal and the centre within 0.001 degrees,
                              // the same rule as for the opposite direction.
                              const MapZoomModel& zoom = areaMap_.GetZoomModel();
                              for (const MapView* v : views)
                                if (zoom.GetZoomLevel() == v->zoom && std::abs(zoom.GetCenterLat() - v->latitude) < 1e-3 &&
                                    std::abs(zoom.GetCenterLon() - v->longitude) < 1e-3)
                                  return v;
                              return nullptr;
                            },
                            [this](void* other) {
                              const auto* v = static_cast<MapView*>(other);
                              areaMap_.GetZoomModel().SetView(v->longitude, v->latitude, v->zoom, areaMap_.width(),
                                                              areaMap_.height());
                            },
                            kPageWaitMs};
  Cross("map view", views, senders, {area});
}

// Tracks that the Import Wizard reads from a logger drive's session file, and tracks downloaded
// from the logger, show in every view that reads the open trip, and the trip is marked modified.
TEST_F(MapPageHubTest, ImportedOrDownloadedTracksShowInEveryViewThatReadsTheWorkspace) {
  // Done before the frame exists, so that its download action finds the commands in place.
  gpsCmdObj_C::Instance().RegisterCommands();
  CMainFrame frame(document_.get());
  FrameAnswers answers;
  // Welcome, trip (which reads both sessions of the drive), tracks (the second one unticked), photos.
  answers.On<CImportWizard>([](CImportWizard* wizard) {
    wizard->PressNext();
    wizard->PressNext();
    // The second row is unticked, so one of the two sessions is imported. The row count is checked
    // first, because index(1, 0) would be invalid with fewer rows.
    QAbstractItemModel* tracks = wizard->TrackPage()->Grid()->Model();
    ASSERT_EQ(tracks->rowCount(), 2);
    tracks->setData(tracks->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    wizard->PressNext();
    wizard->PressFinish();
  });
  LoggerDrives drives(tempPath() / "drives");
  frame.Dialogs().pickDriveLogs = [](const utWString_C& sessionRoot) {
    // Stands in for the file dialog. The folder's name is added without a separator, so the given
    // root has to end in a slash for "GPSLOG/a.BIN" to lie below it. The two names are those the
    // import case puts on the drive.
    const std::string folder = shell_test::Str(sessionRoot) + "GPSLOG/";
    return std::optional<std::vector<utWString_C>>({shell_test::Wide(folder + "a.BIN"), shell_test::Wide(folder + "b.BIN")});
  };
  FakeParamLogger::Options options;
  options.records = 30;
  FakeParamLogger logger(options);
  // Declared after the logger and so destroyed before it, which keeps the changed environment
  // within the logger's lifetime.
  std::optional<testsupport::ScopedEnv> ports;
  UseAsOnlyPort(logger, ports);
  struct Case {
    const char* sender;
    std::function<void()> send;
  };
  // The cases build on each other: the import runs in a trip that already holds the downloaded
  // tracks, which is why the checks compare counts with the trip and not with fixed numbers.
  const Case cases[] = {
      {"gpsCmdObj download", [&] { TriggerAction(frame, 32995); }},
      {"CImportWizard",
       [&] {
         // The drive is added just before the import, so the download case runs without it.
         drives.Add("sdb", {{"CONFIG/Device.sys", "V9k"},
                            {"SESSION/GPSLOG/a.BIN", Session(30, k20100512)},
                            {"SESSION/GPSLOG/b.BIN", Session(30, k20100512 + 86400)}});
         TriggerAction(frame, 33036);
       }},
  };
  struct Shows {
    const char* listener;
    std::function<int()> tracks;  // the tracks the view offers
  };
  const Shows listeners[] = {
      {"CTrackListDlg", [this] { return trackList_.Grid()->Model()->rowCount(); }},
      {"CMireloGraphWnd", [this] { return chart_.TrackBox()->count(); }},
      {"CGoogleMapView", [this] { return Run(QStringLiteral("gvoLivePage.lineCount()")).toInt(); }},
  };
  // The list is filled and thrown away, as the count that GetLines returns is enough here.
  auto tripTracks = [this] {
    utList_C<vrkLine_C*> lines;
    return workspace().GetActiveProject()->GetLines(lines, nullptr, true);
  };
  for (const Case& c : cases) {
    const int32_t before = tripTracks();
    // Cleared for each case, so that the flag found at the end was set by this case and not by the
    // one before.
    document_->SetModifiedFlag(false);
    c.send();
    // The views agree with the trip even when nothing was added, so growth is required first. The
    // failure text includes the messages that the frame's dialogs showed.
    ASSERT_GT(tripTracks(), before) << c.sender << ": " << ::testing::PrintToString(answers.messages);
    // The trip is counted again at each poll, so the check stays right if more tracks arrive
    // during the wait.
    for (const Shows& shows : listeners)
      EXPECT_TRUE(waitFor([&] { return shows.tracks() == tripTracks(); }, kPageWaitMs))
          << c.sender << " to " << shows.listener << ": " << shows.tracks() << " of " << tripTracks();
    EXPECT_TRUE(document_->IsModified()) << c.sender << " to CmyPOIDoc";
  }
}

}  // namespace
