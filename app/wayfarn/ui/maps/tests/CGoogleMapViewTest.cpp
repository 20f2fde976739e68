/*
 * Drives the map view from both of its ends and checks what comes out of the other. Hub broadcasts
 * go in and the page script calls they cause are read from the recording view's calls list; texts
 * beginning with cmd: go in through OnPageCommand, and their effects show up as placemarks in the
 * project, as hub messages caught by the fixture's listener, or as further page calls. The host
 * hooks, the registry settings, the zoom model and the photo manager are shared by the whole
 * process, so the tests set them before use and put back what a later test could trip over. A test
 * clears calls before each step it wants to judge alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QStringList>

#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "MapZoomModel.h"
#include "wayfarn/commands/PhotoRunner.h"
#include "wayfarn/ui/maps/tests/RecordingMapView.h"
#include "wayfarn/TripMapPage.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "vrkLinkOps.h"
#include "wayfarn/commands/photoCmdObj.h"
#include "vrkPOIOps.h"

namespace {

// Holds the view under test together with a hub listener of its own, so that a test can tell what
// the view announced to others from what it told its page.
class CGoogleMapViewTest : public CommandFixture {
 protected:
  // The base fixture opens the project first, because the placemark type is created in that
  // project's store. The statics that follow are reset here since an earlier test may have left
  // them changed.
  void SetUp() override {
    CommandFixture::SetUp();
    placeType_ = project_->GetStore()->CreateType(kVrkTypeD, u"Place", u"DefaultIcon", nullptr, 9);
    MapZoomModel::Instance().SetView(0.0, 0.0, 3, 800, 600);
    CGoogleMapView::Hosts() = {};
    CRegistrySetting::g_SetLatLongUnit(0);
    CRegistrySetting::g_SetUseChinaGoogleMap(false);
    // The callback is a captureless lambda, so the fixture reaches it through the user pointer
    // given as the last argument. It returns 0 for the messages it records and for those it
    // ignores.
    listener_ = GetPrjMsgHub().Register(
        [](int32_t sender, int32_t code, utHubParam_C param, void* user) -> int32_t {
          auto* self = static_cast<CGoogleMapViewTest*>(user);
          // A payload is read with the code it was sent under, so the code has to be compared
          // before Read is called.
          if (code == kHubMapViewChanged) self->views_.push_back(param.Read(kHubMapViewChanged));
          if (code == kHubPlaceMarkSelected || code == kHubTrackSelected)
            self->selected_.push_back(
                {sender, (code == kHubTrackSelected ? param.Read(kHubTrackSelected) : param.Read(kHubPlaceMarkSelected)).object});
          return 0;
        },
        this);
  }
  void TearDown() override {
    // The hub holds a raw pointer to this fixture, so the listener goes before the base class
    // takes the project down and before the fixture itself is destroyed.
    GetPrjMsgHub().Unregister(listener_);
    // Tests install hooks that capture their own locals by reference. Emptying the hooks keeps a
    // later test from calling into a stack frame that is gone.
    CGoogleMapView::Hosts() = {};
    CommandFixture::TearDown();
  }
  // Gives back OnPageCommand's own result and drops the handled value; a test that needs that
  // value calls the view directly.
  bool Command(const QString& text) {
    int32_t handled = 0;
    return view_.OnPageCommand(text, &handled);
  }
  // Takes longitude before latitude, the reverse of the page commands and page calls, which write
  // latitude first.
  vrkPOI_C* AddPlaceMark(const char16_t* name, double lon, double lat) {
    return CreatePOI(project_, name, placeType_, duPoint_C(0, 0), duCoordinate_C(lon, lat, 0.0), nullptr, 0);
  }
  // The number is what GetPOIs returns; the list it fills is thrown away.
  int32_t PlaceMarkCount() {
    utList_C<vrkPOI_C*> pois;
    return project_->GetPOIs(pois, nullptr, duGeoRect_C());
  }
  // Sends as sender 0, which is not the view's own hub id, so the view does not take the message
  // for one of its own. The pack may be empty, as for kPrjHubProjectClosed, which carries no
  // payload.
  template <typename Payload, typename... Value>
  void Send(utHubCode_T<Payload> code, const Value&... payload) {
    GetPrjMsgHub().Broadcast(0, code, payload...);
  }
  // A broadcast of a code with its payload, from the sender it is given.
  template <typename Payload, typename... Value>
  static std::function<void(int32_t)> Message(utHubCode_T<Payload> code, const Value&... payload) {
    // Captures by value, so each table entry keeps its own copy of the payload. Pointers inside
    // the payload are copied as pointers, so their objects must live until the entry is sent.
    return [=](int32_t sender) { GetPrjMsgHub().Broadcast(sender, code, payload...); };
  }

  RecordingMapView view_;
  vrkType_C* placeType_ = nullptr;
  int32_t listener_ = 0;
  // Views announced over the hub while the fixture listens, in order of arrival, whoever sent
  // them.
  std::vector<utHubMapView_S> views_;
  std::vector<std::pair<int32_t, vrkObj_C*>> selected_;
};

TEST_F(CGoogleMapViewTest, HubMessagesBecomePageCalls) {
  vrkPOI_C* poi = AddPlaceMark(u"Pier", 121.5, 25.1);
  vrkLine_C* line = AddLine(u"Walk", 121.0, 3);
  vrkWayPoint_C* point = vrkLine::GetFirstWayPoint(line);
  // The second field decides whether the page is told: with 1 the pick becomes a page call, with 0
  // in quietPick the same placemark causes none.
  utHubSelection_S pickPoi{poi, 1};
  utHubSelection_S quietPick{poi, 0};
  utHubSelection_S pickLine{line, 1};
  utHubObjectChange_S added{kTripPlaceMarkAdded, poi, 0};
  // A null object with id 0, as in everything below, stands for the whole trip and reloads the
  // page. A removal also has a null object but names what went by its id, here 77.
  utHubObjectChange_S pointEdited{kTripObjectEdited, point, 0};
  utHubObjectChange_S everything{kTripObjectEdited, nullptr, 0};
  utHubObjectChange_S lineRemoved{kTripLineRemoved, nullptr, 77};
  // The two payloads order their numbers differently: a position holds longitude and then
  // latitude, a map view holds zoom, latitude and longitude. Both come out latitude first in the
  // page call.
  utHubPosition_S position{nullptr, 121.5, 25.25};
  utHubMapView_S far{25, 25.0, 121.0};
  struct Case {
    int32_t code;
    std::function<void(int32_t)> send;
    int32_t sender;
    const char* call;  // none: no call
  };
  const QString poiId = QString::number(poi->GetID()), lineId = QString::number(line->GetID());
  // Kept in named strings because the table stores only their c_str pointers, which must stay
  // valid until the loop has finished.
  const std::string selectPoi = ("onSelectPOI(9|" + poiId + ")").toStdString();
  const std::string selectLine = ("onSelectLine(11|" + lineId + ")").toStdString();
  const Case cases[] = {
      {kHubPlaceMarkSelected, Message(kHubPlaceMarkSelected, pickPoi), 0, selectPoi.c_str()},
      {kHubPlaceMarkSelected, Message(kHubPlaceMarkSelected, pickPoi), view_.HubId(), nullptr},  // its own message
      {kHubPlaceMarkSelected, Message(kHubPlaceMarkSelected, quietPick), 0, nullptr},
      {kHubTrackSelected, Message(kHubTrackSelected, pickLine), 0, selectLine.c_str()},
      {kPrjHubObjectChanged, Message(kPrjHubObjectChanged, pointEdited), 0, nullptr},  // a waypoint is no page object
      {kPrjHubObjectChanged, Message(kPrjHubObjectChanged, everything), 0, "appReload()"},
      {kPrjHubObjectChanged, Message(kPrjHubObjectChanged, lineRemoved), 0, "onDelLine(77)"},
      {kHubPositionChanged, Message(kHubPositionChanged, position), 0, "onPosition(25.25000000|121.50000000)"},
      {kHubMapViewChanged, Message(kHubMapViewChanged, far), 0, nullptr},  // no zoom following
      {kHubDistanceUnitChanged, Message(kHubDistanceUnitChanged, 0), 0, nullptr},
  };
  // One view serves all rows, and the recorded calls are cleared before each send, so a row sees
  // only what its own message caused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    view_.calls.clear();
    c.send(c.sender);
    // Compares the whole list, so an extra call fails a row just as a missing or different one
    // does.
    EXPECT_EQ(view_.calls, c.call ? QStringList{QString::fromLatin1(c.call)} : QStringList());
  }
  // An added placemark is sent to the page as an object with many fields, so only the start of the
  // call up to its id is checked here, outside the table.
  view_.calls.clear();
  Send(kPrjHubObjectChanged, added);
  ASSERT_EQ(view_.calls.size(), 1);
  EXPECT_TRUE(view_.calls[0].startsWith(QStringLiteral("onAddPOI({'id':") + poiId));
  // Following zoom, a level of 25 zooms the page to 20.
  view_.SetZoomSync(true);
  view_.calls.clear();
  Send(kHubMapViewChanged, far);
  EXPECT_EQ(view_.calls, QStringList{QStringLiteral("wndZoomTo(25.00000000|121.00000000|20)")});
}

// A folder standing where the script should go makes the write fail without any change of access
// rights. The view must report this once and still write its page.
TEST_F(CGoogleMapViewTest, AnUnwritableLanguageScriptIsToldAndThePageStillShown) {
  namespace fs = std::filesystem;
  const QString folder = TripMapPageFolder();
  ASSERT_FALSE(folder.isEmpty());
  // Folders in the places of every language script the counter can name.
  std::vector<fs::path> blocked;
  for (int n = 0; n < 5; ++n)
    blocked.push_back(fs::path(folder.toStdString()) / ("GMapV3InitFile" + std::to_string(n) + ".js"));
  for (const fs::path& path : blocked) {
    // Removing comes first because a folder cannot be created over an existing file of the same
    // name.
    fs::remove(path);  // a script an earlier page wrote
    fs::create_directory(path);
  }
  view_.ShowMapPage(nullptr, false);
  // The empty folders are removed before the first check, so a failing ASSERT cannot leave them in
  // the way of later tests.
  for (const fs::path& path : blocked) fs::remove(path);
  // The box (answered by the fixture) names the file and the reason.
  ASSERT_EQ(messages_.size(), 1u);
  const QString told = QString::fromStdString(messages_[0]);
  EXPECT_TRUE(
      told.contains(QStringLiteral("Cannot write the file ") + folder + QStringLiteral("GMapV3InitFile")))
      << messages_[0];
  // indexOf gives -1 when the text is missing, so a result above 0 means that a reason follows the
  // file name.
  EXPECT_GT(told.indexOf(QStringLiteral(".js: ")), 0) << "with the reason: " << messages_[0];
  EXPECT_FALSE(view_.PageFile().isEmpty()) << "the page is written all the same";
}

// Only the messages are sent; the objects stay in the store. That is why each row can select the
// same placemark and track again.
TEST_F(CGoogleMapViewTest, SelectionsAreDroppedWhenTheirObjectsGo) {
  vrkPOI_C* poi = AddPlaceMark(u"Pier", 121.5, 25.1);
  vrkLine_C* line = AddLine(u"Walk", 121.0, 3);
  struct Case {
    int32_t code;
    utHubObjectChange_S change;
    bool poiKept;
    bool lineKept;
  };
  // Removed objects are matched by id, since the message has no object to offer. The third row
  // uses an id that is not the selected track's and must leave both selections alone; closing the
  // project drops both.
  const Case cases[] = {
      {kPrjHubObjectChanged, {kTripPlaceMarkRemoved, nullptr, poi->GetID()}, false, true},
      {kPrjHubObjectChanged, {kTripLineRemoved, nullptr, line->GetID()}, true, false},
      {kPrjHubObjectChanged, {kTripLineRemoved, nullptr, line->GetID() + 100}, true, true},
      {kPrjHubProjectClosed, {}, false, false},
  };
  for (const Case& c : cases) {
    view_.SelectPOI(poi);
    view_.SelectLine(line);
    // The closing message has no payload, so it is sent by a call of its own form.
    if (c.code == kPrjHubObjectChanged)
      Send(kPrjHubObjectChanged, c.change);
    else
      Send(kPrjHubProjectClosed);
    EXPECT_EQ(view_.SelectedPOI() != nullptr, c.poiKept);
    EXPECT_EQ(view_.SelectedLine() != nullptr, c.lineKept);
  }
}

// The removal of an unselected track costs the page one call. Removing the selected one adds
// appReload after onDelLine, and the order of the two is checked as well.
TEST_F(CGoogleMapViewTest, RemovingTheSelectedTrackShowsTheWholeTripAgain) {
  vrkLine_C* shown = AddLine(u"Walk", 121.0, 3);
  vrkLine_C* other = AddLine(u"Ride", 122.0, 3);
  view_.SelectLine(shown);
  view_.calls.clear();
  Send(kPrjHubObjectChanged, utHubObjectChange_S{kTripLineRemoved, nullptr, other->GetID()});
  EXPECT_EQ(view_.calls, QStringList{QStringLiteral("onDelLine(%1)").arg(other->GetID())})
      << "the view stays on the selected track";
  view_.calls.clear();
  Send(kPrjHubObjectChanged, utHubObjectChange_S{kTripLineRemoved, nullptr, shown->GetID()});
  EXPECT_EQ(view_.calls,
            (QStringList{QStringLiteral("onDelLine(%1)").arg(shown->GetID()), QStringLiteral("appReload()")}));
}

TEST_F(CGoogleMapViewTest, GenerateDataCentresOnTheTripOrOnTheDefault) {
  // With nothing in the trip the data are three empty groups and the view falls back to latitude
  // 45, longitude 10, zoom 2.
  EXPECT_TRUE(Command(QStringLiteral("cmd:GenerateData")));
  EXPECT_EQ(view_.calls, (QStringList{QStringLiteral("appGenerateData( [  ] | [  ] | {  } )"),
                                      QStringLiteral("wndZoomTo(45.00000000|10.00000000|2)")}));
  EXPECT_TRUE(view_.IsDataLoaded());
  AddPlaceMark(u"South west", 100.0, 20.0);
  AddPlaceMark(u"North east", 120.0, 30.0);
  // The centre comes from the project's bounding box, which is brought up to date here after the
  // placemarks were added. Latitudes 20 and 30 give 25, longitudes 100 and 120 give 110; the zoom
  // is left unchecked.
  project_->ComputeBoundingBox();
  view_.calls.clear();
  Command(QStringLiteral("cmd:GenerateData"));
  ASSERT_EQ(view_.calls.size(), 2);
  EXPECT_TRUE(view_.calls[1].startsWith(QStringLiteral("wndZoomTo(25.00000000|110.00000000|"))) << view_.calls[1].toStdString();
  // A saved status decides where the next data start.
  view_.calls.clear();
  EXPECT_TRUE(Command(QStringLiteral("cmd:RefreshStatus:1:12:25.1:121.5:x:true")));
  EXPECT_EQ(view_.calls, QStringList{QStringLiteral("appReloadData()")});
  // The status is kept as the text after the command name. Its second to fourth fields are zoom,
  // latitude and longitude, so 12:25.1:121.5 comes back below as wndZoomTo(25.1, 121.5, 12).
  EXPECT_EQ(view_.Status(), QStringLiteral("1:12:25.1:121.5:x:true"));
  view_.calls.clear();
  Command(QStringLiteral("cmd:GenerateData"));
  // value(1) gives an empty string when there is no second call, so the check fails cleanly
  // instead of reading past the list.
  EXPECT_EQ(view_.calls.value(1), QStringLiteral("wndZoomTo(25.10000000|121.50000000|12)"));
  // The saved status serves one data request and is then used up; a further request would centre
  // on the trip again.
  EXPECT_TRUE(view_.Status().isEmpty());
}

// The page reports every move, including those the program asked for. Passing the latter on would
// make linked maps chase each other, so the view must tell its own requests from the user's moves.
TEST_F(CGoogleMapViewTest, ZoomReportsFollowOnlyWithZoomSyncAndNotTheProgramsOwnMove) {
  // The report is accepted, hence true, but without zoom sync it goes no further than the view.
  EXPECT_TRUE(Command(QStringLiteral("cmd:wndZoomTo:10.5:20.25:7")));
  EXPECT_TRUE(views_.empty());
  view_.SetZoomSync(true);
  view_.ZoomTo(10.5, 20.25, 7);
  EXPECT_TRUE(Command(QStringLiteral("cmd:wndZoomTo:10.50000000:20.25000000:7")));
  EXPECT_TRUE(views_.empty());
  // Neither this latitude nor this zoom was asked for by ZoomTo, so the move is the user's and is
  // announced once.
  EXPECT_TRUE(Command(QStringLiteral("cmd:wndZoomTo:11.5:20.25:8")));
  ASSERT_EQ(views_.size(), 1u);
  EXPECT_EQ(views_[0].zoom, 8);
  EXPECT_DOUBLE_EQ(views_[0].latitude, 11.5);
  // Two moves asked for before the page reported the first: neither report is the page's own, so
  // the other maps are not sent back to the first.
  views_.clear();
  view_.ZoomTo(10.5, 20.25, 7);
  view_.ZoomTo(12.5, 20.25, 9);
  EXPECT_TRUE(Command(QStringLiteral("cmd:wndZoomTo:10.50000000:20.25000000:7")));
  EXPECT_TRUE(Command(QStringLiteral("cmd:wndZoomTo:12.50000000:20.25000000:9")));
  EXPECT_TRUE(views_.empty());
  // A report of a move made before is the page's own once the moves after it were reported.
  EXPECT_TRUE(Command(QStringLiteral("cmd:wndZoomTo:10.50000000:20.25000000:7")));
  // The same text was swallowed a few lines above. Each request excuses one report, so this repeat
  // counts as a move made on the page.
  EXPECT_EQ(views_.size(), 1u);
}

// The placemark exists before the dialog opens, which is how the hook can read its name; a refusal
// must therefore take it out of the project again.
TEST_F(CGoogleMapViewTest, AddingAPlacemarkNeedsAProjectAndAPositionAndTheDialogsOk) {
  bool answer = false;
  QStringList descriptions;
  CGoogleMapView::Hosts().editPlacemark = [&](vrkPOI_C* poi) {
    descriptions << QString::fromStdU16String(vrkPOI::GetName(poi));
    return answer;
  };
  struct Case {
    const char* text;
    bool result;
    int placemarks;
  };
  // The first three rows lack a longitude, have a latitude that is no number, and have one beyond
  // 90 degrees. They fail before the dialog, while the cancelled row still returns true because
  // the command itself was understood.
  const Case cases[] = {
      {"cmd:UserAddPOI:25.1", false, 0},
      {"cmd:UserAddPOI:north:121.5", false, 0},
      {"cmd:UserAddPOI:95.0:121.5", false, 0},
      {"cmd:UserAddPOI:25.1:121.5:Cafe:false:open 9:00", true, 0},  // cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    view_.calls.clear();
    EXPECT_EQ(Command(QString::fromLatin1(c.text)), c.result);
    EXPECT_EQ(PlaceMarkCount(), c.placemarks);
    EXPECT_TRUE(view_.calls.isEmpty());
  }
  // A single entry shows that the rejected rows did not open the dialog.
  EXPECT_EQ(descriptions, QStringList{QStringLiteral("Cafe")});
  answer = true;
  EXPECT_TRUE(Command(QStringLiteral("cmd:UserAddPOI:25.1:121.5:Cafe:false:open 9:00")));
  EXPECT_EQ(PlaceMarkCount(), 1);
  ASSERT_EQ(view_.calls.size(), 1);
  EXPECT_TRUE(view_.calls[0].contains(QStringLiteral("'name':'Cafe'")));
  // The description has a colon of its own, so it must reach the page whole although colons also
  // separate the command's fields.
  EXPECT_TRUE(view_.calls[0].contains(QStringLiteral("open 9:00"))) << view_.calls[0].toStdString();
  TripMgr::Instance().CloseProject(false);
  EXPECT_FALSE(Command(QStringLiteral("cmd:UserAddPOI:25.1:121.5")));
  EXPECT_FALSE(Command(QStringLiteral("cmd:UserAddDest:25.1:121.5")));
}

// A placemark whose dialog attached photos and was cancelled leaves nothing: a photo new to the
// trip goes with it, one the trip held before is bound where it was; the next placemark is a row
// of its own and the earlier placemark keeps its name and photo.
TEST_F(CGoogleMapViewTest, ACancelledPlacemarkTakesAwayWhatItsDialogAttached) {
  CPhotoManager& photos = CPhotoManager::GetInstance();
  // The photo manager is a single shared instance, so photos left by an earlier test are dropped
  // before the counts below mean anything.
  photos.ClearAll();
  photos.SetProject(project_, nullptr);
  photos.SetPhotoRun(OnOwnPhotoRunner());
  // Both files are copies of one picture, so only their paths tell them apart. The path is
  // returned in the UTF-16 form that AttachPhoto takes.
  const auto copy = [&](const char* name) {
    const std::filesystem::path target = tempPath() / name;
    std::filesystem::copy_file(std::filesystem::path(PHOTO_TEST_DATA) / "kodak-dc210.jpg", target);
    return utWString_C(target.u16string().c_str());
  };
  const utWString_C held = copy("held.jpg");
  const utWString_C fresh = copy("fresh.jpg");
  vrkPOI_C* harbour = AddPlaceMark(u"Harbour", 121.0, 25.0);
  // Binds the held photo to the harbour before the dialog is opened, which gives the cancel a
  // binding to restore.
  ASSERT_EQ(photoCmdObj_C::Instance().AttachPhoto(harbour, {held})->status, 1);
  const int32_t harbourId = harbour->GetID();
  bool answer = false;
  CGoogleMapView::Hosts().editPlacemark = [&](vrkPOI_C* poi) {
    if (!answer) {
      // Attaching moves the held photo from the harbour to the new placemark and adds the fresh
      // one. The count becomes 2, not 3, because the held photo is already known.
      EXPECT_EQ(photoCmdObj_C::Instance().AttachPhoto(poi, {held, fresh})->status, 1);
      EXPECT_EQ(photos.GetPhotoCount(), 2);
    }
    if (answer) vrkPOI::SetName(poi, u"PM3");
    return answer;
  };
  EXPECT_TRUE(Command(QStringLiteral("cmd:UserAddPOI:25.1:121.5")));
  EXPECT_EQ(PlaceMarkCount(), 1);
  // After the cancel the fresh photo is gone, and the held one is back at the harbour, still
  // marked as bound by hand.
  ASSERT_EQ(photos.GetPhotoCount(), 1);
  EXPECT_EQ(photos.Photos()[0]->GetSourcePath(), std::u16string(held.GetStr()));
  EXPECT_EQ(photos.Photos()[0]->GetBoundObject(), harbour);
  EXPECT_TRUE(photos.Photos()[0]->IsManualBinding());

  answer = true;
  EXPECT_TRUE(Command(QStringLiteral("cmd:UserAddPOI:25.2:121.6")));
  EXPECT_EQ(PlaceMarkCount(), 2);
  // Looked up again by id, so the check is on what the store holds under that id and not on the
  // pointer kept from before.
  auto* kept = static_cast<vrkPOI_C*>(project_->FindObject(kVrkPOI, harbourId));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::u16string(vrkPOI::GetName(kept)), u"Harbour");
  std::vector<CPhoto*> bound;
  photos.GetPhotosOfObject(kept, bound);
  EXPECT_EQ(bound.size(), 1u);
  // The manager outlives the test, so its photos, project and runner are taken away before the
  // fixture closes the project they refer to.
  photos.ClearAll();
  photos.SetProject(nullptr, nullptr);
  photos.SetPhotoRun({});
}

TEST_F(CGoogleMapViewTest, CommandsComeOnlyFromTheViewsOwnPage) {
  view_.ownPage = false;
  int32_t handled = 0;
  EXPECT_FALSE(view_.OnPageCommand(QStringLiteral("cmd:GenerateData"), &handled));
  EXPECT_TRUE(view_.calls.isEmpty());
  // Not a command at all: not handled.
  handled = 0;
  // The prefix has to stand at the very start: this text contains cmd: from its second character
  // on and is still refused, with handled left at 0.
  EXPECT_FALSE(view_.OnPageCommand(QStringLiteral("xcmd:GenerateData"), &handled));
  EXPECT_EQ(handled, 0);
  // A real view without its page refuses too.
  CGoogleMapView plain;
  EXPECT_FALSE(plain.OnPageCommand(QStringLiteral("cmd:onInitLayout"), &handled));
}

TEST_F(CGoogleMapViewTest, MouseMovesShowThePositionAndMapTypesReloadOnceInTheChinaEdition) {
  QStringList texts;
  CGoogleMapView::Hosts().setLocationText = [&](const QString& text) { texts << text; };
  EXPECT_TRUE(Command(QStringLiteral("cmd:mapMouseMove:25.0331:121.5")));
  ASSERT_EQ(texts.size(), 1);
  // 25.0331 degrees is 25 degrees and 1.986 minutes; the rest, 0.986 minutes, is 59.16 seconds,
  // shown as 59. Minutes are padded to two digits and seconds are not.
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Latitude: 25\u00b01'59\"N \t Longitude: 121\u00b030'0\"E")))
      << texts[0].toStdString();
  CRegistrySetting::g_SetUseChinaGoogleMap(true);
  EXPECT_TRUE(Command(QStringLiteral("cmd:mapTypeChanged:PhysicalMap")));
  EXPECT_TRUE(Command(QStringLiteral("cmd:mapTypeChanged:PhysicalMap")));
  // The second report names the type already in force, so it must not reload the page again.
  EXPECT_EQ(view_.calls.count(QStringLiteral("appReload()")), 1);
  EXPECT_EQ(CGoogleMapView::LastMapType(), QStringLiteral("PhysicalMap"));
  // The last map type is static and outlives this view, so another type is reported before the
  // test ends.
  Command(QStringLiteral("cmd:mapTypeChanged:NormalMap"));
}

}  // namespace
