/*
 * Drives a fake map control with the command strings a map page sends and checks the script calls,
 * hub broadcasts, database changes and page files that follow. Commands go in through
 * ctrl.Command, calls to the page are read back from ctrl.calls and written pages from ctrl.shown.
 * The host callbacks, the China map setting and the page counter are process-wide: the fixture
 * resets the first two, and a test that needs a certain page number steps the counter there first.
 * Several tests clear ctrl.calls midway, so that later checks see only new calls.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <filesystem>
#include <string>

#include "velorit/CSportDB.h"
#include "velorit/CSportLapPoint.h"
#include "velorit/ui/mappage/MapLocationText.h"
#include "velorit/ui/mappage/MapPageHosts.h"
#include "velorit/ui/mappage/MapPageNumbers.h"
#include "velorit/ui/mappage/tests/MapPageTestSupport.h"
#include "TempFolder.h"
#include "velorit/UnitSettings.h"
#include "duChinaOffset.h"

namespace {

class MapCtrlTest : public CommandsFixture {
 protected:
  ~MapCtrlTest() override {
    // The hosts are one process-wide object, and tests store lambdas in it that capture their
    // locals by reference; clearing them keeps a later test from calling into a stack frame that
    // is gone.
    SetChinaMap(false);
    MapPageHosts::Get().setLocationText = nullptr;
    MapPageHosts::Get().chooseLapPoint = nullptr;
    MapPageHosts::Get().storeConfirmedEdit = nullptr;
  }

  FakeMapCtrl ctrl;
};

// A file that cannot be opened reads as empty text, so a check that the page contains something
// fails, while a check that it lacks something would pass.
QString ReadPage(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Two answers are checked apart. The lower-case "cmd:" prefix alone sets the cancel flag, even for
// an unknown command, while the return value is true only for a known command with a fitting
// number of parts.
TEST_F(MapCtrlTest, TokenCountsDecideWhichCommandsAreHandled) {
  struct Case {
    const char* text;
    bool handled;
    bool cancel;
  };
  // Empty parts do not count: "cmd::onInitLayout::" still names its command, and
  // "cmd:wndZoomTo::10.2:5" is one short of the three numbers it takes. The count alone decides,
  // so the letters given to UserAddPOI and the id 999, for which this test adds no lap point, are
  // handled.
  const Case cases[] = {
      {"CMD:onInitLayout", false, false},
      {"cmd:onInitLayout", true, true},
      {"cmd::onInitLayout::", true, true},
      {"cmd:mapMouseMove:45.1:10.2", true, true},
      {"cmd:mapMouseMove:45.1:10.2:3", false, true},
      {"cmd:wndZoomTo::10.2:5", false, true},
      {"cmd:RefreshStatus:1:2:3:4:5", false, true},
      {"cmd:UserAddPOI:a:b:c:d", true, true},
      {"cmd:LapAnalysisAddStartFinishPnt:45", false, true},
      {"cmd:LapAnalysisAddSplitPnt:45", false, true},
      {"cmd:LapAnalysisMoveLapPnt:7:45", false, true},
      {"cmd:LapAnalysisRemoveLapPnt", false, true},
      {"cmd:LapAnalysisRemoveLapPnt:999", true, true},
      {"cmd:noSuchCommand", false, true},
  };
  for (const Case& c : cases) {
    // Starts at 0 for each case, so a flag set by the case before cannot count for this one.
    int32_t cancel = 0;
    EXPECT_EQ(ctrl.Command(c.text, &cancel), c.handled) << c.text;
    EXPECT_EQ(cancel != 0, c.cancel) << c.text;
  }
}

TEST_F(MapCtrlTest, ZoomIsBroadcastOnlyWithSyncZoom) {
  HubCodeRecorder zooms(kAppHubMapViewMoved);
  EXPECT_TRUE(ctrl.Command("cmd:wndZoomTo:47.5:-8.25:12"));
  // The command is handled either way; without sync only the broadcast is held back.
  EXPECT_TRUE(zooms.senders.empty());
  ctrl.SetSyncZoom(true);
  EXPECT_TRUE(ctrl.Command("cmd:wndZoomTo:47.5:-8.25:12"));
  ASSERT_EQ(zooms.senders.size(), 1u);
  EXPECT_EQ(zooms.senders[0], ctrl.ListenerId());
  EXPECT_EQ(zooms.views[0].zoom, 12);
  EXPECT_DOUBLE_EQ(zooms.views[0].latitude, 47.5);
  EXPECT_DOUBLE_EQ(zooms.views[0].longitude, -8.25);
  // The control's own broadcast did not come back to it as a zoom of the page.
  EXPECT_TRUE(ctrl.CallsOf("wndZoomToFromAP").empty());
}

TEST_F(MapCtrlTest, GenerateDataWithoutTrackSendsEmptyListsAndTheDefaultView) {
  ASSERT_TRUE(ctrl.Command("cmd:GenerateData"));
  ASSERT_EQ(ctrl.Names(), (std::vector<QString>{"appGenerateData", "appEnableEditMap"}));
  const QStringList data = ctrl.calls[0].args;
  ASSERT_EQ(data.size(), 3);
  EXPECT_EQ(data[0], "[]");
  EXPECT_EQ(data[1], "[]");
  // Without a track the options carry the fallback icon, that of sport type 8.
  EXPECT_TRUE(data[2].contains("POI_other.png")) << data[2].toStdString();
  EXPECT_EQ(ctrl.calls[1].args, QStringList{"false"});

  // Until the page has sent this command, GenerateData brings no zoom call, as the exact list of
  // names above shows. Afterwards the same command also sends the default view: 45 north, 10 east,
  // zoom 2.
  ASSERT_TRUE(ctrl.Command("cmd:onAfterInitGData"));
  EXPECT_TRUE(ctrl.IsLoaded());
  ctrl.calls.clear();
  ASSERT_TRUE(ctrl.Command("cmd:GenerateData"));
  ASSERT_EQ(ctrl.CallsOf("wndZoomToFromAP").size(), 1u);
  EXPECT_EQ(ctrl.CallsOf("wndZoomToFromAP")[0], (QStringList{"45.00000000", "10.00000000", "2"}));
}

// The page's Offline Map button runs the callback set for it, only while the button is offered and
// an activity is shown; ResetOptions takes the callback back.
TEST_F(MapCtrlTest, TheOfflineMapButtonRunsItsCallbackWhileOffered) {
  CSportTrack* track = MakeActivity(u"Lake ride", 4);
  ASSERT_NE(track, nullptr);
  int runs = 0;
  // The counter runs through the whole sequence, so it must stay where it was at every step at
  // which the button has to do nothing.
  ctrl.SetOfflineMapCallback([&runs] { ++runs; });
  ctrl.SetShowOfflineBtn(true);
  ctrl.Command("cmd:ShowOfflineMap");
  EXPECT_EQ(runs, 0) << "no activity shown";
  ctrl.ShowObject(track);
  ctrl.Command("cmd:ShowOfflineMap");
  EXPECT_EQ(runs, 1);
  ctrl.SetShowOfflineBtn(false);
  ctrl.Command("cmd:ShowOfflineMap");
  EXPECT_EQ(runs, 1) << "the button is not offered";
  ctrl.ResetOptions();
  // The button is offered and an activity shown again, so the callback taken back is the only
  // reason left for the count to stay at 1.
  ctrl.SetShowOfflineBtn(true);
  ctrl.ShowObject(track);
  ctrl.Command("cmd:ShowOfflineMap");
  EXPECT_EQ(runs, 1) << "the reset took the callback back";
}

TEST_F(MapCtrlTest, GenerateDataSendsTheTrackAndFitsItOnceLoaded) {
  CSportTrack* track = MakeActivity(u"Lake ride", 4);
  ASSERT_NE(track, nullptr);
  ctrl.ShowObject(track);
  ASSERT_EQ(ctrl.shown.size(), 1u);
  // From here on the page counts as loaded, so the next ShowObject asks it to reload its data and
  // writes no second page.
  ctrl.Command("cmd:onAfterInitGData");
  ctrl.calls.clear();
  ctrl.ShowObject(track);
  EXPECT_EQ(ctrl.shown.size(), 1u) << "a loaded page is not written again";
  EXPECT_EQ(ctrl.Names(), std::vector<QString>{"appReloadData"});
  ctrl.Command("cmd:GenerateData");
  const auto data = ctrl.CallsOf("appGenerateData");
  ASSERT_EQ(data.size(), 1u);
  EXPECT_TRUE(data[0][0].startsWith("[{") && data[0][0].contains("Lake ride")) << data[0][0].toStdString();
  EXPECT_TRUE(data[0][2].contains("POI_cycling.png"));
  EXPECT_EQ(ctrl.CallsOf("appEnableEditMap")[0], QStringList{"true"});
  const auto zoom = ctrl.CallsOf("wndZoomToFromAP");
  ASSERT_EQ(zoom.size(), 1u);
  // The middle of the points 8.00 .. 8.03 east, 47.000 .. 47.002 north.
  EXPECT_NEAR(zoom[0][0].toDouble(), 47.001, 1e-6);
  EXPECT_NEAR(zoom[0][1].toDouble(), 8.015, 1e-6);
  // Above the default zoom of 2, so the view was fitted to the track and not left at its start.
  EXPECT_GT(zoom[0][2].toInt(), 2);
}

// The longitudes of each piece of a line object's path: one piece for an array of points, one a
// point array for an array of such arrays.
std::vector<std::vector<double>> PiecesOf(const QString& line) {
  // One pair is "[lat,lon]", and points matches an array of such pairs; the path is either one
  // such array or an array of them.
  const QString pair = QStringLiteral("\\[-?[0-9.]+,-?[0-9.]+\\]");
  const QString points = QStringLiteral("\\[%1(?:,%1)*\\]").arg(pair);
  const QRegularExpressionMatch path =
      QRegularExpression(QStringLiteral("'pathAry':(%1|\\[%1(?:,%1)*\\])").arg(points)).match(line);
  std::vector<std::vector<double>> out;
  QString all = path.captured(1);
  // A single array "[[a,b],[c,d]]" is wrapped once more, so that both forms have the same depth;
  // mid(1) below then drops the outer bracket and leaves the pieces side by side. A line without a
  // path becomes "[]" and gives no pieces.
  if (!all.startsWith(QStringLiteral("[[["))) all = QLatin1Char('[') + all + QLatin1Char(']');
  for (const QRegularExpressionMatch& piece : QRegularExpression(points).globalMatch(all.mid(1))) {
    out.emplace_back();
    // The page's pairs hold the latitude first, so the longitude is the second capture.
    for (const QRegularExpressionMatch& point :
         QRegularExpression(QStringLiteral("\\[(-?[0-9.]+),(-?[0-9.]+)\\]")).globalMatch(piece.captured(0)))
      out.back().push_back(point.captured(2).toDouble());
  }
  return out;
}

// Split after its sixth point and merged again, an activity is two pieces: 8.00 .. 8.05 east and
// 8.06 .. 8.11 east. The page gets them apart, so that the way between them is not drawn.
TEST_F(MapCtrlTest, AMergedActivitysPiecesReachThePageApart) {
  CSportTrack* merged = MakeMergedActivity(u"Joined", 12, 5);
  ASSERT_NE(merged, nullptr);
  ctrl.ShowObject(merged);
  ctrl.Command("cmd:GenerateData");
  const auto data = ctrl.CallsOf("appGenerateData");
  ASSERT_EQ(data.size(), 1u);
  // Line changes are passed to the page only while this is on; it is needed to get the same line a
  // second way, through onEditLine, and to check both forms with one loop.
  ctrl.SetListenTrackCommands(true);
  SportDataChange_S lineChange;
  lineChange.kind = SportDataChange_S::kLinePointsChanged;
  lineChange.object = merged->GetLine();
  GetAppMsgHub().Broadcast(-1, kAppHubMapObjectChanged, lineChange);
  ASSERT_EQ(ctrl.CallsOf("onEditLine").size(), 1u);

  for (const QString& line : {data[0][0], ctrl.CallsOf("onEditLine")[0][0]}) {
    const std::vector<std::vector<double>> pieces = PiecesOf(line);
    ASSERT_EQ(pieces.size(), 2u) << line.toStdString();
    for (size_t piece = 0; piece < 2; ++piece) {
      ASSERT_GE(pieces[piece].size(), 2u) << line.toStdString();
      // 8.055 lies between the end of the first piece at 8.05 and the start of the second at 8.06,
      // so all of piece 0 must stay below it and all of piece 1 above.
      for (double longitude : pieces[piece]) EXPECT_EQ(longitude > 8.055, piece == 1) << line.toStdString();
    }
  }
  // An activity of one piece is one array of points.
  ctrl.calls.clear();
  ctrl.ShowObject(MakeActivity(u"Single", 12));
  ctrl.Command("cmd:GenerateData");
  ASSERT_EQ(ctrl.CallsOf("appGenerateData").size(), 1u);
  const std::vector<std::vector<double>> single = PiecesOf(ctrl.CallsOf("appGenerateData")[0][0]);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].size(), 12u);
}

// Each option sends the whole list by itself, so two lap points with both options on make four
// calls, the last two repeating the first two.
TEST_F(MapCtrlTest, BothLapAnalysisOptionsSendEveryLapPointTwice) {
  ASSERT_NE(db.NewLapPoint(0, utWString_C(u"Gate"), 47.1, 8.1), nullptr);
  ASSERT_NE(db.NewLapPoint(3, utWString_C(u"Bridge"), 47.2, 8.2), nullptr);
  ctrl.SetEnableLapAnalysis(true);
  ctrl.SetEnableSkiLapAnalysis(true);
  ctrl.Command("cmd:onAfterInitGData");
  const auto added = ctrl.CallsOf("appAddLapPoint");
  ASSERT_EQ(added.size(), 4u);
  // In the database's list order.
  const bool gateFirst = db.GetLapPoints().front()->GetLapType() == 0;
  const QString& gate = added[gateFirst ? 0 : 1][0];
  const QString& bridge = added[gateFirst ? 1 : 0][0];
  EXPECT_TRUE(gate.contains("\"Gate\"") && gate.contains("\"EStartFinishPoint\"")) << gate.toStdString();
  EXPECT_TRUE(bridge.contains("\"Bridge\"") && bridge.contains("\"ESplitPoint\"")) << bridge.toStdString();
  EXPECT_EQ(added[2], added[0]);
  EXPECT_EQ(added[3], added[1]);
}

// Each of these acts on the page is final: the sport database is written after each.
TEST_F(MapCtrlTest, LapPointsAreAddedMovedAndRemovedFromThePage) {
  int stores = 0;
  // Counts the requests to write instead of writing, so each step is checked by whether the total
  // grew.
  MapPageHosts::Get().storeConfirmedEdit = [&stores](QWidget*) { ++stores; };
  ASSERT_TRUE(ctrl.Command("cmd:LapAnalysisAddSplitPnt:47.25:8.5"));
  ASSERT_EQ(db.GetLapPoints().size(), 1u);
  EXPECT_EQ(stores, 1) << "split point placed";
  CSportLapPoint* lap = db.GetLapPoints().front();
  const QString id = QString::number(lap->GetID());
  // The UTF-8 buffer is a temporary, which lives until the full expression ends and so outlasts
  // the call.
  ASSERT_TRUE(ctrl.Command(("cmd:LapAnalysisMoveLapPnt:" + id + ":47.5:-8.75").toUtf8().constData()));
  double lat = 0, lon = 0;
  lap->GetLatLon(lat, lon);
  EXPECT_DOUBLE_EQ(lat, 47.5);
  EXPECT_DOUBLE_EQ(lon, -8.75);
  ASSERT_EQ(ctrl.CallsOf("appUpdateLapPoint").size(), 1u);
  EXPECT_EQ(stores, 2) << "lap point moved";
  // The removal asks first, naming the point, with No the default: No keeps the point.
  answer = XMB::kIdNo;
  // Cleared so that the comparisons below see only the question asked by the removal.
  messages.clear();
  defaultIds.clear();
  ASSERT_TRUE(ctrl.Command(("cmd:LapAnalysisRemoveLapPnt:" + id).toUtf8().constData()));
  EXPECT_EQ(messages, std::vector<std::string>{"Are you sure you want to delete selection(s)?\n\n\"Split Point\""});
  EXPECT_EQ(defaultIds, std::vector<int>{XMB::kIdNo});
  EXPECT_EQ(db.GetLapPoints().size(), 1u);
  EXPECT_TRUE(ctrl.CallsOf("appRemoveLapPoint").empty());
  EXPECT_EQ(stores, 2) << "nothing removed";
  // The same command is sent again, so the answer is the only thing that differs from the refused
  // removal.
  answer = XMB::kIdYes;
  ASSERT_TRUE(ctrl.Command(("cmd:LapAnalysisRemoveLapPnt:" + id).toUtf8().constData()));
  EXPECT_TRUE(db.GetLapPoints().empty());
  EXPECT_EQ(ctrl.CallsOf("appRemoveLapPoint"), std::vector<QStringList>{QStringList{id}});
  EXPECT_EQ(stores, 3) << "lap point removed";
}

// A start or finish point is written at once when its dialog ended with OK; a cancelled dialog
// adds and writes nothing.
TEST_F(MapCtrlTest, AStartOrFinishPointConfirmedInItsDialogIsStoredAtOnce) {
  int stores = 0;
  MapPageHosts::Get().storeConfirmedEdit = [&stores](QWidget*) { ++stores; };
  const struct {
    const char* name;
    std::optional<MapPageHosts::LapPointChoice> choice;
    size_t lapPoints;
    int stores;
  } cases[] = {
      {"cancelled", std::nullopt, 0, 0},
      {"OK", MapPageHosts::LapPointChoice{2, 47.3, 8.3}, 1, 1},
  };
  // The cases share one database and one counter, so the expected numbers are running totals: the
  // cancelled case leaves both at 0 and the confirmed one brings both to 1. Another order would
  // need other numbers.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives the answer of the case without opening a dialog; the position sent with the command
    // goes unused here.
    MapPageHosts::Get().chooseLapPoint = [&c](double, double, QWidget*) { return c.choice; };
    ASSERT_TRUE(ctrl.Command("cmd:LapAnalysisAddStartFinishPnt:47.25:8.25"));
    EXPECT_EQ(db.GetLapPoints().size(), c.lapPoints);
    EXPECT_EQ(stores, c.stores);
  }
  ASSERT_EQ(db.GetLapPoints().size(), 1u);
  // Type 2 occurs only in the dialog's answer, not in the command, so this shows that the choice
  // is what was stored.
  EXPECT_EQ(db.GetLapPoints().front()->GetLapType(), 2);
}

TEST_F(MapCtrlTest, ChinaMapShiftsPositionsToThePageAndBack) {
  SetChinaMap(true);
  // The same unit as the last argument of MapLocationText below; with different units the two
  // texts would not match in form.
  GetUnitSettings()->latLongUnit = 0;
  QString location;
  MapPageHosts::Get().setLocationText = [&](const QString& text) { location = text; };
  utHubLatLon_S position{30.5, 114.25};
  GetAppMsgHub().Broadcast(-1, kAppHubTrackPositionChanged, position);
  const auto shown = ctrl.CallsOf("onPosition");
  ASSERT_EQ(shown.size(), 1u);
  // duCoordinate_C takes the longitude first, the reverse of the hub's position above.
  const duCoordinate_C shifted = ApplyChinaOffset(duCoordinate_C(114.25, 30.5, 0.0));
  EXPECT_NEAR(shown[0][0].toDouble(), shifted.GetLat(), 1e-7);
  EXPECT_NEAR(shown[0][1].toDouble(), shifted.GetLon(), 1e-7);
  // Makes sure that the offset is not zero here, since the two checks above would then pass
  // without any shift.
  EXPECT_GT(std::abs(shifted.GetLat() - 30.5) + std::abs(shifted.GetLon() - 114.25), 1e-4);

  // Sends the shifted position back as the page would. The location text must show the unshifted
  // 30.5 and 114.25, and as texts are compared, the way back has to agree only to the digits
  // shown.
  ASSERT_TRUE(ctrl.Command(("cmd:mapMouseMove:" + shown[0][0] + ":" + shown[0][1]).toUtf8().constData()));
  EXPECT_EQ(location, MapLocationText(30.5, 114.25, 0));
}

TEST_F(MapCtrlTest, PagesAndInitScriptsCycleThroughFifteenNumbers) {
  // Earlier tests may have left the counter anywhere. A page numbered n goes with init script n +
  // 1, so once init comes out as 0, page 14 has just been used and the next page is number 0.
  while (NextMapPageNumbers().init != 0) {
  }
  // One page more than there are numbers, so the sixteenth takes number 0 again.
  for (int i = 0; i < 16; ++i) ctrl.ShowObject(nullptr);
  ASSERT_EQ(ctrl.shown.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    const QString page = ctrl.shown[static_cast<size_t>(i)];
    EXPECT_TRUE(page.endsWith(QStringLiteral("GMapV3TmpFile%1.htm").arg(i % 15))) << page.toStdString();
    // The page embeds its init script, which carries the next number.
    if (i < 15) {
      // For i = 14 the init number wraps to 0. The pages are read after all sixteen calls, so file
      // 0 is seen as the last call left it.
      EXPECT_TRUE(ReadPage(page).contains(QStringLiteral("GMapV3InitFile%1.js").arg((i + 1) % 15))) << i;
    }
  }
}

TEST_F(MapCtrlTest, LinksPlantedAtThePageFileNamesAreReplacedAndTheFilesTheyNameKept) {
  namespace fs = std::filesystem;
  const testsupport::TempFolder outside;
  const fs::path kept = outside.writeFile("kept.txt", "outside");
  const fs::path workspace(std::u16string(CSportDB::Instance().GetWorkspaceFolder()));
  // The counter may stand at any number, so all fifteen names of both kinds are linked and the
  // next page meets a link whichever number it takes.
  for (int n = 0; n < 15; ++n) {
    fs::create_symlink(kept, workspace / ("GMapV3TmpFile" + std::to_string(n) + ".htm"));
    fs::create_symlink(kept, workspace / ("GMapV3InitFile" + std::to_string(n) + ".js"));
  }
  ctrl.ShowObject(nullptr);
  ASSERT_EQ(ctrl.shown.size(), 1u);
  // Had the page been written through a link, this file would now hold the page's text.
  EXPECT_EQ(testsupport::TempFolder::readFile(kept), "outside");
  const fs::path page(ctrl.PageFile().toStdU16String());
  // is_symlink looks at the name itself and not at what it points to, so it tells a replaced link
  // from a followed one.
  EXPECT_FALSE(fs::is_symlink(page));
  // The page embeds the language script written beside it, not the linked file.
  EXPECT_TRUE(ReadPage(ctrl.PageFile()).contains("var gvoGMapLang = 'en';"));
}

TEST_F(MapCtrlTest, ThePageCarriesItsPolicyAndTheChinaFlagOnlyWhenSet) {
  ctrl.ShowObject(nullptr);
  QString page = ReadPage(ctrl.PageFile());
  EXPECT_TRUE(page.contains("Content-Security-Policy"));
  EXPECT_TRUE(page.contains("var gvoGMapLang = 'en';"));
  EXPECT_TRUE(page.contains("gApJsCtrl = true;"));
  EXPECT_FALSE(page.contains("gvbChinaMap"));
  EXPECT_FALSE(page.contains("maps.googleapis") || page.contains("/VRK/webApp/"));
  // The flag is part of the written page, so the change shows only after another ShowObject; that
  // writes the page anew because this one has not reported itself loaded.
  SetChinaMap(true);
  ctrl.ShowObject(nullptr);
  page = ReadPage(ctrl.PageFile());
  EXPECT_TRUE(page.contains("gvbChinaMap = true;"));
}

TEST_F(MapCtrlTest, OwnBroadcastsAreIgnoredAndLineEditsReachThePage) {
  CSportTrack* track = MakeActivity(u"Edited", 3);
  ASSERT_NE(track, nullptr);
  SportDataChange_S everything;
  // Sent under the control's own listener id, the message counts as its own and must cause no
  // call; the same message from sender -1 does.
  GetAppMsgHub().Broadcast(ctrl.ListenerId(), kAppHubSportDataChanged, everything);
  EXPECT_TRUE(ctrl.calls.empty());
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, everything);
  EXPECT_EQ(ctrl.Names(), std::vector<QString>{"appReload"});
  SportDataChange_S lineChange;
  lineChange.kind = SportDataChange_S::kLinePointsChanged;
  lineChange.object = track->GetLine();
  // Drops the appReload call from before, so that an empty list means the line change was not
  // passed on.
  ctrl.calls.clear();
  GetAppMsgHub().Broadcast(-1, kAppHubMapObjectChanged, lineChange);
  EXPECT_TRUE(ctrl.calls.empty()) << "track commands are followed only when asked";
  ctrl.SetListenTrackCommands(true);
  GetAppMsgHub().Broadcast(-1, kAppHubMapObjectChanged, lineChange);
  ASSERT_EQ(ctrl.CallsOf("onEditLine").size(), 1u);
  EXPECT_TRUE(ctrl.CallsOf("onEditLine")[0][0].contains("Edited"));
}

}  // namespace
