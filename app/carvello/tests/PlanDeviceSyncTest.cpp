/*
 * Checks how a plan is turned into the logger's two point lists, written, read back and rebuilt as
 * a project. A fake logger takes the place of the device and can be told to lose replies, spoil
 * checksums or vanish midway. Projects are compared as text before and after a transfer, which
 * shows that failures change nothing in them. The tests also check the messages shown to the user,
 * above all whether the logger may hold an incomplete plan.
 */
#include "carvello/PlanDeviceSync.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "carvello/CarvelloStrings.h"
#include "LoggerResult.h"
#include "carvello/tests/PlanLoggerFixture.h"
#include "vrkLinkOps.h"

namespace {

class PlanDeviceSyncTest : public PlanLoggerFixture {
 protected:
  // A project with placemarks P001, P002 ... at (i, 2i) and routes of the given point counts, route
  // r starting at longitude r milli-degrees x 100.
  CPlanProject* MakePlan(const char16_t* name, int placeMarks, const std::vector<int>& routes) {
    CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(name));
    for (int i = 1; i <= placeMarks; ++i) {
      utWString_C pm;
      Format(pm, u"P%03d", i);
      project->AddPlaceMark(pm, nullptr, i, 2.0 * i, 0.0);
    }
    for (size_t r = 0; r < routes.size(); ++r)
      MakeRoute(project, routes[r], 100.0 * static_cast<double>(r + 1));
    return project;
  }

  // Both transfers on one thread: the lists of the project written, the lists read built into it.
  static PlanSyncResult Sync(CPlanProject& project, PlanLinkSession& session) {
    LogPointList fixed(false);
    LogPointList numbered(false);
    BuildPlanDeviceLists(project, fixed, numbered);
    return SyncPlanToDevice(session, fixed, numbered);
  }
  static PlanImportResult Import(CPlanProject& project, PlanLinkSession& session) {
    // The read fills the lists and its result code is handed on to ImportPlanFromDevice, even when
    // it is a failure. That step therefore has to decide from the code whether anything may be
    // created.
    LogPointList fixed(false);
    LogPointList numbered(false);
    const int32_t read = ReadPlanFromDevice(session, fixed, numbered);
    return ImportPlanFromDevice(project, read, fixed, numbered);
  }

  static std::vector<vrkWayPoint_C*> WayPoints(const vrkLine_C* line) {
    utList_C<vrkWayPoint_C*> list;
    vrkLine::GetWayPoints(line, list, false, -1);
    std::vector<vrkWayPoint_C*> points;
    for (utListNode_S* pos = list.GetHeadPosition(); pos;)
      points.push_back(utList_C<vrkWayPoint_C*>::GetNext(pos));
    return points;
  }

  // Everything of the project that a transfer could change, as text.
  static std::string Describe(const CPlanProject& project) {
    // Two descriptions are equal when names, order and coordinates to six decimals agree. The
    // device number that BuildPlanDeviceLists leaves in a route is not part of the text, so that
    // numbering does not count as a change.
    std::string text;
    char line[160];
    for (const auto& pm : project.m_placeMarks) {
      std::snprintf(line, sizeof line, "pm %s %.6f %.6f %.1f;", Narrow(pm->GetName()).c_str(),
                    pm->m_pPOI->lat, pm->m_pPOI->lon, pm->m_pPOI->alt);
      text += line;
    }
    for (const auto& route : project.m_routes) {
      text += "route " + Narrow(route->GetName()) + ":";
      for (const vrkWayPoint_C* point : WayPoints(route->m_pLine)) {
        std::snprintf(line, sizeof line, " %.6f %.6f", point->lat, point->lon);
        text += line;
      }
      text += ";";
    }
    return text;
  }

  // Each UTF-16 unit is cut down to one char, which is right for the ASCII names and messages used
  // here and would garble others.
  static std::string Narrow(const utWString_C& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetStr()[i]));
    return out;
  }

  // Kind, latitude and longitude of each point.
  static std::vector<std::string> Points(const LogPointList& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      char text[96];
      std::snprintf(text, sizeof text, "%d %.3f %.3f", list.GetAt(i)->kind, list.GetAt(i)->latitude,
                    list.GetAt(i)->longitude);
      out.push_back(text);
    }
    return out;
  }
};

