/*
 * Feeds a recording map view the command texts a map page sends, then checks the script calls it
 * answers with, the state of the plan and the hub messages. The view logs what its dialogs were
 * asked and takes their answers from queues the test fills beforehand; an empty queue acts as a
 * cancelled dialog. A test that queues no answer therefore checks what is proposed, and one that
 * queues an answer checks what is made of it. Later tests add a local HTTP server for elevation
 * tiles and a GPX export, to follow an edit from the page through to the written file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

#include "carvello/ui/widgets/CMainFrame.h"
#include "carvello/CPlanRoute.h"
#include "carvello/CPlanSection.h"
#include "carvello/ui/widgets/CPrjTreeCtrl.h"
#include "carvello/ui/widgets/CPrjTreeDlg.h"
#include "carvello/CRegistrySetting.h"
#include "CSettingKey.h"
#include "carvello/CarvelloHubCodes.h"
#include "DtedTileCache.h"
#include "carvello/ui/web/tests/MapViewFixture.h"
#include "carvello/PlanDeviceLabels.h"
#include "carvello/PlanExport.h"
#include "carvello/PlanList.h"
#include "carvello/PlanMapPage.h"
#include "TestHttpServer.h"
#include "duChinaOffset.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkWayPointOps.h"

namespace {

// Widens UTF-8 text to the UTF-16 that commands are given in, since snprintf and std::to_string
// yield narrow text.
std::u16string U(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

// The fixture base is built before `view` and destroyed after it, so the plan exists for the whole
// life of the view.
class CGMapViewTest : public MapViewFixture {
 protected:
  // Places at height 0, which is a known height and not an unset one. A null route leaves the
  // placemark on no route. The plan owns the result, so the pointer is good only while the plan
  // keeps the placemark.
  CPlaceMark* AddPlaceMark(const char16_t* name, double latitude, double longitude, CPlanRoute* route = nullptr) {
    return plan->AddPlaceMark(utWString_C(name), route, latitude, longitude, 0.0);
  }
  // Fills in the name alone; every other field stays at the record's default.
  static PlaceMarkProp_S Named(const char16_t* name) {
    PlaceMarkProp_S record;
    record.name = utWString_C(name);
    return record;
  }

  RecordingMapView view;
};

// `handled` says whether the text has the form of a command, the result whether a handler of that
// name ran and succeeded. The prefix is case-sensitive, so `CMD:` is no command (handled 0), while
// an unknown name after `cmd:` is handled and still gives false. An edit whose argument names no
// placemark gives true and sends the page nothing.
TEST_F(CGMapViewTest, TextsThatAreNoCommandOrNoKnownCommand) {
  struct Case {
    const char16_t* text;
    bool result;
    int32_t handled;
  } const cases[] = {
      {u"CMD:onInitGMap:", false, 0},
      {u"about:blank", false, 0},
      {u"cmd:noSuchCommand:{}", false, 1},
      {u"cmd:userEditPlacemark:{}", true, 1},
      // Not an object: read as an empty one.
      {u"cmd:userEditPlacemark:[1,2]", true, 1},
      {u"cmd:userEditPlacemark:not json", true, 1},
  };
  for (const Case& c : cases) {
    // Set to 0 for each text, so a 1 can only come from this call.
    int32_t handled = 0;
    EXPECT_EQ(view.Command(c.text, &handled), c.result) << QString::fromStdU16String(c.text).toStdString();
    EXPECT_EQ(handled, c.handled) << QString::fromStdU16String(c.text).toStdString();
  }
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(CGMapViewTest, AddPlacemarkProposesItsNameAndKeepsColonsOfTheDescription) {
  // The description has colons of its own, so the text may be split only at the colon after `cmd`
  // and the one after the name. Splitting at each colon, or at the last one, would cut the JSON
  // apart.
  EXPECT_TRUE(view.Command(u"cmd:userAddPlacemark:{\"Name\":\"\",\"Lat\":25.5,\"Lng\":121.25,\"Description\":\"a::b:\"}"));
  ASSERT_EQ(view.placeMarkAsked.size(), 1u);
  EXPECT_EQ(Text(view.placeMarkAsked[0].name), u"My Placemark");
  EXPECT_EQ(Text(view.placeMarkAsked[0].description), u"a::b:");
  EXPECT_DOUBLE_EQ(view.placeMarkAsked[0].latitude, 25.5);
  EXPECT_DOUBLE_EQ(view.placeMarkAsked[0].longitude, 121.25);
  // Cancelled: nothing made, nothing sent.
  EXPECT_TRUE(plan->m_placeMarks.empty());
  EXPECT_TRUE(view.calls.empty());

  HubLog hub;
  // Starting from the record the dialog was given keeps the position at 25.5, 121.25; only the
  // name and the category differ.
  PlaceMarkProp_S answer = view.placeMarkAsked[0];
  answer.name = utWString_C(u"Harbour");
  answer.category = 3;
  view.placeMarkAnswers.push_back(answer);
  EXPECT_TRUE(view.Command(u"cmd:userAddPlacemark:{\"Name\":\"Quay\",\"Lat\":25.5,\"Lng\":121.25,\"Description\":\"\"}"));
  // A name that is not empty is proposed as it came, but the placemark gets the name of the
  // answer, Harbour and not Quay.
  EXPECT_EQ(Text(view.placeMarkAsked[1].name), u"Quay");
  ASSERT_EQ(plan->m_placeMarks.size(), 1u);
  CPlaceMark* made = plan->m_placeMarks[0].get();
  EXPECT_EQ(Text(made->GetName()), u"Harbour");
  EXPECT_EQ(made->GetTypeCode(), 3);
  EXPECT_EQ(view.Names(), (std::vector<QString>{"appAddPlacemark", "appSetTotalInsertNum", "appUpdateMappingTable"}));
  // Argument 0 is the marker text. After it come the type code taken from the category (3),
  // whether the placemark is on a route, and its device label, A for the first.
  EXPECT_EQ(view.calls[0].args.mid(1), (QStringList{"3", "false", "A"}));
  EXPECT_TRUE(view.calls[0].args[0].contains(QStringLiteral("'name':'Harbour'")));
  EXPECT_EQ(view.calls[1].args, QStringList{QString::number(plan->m_nDevicePoints)});
  ASSERT_EQ(hub.changes.size(), 1u);
  EXPECT_EQ(hub.changes[0].kind, kPlanPlaceMarkAdded);
  EXPECT_EQ(hub.changes[0].object, static_cast<vrkObj_C*>(made->m_pPOI));
  // The change goes out under the view's own listener id, so a receiver can tell who made it.
  EXPECT_EQ(hub.senders, std::vector<int32_t>{view.ListenerId()});
}

// The same command runs twice: first with no answer queued, which cancels, then with the proposed
// record itself as the answer, which is OK pressed without a change.
TEST_F(CGMapViewTest, AddLineCancelMakesNothingAndOkMakesTheLineOfThePoints) {
  const std::u16string text =
      u"cmd:userAddLine:{\"Color\":\"#ff8000\",\"Opacity\":0.5,\"Width\":4,\"PntAry\":[{\"Lat\":1,\"Lng\":2},"
      u"{\"Lat\":3,\"Lng\":4},{\"Lat\":5,\"Lng\":6}]}";
  EXPECT_TRUE(view.Command(text));
  ASSERT_EQ(view.lineAsked.size(), 1u);
  EXPECT_EQ(Text(view.lineAsked[0].name), u"My Line");
  // The record keeps red in the lowest byte: #ff8000 is red 255, green 128, blue 0, which gives
  // 0x0080FF.
  EXPECT_EQ(view.lineAsked[0].color, 0x0080FFu);
  EXPECT_EQ(view.lineAsked[0].width, 4);
  // The dialog shows the length of the line drawn (great circles of 314.3 and 314.2 km).
  EXPECT_NEAR(view.lineAsked[0].distance, 628.49, 0.01);
  EXPECT_TRUE(plan->m_routes.empty());

  view.lineAnswers.push_back(view.lineAsked[0]);
  EXPECT_TRUE(view.Command(text));
  ASSERT_EQ(plan->m_routes.size(), 1u);
  utList_C<vrkWayPoint_C*> points;
  vrkLine::GetWayPoints(plan->m_routes[0]->m_pLine, points, false, -1);
  std::vector<std::pair<double, double>> got;
  for (utListNode_S* pos = points.GetHeadPosition(); pos;) {
    // GetNext hands out the element at `pos` and moves `pos` on; it becomes null after the last
    // one, which ends the loop.
    const duCoordinate_C c = vrkWayPoint::GetCoordinate(utList_C<vrkWayPoint_C*>::GetNext(pos));
    // Latitude goes first to match the expected pairs; the constructor of duCoordinate_C takes
    // longitude first.
    got.emplace_back(c.GetLat(), c.GetLon());
  }
  EXPECT_EQ(got, (std::vector<std::pair<double, double>>{{1, 2}, {3, 4}, {5, 6}}));
  // Both lengths must come out of the same way of measuring, hence the tolerance of 1e-9 and not
  // the 0.01 used above.
  EXPECT_NEAR(vrkLine::GetTotalDistance(plan->m_routes[0]->m_pLine), view.lineAsked[0].distance, 1e-9)
      << "the line made measures what the dialog showed";
  ASSERT_FALSE(view.calls.empty());
  EXPECT_EQ(view.calls[0].name, QStringLiteral("appAddRouteLine"));
  ASSERT_EQ(view.calls[0].args.size(), 3);
  // False says that the route has no separate road line, so no fourth argument follows.
  EXPECT_EQ(view.calls[0].args[2], QStringLiteral("false"));
  // The dialog's colour goes to the line's style.
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  vrkVStyle::GetFillColor(vrkLine::GetStyle(plan->m_routes[0]->m_pLine), red, green, blue, alpha);
  EXPECT_EQ((std::vector<int>{red, green, blue}), (std::vector<int>{255, 128, 0}));
}

TEST_F(CGMapViewTest, ABadColourProposesTheDefaultRouteColour) {
  // One text for each way to fail: no hash sign, no digits, too many digits, and characters that
  // are not hexadecimal.
  for (const char16_t* colour : {u"red", u"#", u"#12345678", u"#xyz"}) {
    // Emptied each round so that the size of 1 below proves this round's dialog was asked, even
    // with an empty point list.
    view.lineAsked.clear();
    view.Command(u"cmd:userAddLine:{\"Color\":\"" + std::u16string(colour) + u"\",\"Width\":3,\"PntAry\":[]}");
    ASSERT_EQ(view.lineAsked.size(), 1u);
    // Compared with a fresh record and not a literal, so the test still holds if the default
    // colour is changed.
    EXPECT_EQ(view.lineAsked[0].color, LineProp_S().color) << QString::fromStdU16String(colour).toStdString();
  }
}

TEST_F(CGMapViewTest, InitWithoutACurrentPlanOnlyDisablesTheTools) {
  // Only the current plan is taken away here; the next test shows what the same command sends with
  // one.
  g_pCurrentPlanProject = nullptr;
  EXPECT_TRUE(view.Command(u"cmd:onInitGMap:"));
  EXPECT_EQ(view.Names(), std::vector<QString>{"appDisableAddRouteCmd"});
}

TEST_F(CGMapViewTest, InitSendsEveryObjectWithTheTotal) {
  // Placemark b is added before a and sits on the route, so the order sent and the flag for being
  // on a route can both be told from the order of adding.
  CPlanRoute* route = MakeRoute(plan, 3);
  AddPlaceMark(u"b", 0.0, 0.002, route);
  AddPlaceMark(u"a", 0.0, 0.001);
  EXPECT_TRUE(view.Command(u"cmd:onInitGMap:"));
  // Two placemarks and one route are each followed by a total, and one more total closes the list,
  // so it comes four times. The mapping table and the fit must come after the objects they refer
  // to.
  EXPECT_EQ(view.Names(),
            (std::vector<QString>{"appDisableAddRouteCmd", "appAddPlacemark", "appSetTotalInsertNum", "appAddPlacemark",
                                  "appSetTotalInsertNum", "appAddRouteLine", "appSetTotalInsertNum",
                                  "appSetTotalInsertNum", "appUpdateMappingTable", "appFitAllObject"}));
  const QString total = QString::number(plan->m_nDevicePoints);
  // Each total is the final number from the start, not a count that grows with the objects sent.
  for (const auto& call : view.calls) {
    if (call.name == QStringLiteral("appSetTotalInsertNum")) {
      EXPECT_EQ(call.args, QStringList{total});
    }
  }
  // Placemarks in name order, with their slots; the one on the route says so.
  EXPECT_TRUE(view.calls[1].args[0].contains(QStringLiteral("'name':'a'")));
  // Skipping the marker text and the type code leaves the on-a-route flag and the device label.
  EXPECT_EQ(view.calls[1].args.mid(2), (QStringList{"false", "A"}));
  EXPECT_EQ(view.calls[3].args.mid(2), (QStringList{"true", "B"}));
}

// Every call of the page's start-up, argument by argument, as the plan's own writers give it,
// with and without the China option.
TEST_F(CGMapViewTest, InitSendsTheObjectTextsAsThePlanWritesThem) {
  CPlanRoute* plain = MakeRoute(plan, 3);
  // The quotes show that the description reaches the call as it is: the expected argument below is
  // the raw text.
  plain->SetDescription(utWString_C(u"by the 'quay'"));
  CPlanRoute* along = plan->CreateRoute(true);
  // The route's own line and its road line get different points, so sending one in place of the
  // other would show in the texts.
  AddPoints(along->m_pLine, 2, 5.0, 1.0);
  AddPoints(along->m_pAlongRoadLine, 4, 5.0, 0.5);
  // The names alternate between Tower and Gate, so they are added out of name order and three
  // placemarks share each name. Type codes 0 to 5 tell them apart, only the second is on a route,
  // and the places lie in China, where the option has an effect.
  for (int i = 0; i < 6; ++i)
    AddPlaceMark(i % 2 ? u"Gate" : u"Tower", 39.9 + i * 1e-3, 116.4, i == 1 ? plain : nullptr)->SetTypeCode(i);
  const bool settings[] = {false, true};
  QString firstMarker[2];
  for (const bool china : settings) {
    // Written before the command, since the start-up calls must follow the setting as it is at
    // that moment.
    CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser()).SetBool(u"UseChinaGoogleMap", china);
    view.calls.clear();
    EXPECT_TRUE(view.Command(u"cmd:onInitGMap:"));

    const QStringList total{QString::number(plan->m_nDevicePoints)};
    std::vector<RecordingMapView::Call> expected{{"appDisableAddRouteCmd", {}}};
    // The expected texts come from the plan's own writers. The test thus fixes the order of the
    // calls and the layout of their arguments, and leaves the text format to the writers.
    for (const auto& placeMark : plan->m_placeMarks) {
      utWString_C text;
      placeMark->m_pPOI->WriteJsMarker(text, u"", china, 0, nullptr);
      expected.push_back({"appAddPlacemark",
                          {Q(text), QString::number(placeMark->GetTypeCode()), placeMark->m_pRoute ? "true" : "false",
                           Q(GetPlaceMarkDeviceLabel(placeMark.get(), false))}});
      expected.push_back({"appSetTotalInsertNum", total});
    }
    for (const auto& route : plan->m_routes) {
      utWString_C own;
      route->m_pLine->WriteJsLine(own, china, false);
      QStringList args{Q(own), Q(route->GetDescription())};
      // Only an along-road route sends a fourth argument, its road line; for the others the list
      // ends at "false".
      if (route->m_bAlongRoad) {
        utWString_C road;
        route->m_pAlongRoadLine->WriteJsLine(road, china, false);
        args << "true" << Q(road);
      } else {
        args << "false";
      }
      expected.push_back({"appAddRouteLine", args});
      expected.push_back({"appSetTotalInsertNum", total});
    }
    expected.push_back({"appSetTotalInsertNum", total});
    expected.push_back({"appUpdateMappingTable", {Q(PlanMappingTableJson(*plan))}});
    expected.push_back({"appFitAllObject", {}});

    // Must stop the test on a mismatch, because the loop below indexes the recorded calls by the
    // expected count.
    ASSERT_EQ(view.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(view.calls[i].name, expected[i].name) << i;
      EXPECT_EQ(view.calls[i].args, expected[i].args) << i;
    }
    // Call 0 disables the tool, so call 1 is the first placemark. The flag serves as the index, 0
    // without the option and 1 with it.
    firstMarker[china] = view.calls[1].args[0];
  }
  // The option moves the shown positions.
  EXPECT_NE(firstMarker[0], firstMarker[1]);
  CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser()).SetBool(u"UseChinaGoogleMap", false);
}

TEST_F(CGMapViewTest, PositionsGoToThePageWithEightDecimals) {
  // ShowPosition takes the longitude first, while the page gets the latitude first. Eight decimals
  // of a degree are about a millimetre on the ground.
  view.ShowPosition(121.5, 25.0);
  ASSERT_EQ(view.calls.size(), 1u);
  EXPECT_EQ(view.calls[0].name, QStringLiteral("onPosition"));
  EXPECT_EQ(view.calls[0].args, (QStringList{"25.00000000", "121.50000000"}));
}

// The page sends positions as it shows them, so the view has to take the offset off again before
// storing. Sending back the shown place must therefore end at the stored one.
TEST_F(CGMapViewTest, WithTheChinaOptionAMoveToTheShownPlaceKeepsTheStoredPlace) {
  CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser()).SetBool(u"UseChinaGoogleMap", true);
  CPlaceMark* placeMark = AddPlaceMark(u"Gate", 39.9, 116.4);
  const duCoordinate_C stored = vrkPOI::GetCoordinate(placeMark->m_pPOI);
  const duCoordinate_C shown = ApplyChinaOffset(stored);
  // Without a real shift at this place the test would pass with no conversion at all. The shift
  // must exceed 1e-4 degrees, a hundred times the tolerance allowed below.
  ASSERT_GT(std::abs(shown.GetLat() - stored.GetLat()) + std::abs(shown.GetLon() - stored.GetLon()), 1e-4);
  char text[200];
  // Ten decimals keep the rounding of the text far below the 1e-6 the result is checked with.
  std::snprintf(text, sizeof text, "cmd:userMovePlacemark:{\"Id\":%d,\"Lat\":%.10f,\"Lng\":%.10f}",
                placeMark->m_pPOI->GetID(), shown.GetLat(), shown.GetLon());
  EXPECT_TRUE(view.Command(U(text)));
  const duCoordinate_C after = vrkPOI::GetCoordinate(placeMark->m_pPOI);
  EXPECT_NEAR(after.GetLat(), stored.GetLat(), 1e-6);
  EXPECT_NEAR(after.GetLon(), stored.GetLon(), 1e-6);
  // The move came from the page, so it is not sent back to it.
  EXPECT_TRUE(view.calls.empty());
}

// A placemark moved where the elevation tile is not held yet is moved at once without a height and
// takes the ground's once the tile came.
TEST_F(CGMapViewTest, AMovedPlacemarkTakesTheGroundsHeightWhenTheTileComes) {
  testsupport::TestHttpServer server;
  testsupport::TrustTestServer();
  // Seventy degrees east, where no other test asks for a tile.
  const double latitude = 0.25, longitude = 70.25;
  DtedCell_S cell;
  ASSERT_TRUE(FindDtedCell(latitude, longitude, cell));
  std::string tile;
  // A tile is kSamples heights of 16 bits, low byte first: 321 is 0x0141, so each sample is the
  // bytes 0x41 and 0x01. With one height everywhere it does not matter which sample the view
  // reads.
  for (int32_t i = 0; i < DtedTileCache::kSamples; ++i)
    tile += {static_cast<char>(321 & 0xff), static_cast<char>(321 >> 8)};
  const std::u16string path = cell.TilePath();
  // Copying the path character by character into narrow text works only because it is plain ASCII.
  server.Serve("/DTED/" + std::string(path.begin(), path.end()), testsupport::ServedReply(200, tile, 300));
  testsupport::WriteOptionsSetting(u"DtedServerAddress", server.HttpBase());
  // The elevation tiles' server is read once an event round: the next round uses the new one.
  QCoreApplication::processEvents();
  // Starts far from the tile, so the height of 321 can only come from the place it is moved to.
  CPlaceMark* placeMark = AddPlaceMark(u"Hill", 1.0, 2.0);
  char text[200];
  std::snprintf(text, sizeof text, "cmd:userMovePlacemark:{\"Id\":%d,\"Lat\":%.10f,\"Lng\":%.10f}",
                placeMark->m_pPOI->GetID(), latitude, longitude);
  EXPECT_TRUE(view.Command(U(text)));
  const duCoordinate_C moved = vrkPOI::GetCoordinate(placeMark->m_pPOI);
  EXPECT_NEAR(moved.GetLat(), latitude, 1e-6);
  EXPECT_EQ(moved.GetAlt(), kUnsetCoordinate) << "the tile is on its way";
  // No further command is sent: the height must arrive by itself once the tile is there.
  EXPECT_TRUE(waitFor([&] { return vrkPOI::GetCoordinate(placeMark->m_pPOI).GetAlt() == 321.0; }))
      << vrkPOI::GetCoordinate(placeMark->m_pPOI).GetAlt();
  // The late height must be set at the new place, without undoing the move.
  EXPECT_NEAR(vrkPOI::GetCoordinate(placeMark->m_pPOI).GetLon(), longitude, 1e-6);
  testsupport::WriteOptionsSetting(u"DtedServerAddress", "");
  testsupport::ForgetTestServer();
}

// A placemark moved where the ground is unknown keeps no height of its old place: the itinerary
// climbs to the route's height at its new place.
TEST_F(CGMapViewTest, AMovedPlacemarkWithoutGroundClimbsToTheRouteAtItsPlace) {
  CPlanRoute* route = MakeRoute(plan, 11);
  std::vector<int32_t> heights;
  // Point i gets 400 + 10 * i, so the route rises evenly from 400 to 500 over its eleven points.
  for (int i = 0; i < 11; ++i) heights.push_back(400 + 10 * i);
  ASSERT_TRUE(route->FillElevations(heights));
  // The old height of 300 lies below the whole route, so a climb reckoned from it would stand out.
  CPlaceMark* placeMark = plan->AddPlaceMark(utWString_C(u"Hut"), route, 0.0, 0.002, 300.0);
  ASSERT_NE(placeMark, nullptr);
  const std::u16string move = u"cmd:userMovePlacemark:{\"Id\":" +
                              U(std::to_string(placeMark->m_pPOI->GetID())) + u",\"Lat\":0,\"Lng\":0.004}";
  EXPECT_TRUE(view.Command(move));
  EXPECT_EQ(vrkPOI::GetCoordinate(placeMark->m_pPOI).GetAlt(), kUnsetCoordinate);
  const auto& sections = route->BuildSections();
  // One placemark on the route cuts it into two sections, one up to the hut and one after it.
  ASSERT_EQ(sections.size(), 2u);
  // The move to 0.004 puts the hut at the route's point 4, where the height is 400 + 10 * 4 = 440.
  // That leaves 40 to climb before it and 60 after it.
  EXPECT_EQ(sections[0]->m_nClimb, 440 - 400);
  EXPECT_EQ(sections[1]->m_nClimb, 500 - 440);
}

TEST_F(CGMapViewTest, RemovingAskedNoChangesNothingAndYesRemoves) {
  CPlaceMark* placeMark = AddPlaceMark(u"Gate", 1.0, 2.0);
  // Kept apart because `placeMark` must not be used once the plan has dropped it, and the id is
  // still needed for the last check.
  const int32_t id = placeMark->m_pPOI->GetID();
  const std::u16string text = u"cmd:userRemovePlacemark:{\"Id\":" + U(std::to_string(id)) + u"}";
  view.confirmAnswer = false;
  EXPECT_TRUE(view.Command(text));
  EXPECT_EQ(view.confirmAsked.size(), 1u);
  EXPECT_EQ(plan->m_placeMarks.size(), 1u);
  // A refusal still sends the mapping table, and nothing else.
  EXPECT_EQ(view.Names(), std::vector<QString>{"appUpdateMappingTable"});

  view.calls.clear();
  view.confirmAnswer = true;
  EXPECT_TRUE(view.Command(text));
  EXPECT_TRUE(plan->m_placeMarks.empty());
  // The removal goes first, so the total and the tables that follow already leave the placemark
  // out. The table is sent twice on this path.
  EXPECT_EQ(view.Names(), (std::vector<QString>{"appRemovePlacemark", "appSetTotalInsertNum", "appUpdateMappingTable",
                                                "appUpdateMappingTable"}));
  EXPECT_EQ(view.calls[0].args, QStringList{QString::number(id)});
}

TEST_F(CGMapViewTest, WithoutAnOpenProjectRemoveAsksNothingAndAddLineMakesNothing) {
  // The current plan, the list of projects and the manager's open project are held apart, so all
  // three are cleared to leave nothing open.
  g_pCurrentPlanProject = nullptr;
  g_planProjects.clear();
  mgr.CloseProject(false);
  EXPECT_TRUE(view.Command(u"cmd:userRemovePlacemark:{\"Id\":1}"));
  EXPECT_TRUE(view.confirmAsked.empty());
  // With an answer waiting, a cancelled dialog cannot be the reason why no line is made.
  view.lineAnswers.push_back(LineProp_S());
  EXPECT_FALSE(view.Command(u"cmd:userAddLine:{\"Color\":\"#000080\",\"Width\":3,\"PntAry\":[]}"));
  EXPECT_FALSE(view.Command(u"cmd:userSelectObj:{\"Type\":9,\"Id\":1}"));
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(CGMapViewTest, TheTreesCommandsReachThePropertyDialogsThroughTheView) {
  CMainFrame frame;
  // The tree holds no view of its own here; its commands reach the dialogs through the view given
  // to the frame.
  frame.SetMapView(&view);
  CPrjTreeCtrl* tree = frame.TreePane()->Tree();
  CPlanRoute* route = MakeRoute(plan, 2);
  CPlaceMark* placeMark = AddPlaceMark(u"Gate", 0.0, 0.001);
  // The objects were added straight to the plan, so the tree is rebuilt before their items are
  // looked up.
  tree->RebuildTree();
  ASSERT_NE(tree->ItemOf(placeMark), nullptr);
  // RunCommand names no object; it works on the tree's current item, which has to be set first.
  tree->setCurrentItem(tree->ItemOf(placeMark));
  PlaceMarkProp_S answer = Named(u"Renamed");
  view.placeMarkAnswers.push_back(answer);
  tree->RunCommand(CPrjTreeCtrl::kCmdPlacemarkProperties);
  ASSERT_EQ(view.placeMarkAsked.size(), 1u);
  EXPECT_EQ(Text(view.placeMarkAsked[0].name), u"Gate");
  EXPECT_EQ(Text(placeMark->GetName()), u"Renamed");
  ASSERT_NE(tree->ItemOf(route), nullptr);
  tree->setCurrentItem(tree->ItemOf(route));
  tree->RunCommand(CPrjTreeCtrl::kCmdRouteProperties);
  // No line answer is queued, so this dialog counts as cancelled; that it was asked is enough.
  EXPECT_EQ(view.lineAsked.size(), 1u);
  view.calls.clear();
  tree->RunCommand(CPrjTreeCtrl::kCmdEditLine);
  EXPECT_EQ(view.Names(), std::vector<QString>{"onEditLine"});
  // The page is given the id of the line, not of the route.
  EXPECT_EQ(view.calls[0].args, QStringList{QString::number(route->m_pLine->GetID())});
}

// A route of a GPX file whose points have heights and times, edited on the page from what the page
// was sent: the points the user did not touch keep their height and time in the file exported
// after the edit, a moved point keeps its time and takes the ground's height (none where no tile
// answers), a new one has neither.
TEST_F(CGMapViewTest, ARouteEditKeepsTheHeightsAndTimesOfThePointsItDidNotMove) {
  // One exported point. `ele` tells a missing height from a height of 0, which `metres` alone
  // cannot; an empty `time` means none was written.
  struct Point {
    bool ele = false;
    double metres = 0.0;
    std::string time;
  };
  // The file's points (trkpt), with what they hold.
  const auto exported = [&](const char* name) {
    // The export writes the whole plan, so the route under test must be the only one in it for the
    // points to match by index.
    const std::filesystem::path file = tempPath() / name;
    EXPECT_EQ(ExportPlanProjectToFile(*plan, file, kPlanExportGpx), PlanExportResult::kWritten);
    const QString text = QString::fromStdString(testsupport::TempDir::readFile(file));
    std::vector<Point> points;
    // The shortest match, with the dot also matching line breaks, gives one element at a time even
    // where it spans several lines.
    static const QRegularExpression trkpt(QStringLiteral("<trkpt[^>]*>(.*?)</trkpt>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression ele(QStringLiteral("<ele>([^<]*)</ele>"));
    static const QRegularExpression time(QStringLiteral("<time>([^<]*)</time>"));
    for (auto it = trkpt.globalMatch(text); it.hasNext();) {
      const QString body = it.next().captured(1);
      Point point;
      const QRegularExpressionMatch e = ele.match(body);
      point.ele = e.hasMatch();
      // With no match the captured text is empty and converts to 0, hence the separate flag.
      point.metres = e.captured(1).toDouble();
      point.time = time.match(body).captured(1).toStdString();
      points.push_back(point);
    }
    return points;
  };
  // Where a vertex goes: a place in a tile the server gives (321 m), or one without a tile.
  constexpr double kTileLat = 0.25, kTileLon = 70.25, kBareLat = 0.15, kBareLon = 70.5;
  // Path {0, -1, 2, 3} sends vertices 0, 2 and 3 as they came and a placed one instead of vertex
  // 1. Heights {0, -1, 2, 3} with times {0, 1, 2, 3} then mean that the second point has lost its
  // file height but kept its time.
  struct Case {
    const char* name;
    bool china;
    // How far north of the first each point of the file lies, in 550 m: a zigzag shows every
    // point on the page, points in a row show their ends only.
    std::vector<int> north;
    // The page's path after the edit: an index of the path the page was sent, or -1 for a vertex
    // dragged or added at `lat`/`lon`.
    std::vector<int> path;
    // The place as the plan stores it, before any China offset; not used when the path has no -1.
    double lat, lon;
    // What each exported point holds: the file point's height and time (index), or none (-1).
    std::vector<int> heights, times;
    // The height wanted where `heights` is -1. Here 0 means that no height may be written at all,
    // not a height of 0.
    double movedMetres;
  } const cases[] = {
      {"vertex 1 dragged where no tile is", false, {0, 1, 0, 1}, {0, -1, 2, 3}, kBareLat, kBareLon, {0, -1, 2, 3}, {0, 1, 2, 3}, 0},
      {"vertex 1 dragged onto a tile", false, {0, 1, 0, 1}, {0, -1, 2, 3}, kTileLat, kTileLon, {0, -1, 2, 3}, {0, 1, 2, 3}, 321},
      {"a vertex added", false, {0, 1, 0, 1}, {0, 1, -1, 2, 3}, kBareLat, kBareLon, {0, 1, -1, 2, 3}, {0, 1, -1, 2, 3}, 0},
      {"vertex 2 removed", false, {0, 1, 0, 1}, {0, 1, 3}, 0, 0, {0, 1, 3}, {0, 1, 3}, 0},
      {"with the China map, vertex 1 dragged", true, {0, 1, 0, 1}, {0, -1, 2, 3}, 39.95, 116.45, {0, -1, 2, 3}, {0, 1, 2, 3}, 0},
      // The page draws points 0, 1 and 4; 2 and 3 lie between 1 and 4, which the drag leaves.
      {"vertex 0 dragged, the points not drawn kept", false, {0, 1, 1, 1, 1}, {-1, 1, 2}, kBareLat, kBareLon,
       {-1, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, 0},
  };

  testsupport::TestHttpServer server;
  testsupport::TrustTestServer();
  DtedCell_S cell;
  ASSERT_TRUE(FindDtedCell(kTileLat, kTileLon, cell));
  std::string tile;
  for (int32_t i = 0; i < DtedTileCache::kSamples; ++i) tile += {static_cast<char>(321 & 0xff), static_cast<char>(321 >> 8)};
  const std::u16string tilePath = cell.TilePath();
  server.Serve("/DTED/" + std::string(tilePath.begin(), tilePath.end()), testsupport::ServedReply(200, tile, 0));
  testsupport::WriteOptionsSetting(u"DtedServerAddress", server.HttpBase());
  QCoreApplication::processEvents();
  int32_t metres = 0;
  // Unlike the test of the late tile, this one waits until the tile is held, so that a drag onto
  // it has its height by the time the export follows.
  ASSERT_TRUE(waitFor([&] { return DtedTileCache::Instance().FindElevation(kTileLat, kTileLon, metres); }));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written for each case, on or off, so none takes over the setting of the case before.
    CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser()).SetBool(u"UseChinaGoogleMap", c.china);
    while (!plan->m_routes.empty()) plan->RemoveRoute(plan->m_routes.back().get());
    const double lat0 = c.china ? 39.9 : 0.1, lon0 = c.china ? 116.4 : 70.1;
    CPlanRoute* route = ImportTimedRoute(lat0, lon0, c.north);
    ASSERT_NE(route, nullptr);
    const std::vector<Point> before = exported("before.gpx");
    ASSERT_EQ(before.size(), c.north.size());
    // If the import had lost the heights or times, comparing before with after would prove
    // nothing.
    ASSERT_TRUE(before.back().ele && before.back().time.size());

    // The path as the page draws it.
    view.calls.clear();
    // Running the start-up again makes the view send the line, which gives the vertices exactly as
    // a page would get them.
    EXPECT_TRUE(view.Command(u"cmd:onInitGMap:{}"));
    QString sent;
    for (const auto& call : view.calls)
      if (call.name == QStringLiteral("appAddRouteLine")) sent = call.args[0];
    // The coordinates are taken as text and put back as text, so a vertex the user left alone
    // returns with the very digits that were sent.
    static const QRegularExpression pair(QStringLiteral("\\[(-?[0-9.]+),(-?[0-9.]+)\\]"));
    QStringList page;
    for (auto it = pair.globalMatch(sent); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      page << QStringLiteral("{\"Lat\":%1,\"Lng\":%2}").arg(m.captured(1), m.captured(2));
    }
    // Each path names the last vertex drawn, so its highest index plus one is the number the page
    // must have. The last case has five points in the file, but its highest index is 2, so three
    // are drawn.
    ASSERT_EQ(page.size(), 1 + *std::max_element(c.path.begin(), c.path.end())) << sent.toStdString();
    // A user drags on the shown map, so with the China option the target needs the offset too. The
    // view takes it off again when it stores the place.
    const duCoordinate_C target = c.china ? ApplyChinaOffset(duCoordinate_C(c.lon, c.lat, 0)) : duCoordinate_C(c.lon, c.lat, 0);
    const QString placed = QStringLiteral("{\"Lat\":%1,\"Lng\":%2}").arg(target.GetLat(), 0, 'f', 8).arg(target.GetLon(), 0, 'f', 8);
    QStringList edited;
    for (int index : c.path) edited << (index >= 0 ? page[index] : placed);
    const QString command = QStringLiteral("cmd:userUpdateLine:{\"Id\":%1,\"Distance\":0,\"PntAry\":[%2]}")
                                .arg(route->m_pLine->GetID())
                                .arg(edited.join(u','));
    EXPECT_TRUE(view.Command(command.toStdU16String()));

    const std::vector<Point> after = exported("after.gpx");
    // Stops here on a wrong number of points, since the loop indexes the expected lists by the
    // exported ones.
    ASSERT_EQ(after.size(), c.heights.size());
    for (size_t i = 0; i < after.size(); ++i) {
      SCOPED_TRACE(i);
      // Three outcomes: the height of a file point, the ground's height from the tile, or no
      // height element.
      if (c.heights[i] >= 0) {
        EXPECT_TRUE(after[i].ele);
        EXPECT_NEAR(after[i].metres, before[c.heights[i]].metres, 1e-6);
      } else if (c.movedMetres != 0) {
        EXPECT_TRUE(after[i].ele);
        EXPECT_NEAR(after[i].metres, c.movedMetres, 1e-6);
      } else {
        EXPECT_FALSE(after[i].ele) << "the height is unknown, not 0: " << after[i].metres;
      }
      // Times are compared as exact text; a point new to the route must have none.
      EXPECT_EQ(after[i].time, c.times[i] >= 0 ? before[c.times[i]].time : std::string());
    }
  }
  testsupport::WriteOptionsSetting(u"DtedServerAddress", "");
  testsupport::ForgetTestServer();
}

}  // namespace
