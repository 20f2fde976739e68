/*
 * Tests the itinerary window in two ways. The first tests need no browser: command texts go in as
 * a page would send them, and the script calls going out are recorded, with the contents parsed
 * back from JSON. The last tests put the real page into the frame's itinerary tab and question its
 * document. A route reaches the window by ShowRoute or by a hub message, while edits and section
 * choices leave it as hub messages, which HubRecorder collects.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "CCefWebBrowser.h"
#include "CIeWebBrowser.h"
#include "carvello/ui/web/CItineraryDlg.h"
#include "carvello/ui/web/CItineraryWebWnd.h"
#include "carvello/ui/widgets/CMainFrame.h"
#include "carvello/CPlaceMark.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/ui/web/tests/MapViewFixture.h"
#include "carvello/ui/web/tests/PageDriving.h"
#include "carvello/ui/web/PlannerPages.h"
#include "duUnits.h"
#include "utJsonReader.h"
#include "utJsonValue.h"
#include "utProgramHubs.h"
#include "vrkObj.h"

namespace {

// An itinerary window whose page calls are recorded, shown or hidden as the test says.
class RecordingItinerary : public CItineraryWebWnd {
 public:
  struct Call {
    QString name;
    QStringList args;
  };
  // Keeping the calls instead of running them lets the window work without any browser control.
  void CallScript(const QString& name, const QStringList& args) override { calls.push_back({name, args}); }
  // Hands the text to the same entry a page's command comes through; only the result is of
  // interest, so no `handled` is asked for.
  bool Command(const std::u16string& text) { return OnPageCommand(QString::fromStdU16String(text), nullptr); }

  std::vector<Call> calls;
  bool shown = true;

 protected:
  // Stands in for the real visibility, on which the window decides whether to update its page at
  // once or leave a rebuild pending.
  bool IsShown() const override { return shown; }
};

// Records what reaches the hub from others.
struct HubRecorder {
  // The hub keeps `this` until the destructor unregisters it, so a recorder must stay where it was
  // made. Both members are initialised before this body runs, so a message can be taken from here
  // on.
  HubRecorder() { id = GetPrjMsgHub().Register(&HubRecorder::On, this); }
  ~HubRecorder() { GetPrjMsgHub().Unregister(id); }
  static int32_t On(int32_t sender, int32_t code, utHubParam_C param, void* user) {
    auto* self = static_cast<HubRecorder*>(user);
    vrkObj_C* object = nullptr;
    // The parameter may be read only as the type that belongs to its code; for other codes the
    // object stays null.
    if (code == kHubPlaceMarkSelected) object = param.Read(kHubPlaceMarkSelected).poi;
    if (code == kPrjHubObjectChanged) object = param.Read(kPrjHubObjectChanged).object;
    self->got.push_back({sender, code, object});
    return 0;
  }
  struct Got {
    int32_t sender;
    int32_t code;
    vrkObj_C* object;
  };
  int32_t id = 0;
  std::vector<Got> got;
};

class CItineraryWebWndTest : public MapViewFixture {
 protected:
  CItineraryWebWndTest() {
    // The inn lies between the ends of the route and cuts it into two sections: the first ends at
    // the inn, the second starts there. The window is built before this body runs, and it shows no
    // route until a test chooses one.
    route = MakeRoute(plan, 31);
    route->SetStartDateTime(2026, 5, 2, 8, 0, 0);
    inn = plan->AddPlaceMark(utWString_C(u"Inn"), route, 0.0, 0.010, 0.0);
  }

  // The argument of the last "appAddItineraryContents" call, parsed.
  std::unique_ptr<utJsonValue_C> LastContents() {
    // Searches from the back, since each edit sends the contents again and only the newest ones
    // count.
    for (auto it = window.calls.rbegin(); it != window.calls.rend(); ++it) {
      if (it->name != QLatin1String("appAddItineraryContents")) continue;
      const std::u16string text = it->args.value(0).toStdU16String();
      utJsonReader_C reader;
      // Null if the text does not parse, the same answer as for contents never sent, so callers
      // check one thing.
      return std::unique_ptr<utJsonValue_C>(reader.ParseWide(text.c_str(), text.size()));
    }
    return nullptr;
  }
  // Takes a null value, a value that is no object and a missing key alike, giving null for each.
  // The result points into the parsed tree, so the root must be kept alive while it is used.
  static const utJsonValue_C* Member(const utJsonValue_C* value, const char16_t* key) {
    const auto* object = value ? value->GetObject() : nullptr;
    if (!object) return nullptr;
    const auto it = object->find(std::u16string_view(key));
    return it == object->end() ? nullptr : &it->second;
  }

  CPlanRoute* route = nullptr;
  CPlaceMark* inn = nullptr;
  RecordingItinerary window;
};

TEST_F(CItineraryWebWndTest, CommandsWithoutARouteAnswerTrueAndSendNothing) {
  // True means here that the command is known, even though there is no route for it to act on.
  for (const char16_t* command :
       {u"cmd:userInitItinerary:", u"cmd:userUpdateItinerary:{\"startTime\":\"10:00\"}",
        u"cmd:userQuerySelPlacemark:", u"cmd:userSelPlansection:{\"nSelIdx\":0}"})
    EXPECT_TRUE(window.Command(command)) << QString::fromStdU16String(command).toStdString();
  EXPECT_TRUE(window.calls.empty());
  // No such command, and no command at all.
  EXPECT_FALSE(window.Command(u"cmd:userNothing:{}"));
  EXPECT_FALSE(window.Command(u"CMD:userInitItinerary:"));
}

TEST_F(CItineraryWebWndTest, AnUpdateWithAnArrivalBeforeTheDepartureArrivesTheNextDay) {
  window.ShowRoute(nullptr, route);
  // Made after the route is shown, so that it records only what the update causes.
  HubRecorder hub;
  // From 22:00 to 01:30 are 210 minutes only if the arrival falls on the next day. The third row
  // has no section to go with, as the route has two, and its bad time must do no harm.
  ASSERT_TRUE(window.Command(
      u"cmd:userUpdateItinerary:{\"startDate\":\"2026/5/3\",\"startTime\":\"22:00\",\"planSectionAry\":["
      u"{\"startTime\":\"22:00\",\"endTime\":\"01:30\",\"totalTime\":210,\"restTime\":15,\"placemarkDesc\":"
      u"\"Late\"},"
      u"{\"startTime\":\"01:45\",\"endTime\":\"03:00\",\"totalTime\":75,\"restTime\":0,\"placemarkDesc\":"
      u"\"Late\"},"
      u"{\"startTime\":\"x\"}]}"));
  int32_t year, month, day, hour, minute, second;
  route->GetStartDateTime(year, month, day, hour, minute, second);
  EXPECT_EQ(std::vector<int32_t>({year, month, day, hour, minute}),
            std::vector<int32_t>({2026, 5, 3, 22, 0}));
  EXPECT_EQ(Text(inn->GetDescription()), u"Late");
  // The description changed once (the POI), then the route (its own line).
  ASSERT_EQ(hub.got.size(), 2u);
  EXPECT_EQ(hub.got[0].object, inn->m_pPOI);
  EXPECT_EQ(hub.got[1].object, route->m_pLine);
  EXPECT_EQ(hub.got[1].sender, window.ListenerId());
  ASSERT_TRUE(window.Command(u"cmd:userInitItinerary:"));
  const auto contents = LastContents();
  const utJsonValue_C* sections = Member(contents.get(), u"planSectionAry");
  ASSERT_TRUE(sections && sections->GetArray() && sections->GetArray()->size() == 2u);
  const utJsonValue_C& first = (*sections->GetArray())[0];
  // Hours run on past midnight of the day of departure: 01:30 on the next day is 24 + 1 hours and
  // 30 minutes, written 25:30.
  EXPECT_EQ(Text(*Member(&first, u"endTime")->GetString()), u"25:30");
  EXPECT_EQ(Member(&first, u"restTime")->GetInt64(-1), 15);
}

// Both rows show the inn's description (the first ends there, the last starts there); the page
// sends every row with each change, so a change in either row stays through the edits after it.
TEST_F(CItineraryWebWndTest, TheRowTheUserChangedSetsTheDescriptionOfAPlacemarkShownTwice) {
  inn->SetDescription(utWString_C(u"Old"));
  window.ShowRoute(nullptr, route);
  ASSERT_TRUE(window.Command(u"cmd:userInitItinerary:"));
  // Sends both rows as the page does, but without dates and times. Any `rest` other than 0 goes
  // out as 15.
  const auto update = [&](const char16_t* first, const char16_t* last, int32_t rest) {
    const std::u16string text = std::u16string(u"cmd:userUpdateItinerary:{\"planSectionAry\":[{\"restTime\":") +
                                (rest ? u"15" : u"0") + u",\"placemarkDesc\":\"" + first +
                                u"\"},{\"restTime\":0,\"placemarkDesc\":\"" + last + u"\"}]}";
    return window.Command(text);
  };
  struct Step {
    const char* name;
    const char16_t* first;
    const char16_t* last;
    int32_t rest;
    const char16_t* want;
  };
  // The row whose text differs from the stored one wins, whichever row it is. In the fourth step
  // the first row still sends "By the lake", which is what the inn holds, so "At the pier" from
  // the last row is the change.
  const Step steps[] = {
      {"the rest", u"Old", u"Old", 15, u"Old"},
      {"the first row's text", u"By the lake", u"Old", 15, u"By the lake"},
      // Each edit sends the page its contents again, so both rows then show the new text.
      {"another field after it", u"By the lake", u"By the lake", 0, u"By the lake"},
      {"the last row's text", u"By the lake", u"At the pier", 0, u"At the pier"},
      {"another field after that", u"At the pier", u"At the pier", 15, u"At the pier"},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(update(step.first, step.last, step.rest)) << step.name;
    EXPECT_EQ(Text(inn->GetDescription()), step.want) << step.name;
  }
  // The steps switch the rest on and off; the last one sets 15 again, so the rest was followed
  // along with the texts.
  EXPECT_EQ(inn->GetRestTime(0), 15);
}

TEST_F(CItineraryWebWndTest, ASelectionWhileHiddenMarksNothingAndTheNextPageHasNone) {
  window.ShowRoute(nullptr, route);
  window.shown = false;
  // While hidden the window only notes that a rebuild is due; it calls no script and does not keep
  // the selection for later.
  window.SelectPlacemark(inn);
  EXPECT_TRUE(window.calls.empty());
  EXPECT_TRUE(window.IsRebuildPending());
  window.shown = true;
  window.RefreshIfPending();
  EXPECT_FALSE(window.IsRebuildPending());
  // A rebuilt page asks for its contents with this command, so the test sends it in the page's
  // place.
  EXPECT_TRUE(window.Command(u"cmd:userInitItinerary:"));
  const auto contents = LastContents();
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(Member(contents.get(), u"selNodeIdx"), nullptr);
  // Shown, the selection marks the placemark's place in the route's list.
  window.SelectPlacemark(inn);
  ASSERT_FALSE(window.calls.empty());
  EXPECT_EQ(window.calls.back().name, QStringLiteral("appSelectNode"));
  // The inn is the only placemark on the route, hence index 0.
  EXPECT_EQ(window.calls.back().args, QStringList({QStringLiteral("0"), QStringLiteral("true")}));
}

// A section is chosen by its index and stands for the placemark it ends at. The last one ends at
// no placemark, so the one it starts from is taken; both cases give the inn. An index past the end
// is accepted but broadcasts nothing.
TEST_F(CItineraryWebWndTest, ChoosingASectionSelectsItsPlacemarkWithoutAnEcho) {
  window.ShowRoute(nullptr, route);
  HubRecorder hub;
  struct Case {
    const char* name;
    const char16_t* command;
    vrkObj_C* selected;  // null: nothing broadcast
  };
  const Case cases[] = {
      {"first section ends at the inn", u"cmd:userSelPlansection:{\"nSelIdx\":0}", inn->m_pPOI},
      {"last section starts there", u"cmd:userSelPlansection:{\"nSelIdx\":1}", inn->m_pPOI},
      {"no such section", u"cmd:userSelPlansection:{\"nSelIdx\":7}", nullptr},
  };
  for (const Case& c : cases) {
    // Both logs are emptied so that each case counts only its own messages and calls.
    hub.got.clear();
    window.calls.clear();
    EXPECT_TRUE(window.Command(c.command)) << c.name;
    ASSERT_EQ(hub.got.size(), c.selected ? 1u : 0u) << c.name;
    if (c.selected) {
      EXPECT_EQ(hub.got[0].object, c.selected) << c.name;
    }
    // The window's own broadcast does not come back to it.
    EXPECT_TRUE(window.calls.empty()) << c.name;
    EXPECT_EQ(window.ShownRoute(), route) << c.name;
  }
}

TEST_F(CItineraryWebWndTest, HubMessagesChooseTheShownRoute) {
  CPlanRoute* other = MakeRoute(plan, 11, 100.0);
  PlanRoutePick_S selection{other->m_pLine, 1};
  // Sent under -1 and not under the window's own listener id, so the window treats it as someone
  // else's choice.
  GetPrjMsgHub().Broadcast(-1, kHubRouteSelected, selection);
  EXPECT_EQ(window.ShownRoute(), other);
  // Choosing a placemark also brings up the route it lies on, so the window goes back from the
  // other route to the inn's.
  GetPrjMsgHub().Broadcast(-1, kHubPlaceMarkSelected, PlanPlaceMarkPick_S{inn->m_pPOI, 1});
  EXPECT_EQ(window.ShownRoute(), route);
  ASSERT_TRUE(window.Command(u"cmd:userInitItinerary:"));
  const auto contents = LastContents();
  // Unlike a selection made while hidden, this one was made with the window shown, so the next
  // contents carry it.
  EXPECT_TRUE(Member(contents.get(), u"selNodeIdx") &&
              Member(contents.get(), u"selNodeIdx")->GetInt64(-1) == 0);
  utHubObjectChange_S removed;
  // The message names no object. The window drops its route on any such removal, though the route
  // and the inn are both still in the plan.
  removed.kind = kPlanPlaceMarkRemoved;
  GetPrjMsgHub().Broadcast(-1, kPrjHubObjectChanged, removed);
  EXPECT_EQ(window.ShownRoute(), nullptr);
}

// A change of the distance unit in the options reaches the route the itinerary shows.
TEST_F(CItineraryWebWndTest, TheShownItineraryFollowsTheDistanceUnit) {
  // Asks for the contents afresh each time and reads the first section's distance. Whatever is
  // missing gives an empty text, so the unit check fails cleanly instead of reading through null.
  const auto distance = [this] {
    EXPECT_TRUE(window.Command(u"cmd:userInitItinerary:"));
    const auto contents = LastContents();
    const utJsonValue_C* sections = Member(contents.get(), u"planSectionAry");
    if (!sections || !sections->GetArray() || sections->GetArray()->empty()) return std::u16string();
    const utJsonValue_C* text = Member(&(*sections->GetArray())[0], u"distance");
    return text && text->GetString() ? Text(*text->GetString()) : std::u16string();
  };
  CRegistrySetting::g_SetDistanceUnit(0);
  window.ShowRoute(nullptr, route);
  EXPECT_TRUE(distance().ends_with(u" km")) << QString::fromStdU16String(distance()).toStdString();
  CRegistrySetting::g_SetDistanceUnit(1);
  GetPrjMsgHub().Broadcast(-1, kHubDistanceUnitChanged, 1);
  // The change of unit must redraw the same route, not drop it.
  EXPECT_EQ(window.ShownRoute(), route);
  EXPECT_TRUE(distance().ends_with(u" mi")) << QString::fromStdU16String(distance()).toStdString();
  CRegistrySetting::g_SetDistanceUnit(0);
  // The unit is also held in a singleton that outlives the fixture, so it is put back along with
  // the setting.
  duUnits_C::Instance().SetDistanceSystem(0);
}

// The real page in the frame's itinerary tab.
class ItineraryPageViewTest : public PageDriving<MapViewFixture> {
 protected:
  // The folders are set before a test builds the frame, because the real page needs the installed
  // files. The data folder lies in the test's own temporary folder.
  ItineraryPageViewTest() {
    const std::filesystem::path install = std::filesystem::path(SUITE_BIN_DIR) / "Carvello";
    mgr.SetInstallDir(Wide(install), Wide(tempPath() / "data"));
  }
};

// The tab's engine window is made when the tab first shows, not with the frame; a route chosen
// before that is the one its page draws.
TEST_F(ItineraryPageViewTest, ARouteChosenBeforeTheTabFirstShowsIsDrawnWhenItShows) {
  CPlanRoute* route = MakeRoute(plan, 31);
  route->SetName(utWString_C(u"Coast"));
  CMainFrame frame;
  InstallPlannerPages(frame);
  frame.resize(1280, 800);
  frame.show();
  auto* dialog = frame.ItineraryPane()->findChild<CItineraryDlg*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->View().GetControl(), nullptr) << "an engine window for a hidden tab";
  PlanRoutePick_S selection{route->m_pLine, 1};
  // The choice arrives while there is no engine window to draw it, so the view has to remember it
  // until the tab shows.
  GetPrjMsgHub().Broadcast(-1, kHubRouteSelected, selection);
  // Showing the tab is what makes the engine window, so the control can be asked for only after
  // this line.
  frame.LowerTabs()->setCurrentWidget(frame.ItineraryPane());
  auto* browser = qobject_cast<CIeWebBrowser*>(dialog->View().GetControl());
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(waitFor(
      [&] {
        // Gives an empty text while the page is still loading, so the wait simply tries again.
        return Run(browser, QStringLiteral("var n = document.querySelector('.routeName'); n ? n.textContent : ''"))
                   .toString() == QStringLiteral("Coast");
      },
      30000));
}

TEST_F(ItineraryPageViewTest, TheTabDrawsTheChosenRouteAndSendsSectionChoices) {
  CPlanRoute* route = MakeRoute(plan, 31);
  // Both names hold markup. A page that put them in as HTML would create an img and a b element,
  // which the checks below count.
  route->SetName(utWString_C(u"Coast <img src=x onerror=alert(1)>"));
  route->SetStartDateTime(2026, 5, 2, 8, 0, 0);
  CPlaceMark* inn = plan->AddPlaceMark(utWString_C(u"<b>Inn</b>"), route, 0.0, 0.010, 0.0);
  route->SetArriveTime(30000);  // some 500 hours on the road: long clock texts
  CMainFrame frame;
  InstallPlannerPages(frame);
  frame.resize(1280, 800);
  frame.show();
  for (QTabWidget* tabs : frame.findChildren<QTabWidget*>())
    if (tabs->indexOf(frame.ItineraryPane()) >= 0) tabs->setCurrentWidget(frame.ItineraryPane());
  auto* dialog = frame.ItineraryPane()->findChild<CItineraryDlg*>();
  ASSERT_NE(dialog, nullptr);
  // The tab had to be switched first, as the control is null while the tab has never been shown.
  auto* browser = qobject_cast<CIeWebBrowser*>(dialog->View().GetControl());
  ASSERT_NE(browser, nullptr);
  PlanRoutePick_S selection{route->m_pLine, 1};
  GetPrjMsgHub().Broadcast(-1, kHubRouteSelected, selection);
  // The inn cuts the route in two, so two rows mean that the page has loaded and drawn this route.
  ASSERT_TRUE(waitFor(
      [&] {
        return Run(browser,
                   QStringLiteral("document.querySelectorAll('table.sections tbody tr').length === 2"))
            .toBool();
      },
      30000));
  // Names are text, not markup.
  EXPECT_EQ(Run(browser, QStringLiteral("document.querySelector('.routeName').textContent")).toString(),
            QStringLiteral("Coast <img src=x onerror=alert(1)>"));
  EXPECT_EQ(Run(browser, QStringLiteral("document.querySelectorAll('#grid img, #grid b').length")).toInt(),
            0);
  // The third cell of the first row is the place where the first section ends, the inn.
  EXPECT_EQ(
      Run(browser, QStringLiteral("document.querySelector('tbody tr td.name:nth-child(3)').textContent"))
          .toString(),
      QStringLiteral("<b>Inn</b>"));
  // Every time and date shows whole, however long.
  EXPECT_TRUE(Run(browser, QStringLiteral("Array.prototype.some.call(document.querySelectorAll('#grid input'),"
                                          " function (e) { return e.value.length >= 6; })"))
                  .toBool());
  // A field whose content is wider than its box would cut the text off. The check before makes
  // sure that a text of six or more characters is there, and descriptions are left out as they may
  // be longer than their field.
  EXPECT_EQ(Run(browser, QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('#grid input:not(.desc)'),"
                                        " function (e) { return e.scrollWidth > e.clientWidth; }).length"))
                .toInt(),
            0);
  // A click on the second row reaches the program as a selection of its start placemark.
  HubRecorder hub;
  // The closing `true` gives the script a plain value to return. The command reaches the program
  // later, hence the wait that follows.
  Run(browser, QStringLiteral("document.querySelectorAll('table.sections tbody tr')[1].click(); true"));
  ASSERT_TRUE(waitFor([&] { return !hub.got.empty(); }, 10000));
  EXPECT_EQ(hub.got[0].code, kHubPlaceMarkSelected);
  EXPECT_EQ(hub.got[0].object, inn->m_pPOI);
  EXPECT_TRUE(
      Run(browser, QStringLiteral("document.querySelectorAll('tbody tr')[1].classList.contains('selected')"))
          .toBool());
  // Saves a picture of the frame only when the variable names a folder; the test's result does not
  // depend on it.
  if (const char* folder = std::getenv("CARVELLO_SCREENSHOT_DIR"))
    QGuiApplication::primaryScreen()
        ->grabWindow(frame.winId())
        .toImage()
        .save(QString::fromLocal8Bit(folder) + QStringLiteral("/carvello-itinerary-tab.png"));
}

}  // namespace