TEST_F(PlanDeviceSyncTest, PlanBecomesTheLoggersTwoListsInOrder) {
  // The separator is a point of kind 2 at latitude 99 and longitude 199. Both lie outside the
  // valid ranges of 90 and 180 degrees, so no real point can be mistaken for it.
  const std::string sep = "2 99.000 199.000";
  // Gives the expected texts of route r, counted from 1: kind 1 on the equator, starting at r
  // tenths of a degree. Point 4 of route 2 is at (200 + 4) / 1000 = 0.204.
  const auto route = [](int count, int r) {
    std::vector<std::string> points;
    for (int k = 0; k < count; ++k) {
      char text[64];
      std::snprintf(text, sizeof text, "1 0.000 %.3f", (100.0 * r + k) / 1000.0);
      points.push_back(text);
    }
    return points;
  };
  const auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  struct Case {
    const char* name;
    int placeMarks;
    std::vector<int> routes;
    std::vector<std::string> fixed;
    std::vector<std::string> numbered;
  };
  // The first four placemarks go to the fixed list. Further ones open the numbered list as points
  // of kind 1, with a separator between them and the first route. With four or fewer placemarks
  // the numbered list starts directly with the route. An empty route adds no points but keeps its
  // separator, which is why two follow each other in the last case.
  const std::vector<Case> cases = {
      {"three placemarks and one route",
       3,
       {10},
       {"2 1.000 2.000", "2 2.000 4.000", "2 3.000 6.000"},
       route(10, 1)},
      {"six placemarks and two routes",
       6,
       {10, 5},
       {"2 1.000 2.000", "2 2.000 4.000", "2 3.000 6.000", "2 4.000 8.000"},
       join({{"1 5.000 10.000", "1 6.000 12.000", sep}, route(10, 1), {sep}, route(5, 2)})},
      {"a route without points still has a separator after the one before",
       0,
       {3, 0, 2},
       {},
       join({route(3, 1), {sep, sep}, route(2, 3)})},
  };
  for (const Case& c : cases) {
    CPlanProject* project = MakePlan(u"Plan", c.placeMarks, c.routes);
    LogPointList fixed(false);
    LogPointList numbered(false);
    BuildPlanDeviceLists(*project, fixed, numbered);
    EXPECT_EQ(Points(fixed), c.fixed) << c.name;
    EXPECT_EQ(Points(numbered), c.numbered) << c.name;
    // The numbers of the mapping list are the points' places in the list.
    const CPlanRoute* last = project->m_routes.back().get();
    if (!WayPoints(last->m_pLine).empty()) {
      // Places count from 1 and include the separators. With six placemarks and routes of 10 and 5
      // points, the last point is number 2 + 1 + 10 + 1 + 5 = 19, which is also the length of the
      // list. A last route without points is passed over, as it has no place in the list.
      EXPECT_EQ(last->m_nLastDeviceNo, numbered.GetCount()) << c.name;
    }
  }
}

TEST_F(PlanDeviceSyncTest, PlanWrittenAndReadBackKeepsItsRoutesApart) {
  struct Case {
    const char* name;
    int placeMarks;
    std::vector<int> routes;
    std::vector<std::string> readPlaceMarks;
    std::vector<std::pair<std::string, size_t>> readRoutes;
    bool uncertain;
  };
  const std::vector<Case> cases = {
      {"one route", 0, {7}, {}, {{"Line", 7}}, false},
      {"two placemarks and two routes", 2, {10, 5}, {"A", "B"}, {{"Line 1", 10}, {"Line 2", 5}}, false},
      {"fixed slots only", 3, {}, {"A", "B", "C"}, {}, false},
      // Placemarks 5 and 6 cannot be told from a route.
      {"six placemarks and two routes",
       6,
       {10, 5},
       {"A", "B", "C", "D"},
       {{"Line 1", 2}, {"Line 2", 10}, {"Line 3", 5}},
       true},
  };
  // Each case starts the logger again and uses one session to write and another to read. The read
  // goes into a new project, so what is found there can come from the logger alone.
  for (const Case& c : cases) {
    StartLogger();
    CPlanProject* source = MakePlan(u"Source", c.placeMarks, c.routes);
    const std::string before = Describe(*source);
    PlanLinkSession write = Session();
    const PlanSyncResult written = Sync(*source, write);
    ASSERT_TRUE(written.Succeeded()) << c.name << " " << written.code;
    EXPECT_EQ(PlanSyncMessage(written).GetLength(), 0) << c.name;
    EXPECT_EQ(Describe(*source), before) << c.name;

    CPlanProject* target = CreatePlanProject(g_planProjects, utWString_C(u"Read"));
    PlanLinkSession read = Session();
    const PlanImportResult result = Import(*target, read);
    ASSERT_EQ(result.code, LoggerResult::kOk) << c.name;
    EXPECT_EQ(result.firstRouteUncertain, c.uncertain) << c.name;
    // A successful import has a message just when the first route is in doubt; otherwise the text
    // is empty.
    EXPECT_EQ(PlanImportMessage(result).GetLength() > 0, c.uncertain) << c.name;
    std::vector<std::string> names;
    for (const auto& pm : target->m_placeMarks) names.push_back(Narrow(pm->GetName()));
    EXPECT_EQ(names, c.readPlaceMarks) << c.name;
    // The fixed slots keep their order, so index 2 holds the third placemark, sent as latitude 3
    // and longitude 6. The altitude reads -5000.0 although 0.0 was set in the source, so it is not
    // carried over by the transfer.
    for (size_t k = 0; k < target->m_placeMarks.size(); ++k) {
      const vrkPOI_C* poi = target->m_placeMarks[k]->m_pPOI;
      EXPECT_DOUBLE_EQ(poi->lat, k + 1.0) << c.name << " " << k;
      EXPECT_DOUBLE_EQ(poi->lon, 2.0 * (k + 1)) << c.name << " " << k;
      EXPECT_DOUBLE_EQ(poi->alt, -5000.0) << c.name << " " << k;
    }
    ASSERT_EQ(target->m_routes.size(), c.readRoutes.size()) << c.name;
    for (size_t r = 0; r < c.readRoutes.size(); ++r) {
      const CPlanRoute& route = *target->m_routes[r];
      EXPECT_EQ(Narrow(route.GetName()), c.readRoutes[r].first) << c.name;
      const std::vector<vrkWayPoint_C*> points = WayPoints(route.m_pLine);
      ASSERT_EQ(points.size(), c.readRoutes[r].second) << c.name << " " << r;
      EXPECT_DOUBLE_EQ(points.front()->alt, -5000.0) << c.name;
      EXPECT_EQ(route.GetDescription().GetLength(), 0) << c.name;
      const vrkVStyle_C* style = vrkLine::GetStyle(route.m_pLine);
      ASSERT_NE(style, nullptr) << c.name;
      // The starting values differ from the expected 0, 0 and 255, so the check fails if
      // GetFillColor writes nothing.
      uint8_t red = 1, green = 1, blue = 0, alpha = 0;
      vrkVStyle::GetFillColor(style, red, green, blue, alpha);
      EXPECT_EQ(std::vector<int>({red, green, blue}), std::vector<int>({0, 0, 255})) << c.name;
      EXPECT_EQ(vrkVStyle::GetWidth(style), 2) << c.name;
    }
    // The points of the source's last route come back last, in order.
    if (!c.routes.empty()) {
      const std::vector<vrkWayPoint_C*> sent = WayPoints(source->m_routes.back()->m_pLine);
      const std::vector<vrkWayPoint_C*> got = WayPoints(target->m_routes.back()->m_pLine);
      ASSERT_EQ(got.size(), sent.size()) << c.name;
      for (size_t k = 0; k < sent.size(); ++k)
        EXPECT_NEAR(got[k]->lon, sent[k]->lon, 1e-6) << c.name << " " << k;
    }
  }
}

TEST_F(PlanDeviceSyncTest, PlanLargerThanTheLoggerIsRefusedBeforeAnythingIsWritten) {
  StartLogger();
  CPlanProject* project = MakePlan(u"Long", 2, {60, 60});
  const std::string before = Describe(*project);
  PlanLinkSession session = Session();
  const PlanSyncResult result = Sync(*project, session);
  EXPECT_EQ(result.code, PlanLinkResult::kPlanTooLarge);
  // The two routes need 60 + 1 + 60 places, the separator included. The two placemarks fit into
  // the fixed slots and do not count here.
  EXPECT_EQ(result.numberedPoints, 121);
  EXPECT_FALSE(result.partlyWritten);
  // The fake records no request at all, so the size is checked before the first exchange with the
  // logger, and the plan already stored there stays as it was.
  EXPECT_TRUE(logger->state().requests.empty());
  const std::string message = Narrow(PlanSyncMessage(result));
  EXPECT_NE(message.find("121"), std::string::npos) << message;
  EXPECT_NE(message.find("nothing was written"), std::string::npos) << message;
  EXPECT_EQ(Describe(*project), before);
}

TEST_F(PlanDeviceSyncTest, FailedWriteSaysSoAndLeavesThePlanUnchanged) {
  struct Case {
    const char* name;
    std::function<void(FakeParamLogger&)> fault;
    int32_t code;
    bool partly;
  };
  // One lost reply is made good within the transfer and leaves no trace in the result. Five in a
  // row, or a logger that disappears, end it with kNoValidAnswer. By then some points may have
  // been stored, so the result is marked as partly written.
  const std::vector<Case> cases = {
      {"lost reply recovered", [](FakeParamLogger& l) { l.LoseReplies(15, 1); }, LoggerResult::kOk, false},
      {"route point reply lost five times", [](FakeParamLogger& l) { l.LoseReplies(15, 5); },
       LoggerResult::kNoValidAnswer, true},
      {"bad checksums on the placemarks", [](FakeParamLogger& l) { l.CorruptChecksums(14, 5); },
       LoggerResult::kNoValidAnswer, true},
      {"unplugged mid-write", [](FakeParamLogger& l) { l.UnplugAfterPlanReplies(5); },
       LoggerResult::kNoValidAnswer, true},
  };
  for (const Case& c : cases) {
    StartLogger();
    CPlanProject* project = MakePlan(u"Trip", 5, {20, 8});
    const std::string before = Describe(*project);
    // The fault is set after the logger has started and before the session opens, so it takes
    // effect during the transfer under test.
    c.fault(*logger);
    PlanLinkSession session = Session();
    const PlanSyncResult result = Sync(*project, session);
    EXPECT_EQ(result.code, c.code) << c.name;
    EXPECT_EQ(result.partlyWritten, c.partly) << c.name;
    const std::string message = Narrow(PlanSyncMessage(result));
    // The warning about an incomplete plan has to appear exactly when partlyWritten is set, so
    // neither the recovered case nor a clean refusal may show it.
    EXPECT_EQ(message.find("incomplete plan") != std::string::npos, c.partly) << c.name << ": " << message;
    EXPECT_EQ(Describe(*project), before) << c.name;
  }
}

TEST_F(PlanDeviceSyncTest, FailedReadCreatesNothing) {
  struct Case {
    const char* name;
    std::function<void(FakeParamLogger&)> fault;
  };
  const std::vector<Case> cases = {
      {"route point reply lost five times", [](FakeParamLogger& l) { l.LoseReplies(15, 5); }},
      {"bad checksums on the placemarks", [](FakeParamLogger& l) { l.CorruptChecksums(14, 5); }},
      {"unplugged mid-read", [](FakeParamLogger& l) { l.UnplugAfterPlanReplies(10); }},
  };
  for (const Case& c : cases) {
    StartLogger();
    // The logger is given one placemark and one route point, so there is something an aborted read
    // could wrongly turn into project content. The state is copied, changed and set as a whole.
    FakeParamLogger::State state = logger->state();
    state.placemarks[0] = {1.0, 2.0};
    state.routePoints[0] = {3.0, 4.0};
    logger->setState(state);
    // The project already has a placemark and a route. Comparing its description afterwards shows
    // both that nothing was added and that nothing of its own was lost.
    CPlanProject* project = MakePlan(u"Kept", 1, {3});
    const std::string before = Describe(*project);
    c.fault(*logger);
    PlanLinkSession session = Session();
    const PlanImportResult result = Import(*project, session);
    EXPECT_EQ(result.code, LoggerResult::kNoValidAnswer) << c.name;
    EXPECT_EQ(Narrow(PlanImportMessage(result)),
              "The GPS module stopped answering during the read, so nothing was read. Check the connection and "
              "read again.")
        << c.name;
    EXPECT_EQ(Describe(*project), before) << c.name;
  }
}

TEST_F(PlanDeviceSyncTest, NoPortIsAnErrorAndChangesNothing) {
  CPlanProject* project = MakePlan(u"Trip", 1, {4});
  const std::string before = Describe(*project);
  // The session is opened without scanning and on port 0, so it fails before a logger is involved,
  // and partlyWritten stays false.
  PlanLinkSession write(false, 0, &ProgressLog::Callback, &progress, timings);
  const PlanSyncResult written = Sync(*project, write);
  EXPECT_EQ(written.code, LoggerResult::kNoConnection);
  EXPECT_FALSE(written.partlyWritten);
  // When nothing was written, the message is the plain text for the result code, without a warning
  // about the plan on the logger.
  EXPECT_EQ(Narrow(PlanSyncMessage(written)), Narrow(utWString_C(LoggerResultMessage(written.code))));
  // The comparison above would also hold for two empty texts, so this makes sure that the user is
  // told something.
  EXPECT_GT(PlanSyncMessage(written).GetLength(), 0);
  PlanLinkSession read(false, 0, &ProgressLog::Callback, &progress, timings);
  const PlanImportResult result = Import(*project, read);
  EXPECT_EQ(result.code, LoggerResult::kNoConnection);
  EXPECT_EQ(Describe(*project), before);
}

}  // namespace
