/*
 * Checks how a plan travels between two point lists and a fake logger with 4 placemark slots and
 * 99 route point slots. A test starts the logger, may preset its slots or a fault, builds the
 * lists and a session, and then runs WritePlanToDevice or ReadPlanFromDevice. StartLogger comes
 * first, since presets and faults act on the logger it starts. The outcome is judged from the
 * result code, the slots in the logger's state, the request strings it received, the session's
 * writesSent and the recorded progress reports.
 */
#include "carvello/PlanDeviceTransfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LoggerResult.h"
#include "carvello/tests/PlanLoggerFixture.h"

namespace {

using Position = FakeParamLogger::Position;

// The state's vectors count from 0, while the requests and the failure texts count from 1:
// routePoints[0] is "index 1" and placemarks[3] is "slot 4".
class PlanDeviceTransferTest : public PlanLoggerFixture {
 protected:
  static void Add(LogPointList& list, double latitude, double longitude) {
    LogPoint point;
    point.latitude = latitude;
    point.longitude = longitude;
    list.Add(point);
  }

  // Points k = 0 .. count-1 at (10 + k / 100, 20 + k / 100).
  static void AddPoints(LogPointList& list, int count) {
    // Dividing by 100.0 keeps the steps fractional; k / 100 would be 0 for every k below 100.
    // Point 1 lies at (10.01, 20.01), so a position tells which list entry it came from.
    for (int k = 0; k < count; ++k) Add(list, 10.0 + k / 100.0, 20.0 + k / 100.0);
  }

  static void ExpectSlot(const Position& slot, double latitude, double longitude, const std::string& what) {
    EXPECT_DOUBLE_EQ(slot.latitude, latitude) << what;
    EXPECT_DOUBLE_EQ(slot.longitude, longitude) << what;
  }

  // A logger whose slots hold a plan already: placemarks at (1, k), route points at (2, index).
  void FillLogger() {
    FakeParamLogger::State state = logger->state();
    for (size_t k = 0; k < state.placemarks.size(); ++k) state.placemarks[k] = {1.0, static_cast<double>(k)};
    // The longitude equals the index used in the requests, so a position stored under the wrong
    // index shows up as a wrong longitude.
    for (size_t i = 0; i < state.routePoints.size(); ++i)
      state.routePoints[i] = {2.0, static_cast<double>(i + 1)};
    // The changes above were made to a local copy and reach the logger only here.
    logger->setState(state);
  }
};

// Two placemarks and one route point leave 2 and 98 slots over. These get (99, 199), which is
// outside the ranges of latitude and longitude and so cannot be mistaken for a place.
TEST_F(PlanDeviceTransferTest, WritesTheListsAndFillsTheSlotsLeftOver) {
  StartLogger();
  LogPointList fixed(false);
  LogPointList numbered(false);
  Add(fixed, 52.5, 13.25);
  Add(fixed, -33.875, 151.0);
  Add(numbered, 48.125, -2.5);
  PlanLinkSession session = Session();
  ASSERT_EQ(WritePlanToDevice(session, fixed, numbered), LoggerResult::kOk);

  const FakeParamLogger::State state = logger->state();
  ExpectSlot(state.placemarks[0], 52.5, 13.25, "slot 1");
  ExpectSlot(state.placemarks[1], -33.875, 151.0, "slot 2");
  ExpectSlot(state.placemarks[2], 99.0, 199.0, "slot 3");
  ExpectSlot(state.placemarks[3], 99.0, 199.0, "slot 4");
  ExpectSlot(state.routePoints[0], 48.125, -2.5, "index 1");
  for (size_t i = 1; i < state.routePoints.size(); ++i)
    ExpectSlot(state.routePoints[i], 99.0, 199.0, "index " + std::to_string(i + 1));
  const std::vector<std::string> requests = PlanRequests();
  // One request carries all four placemarks and each of the 99 route points has its own, filled
  // slots included.
  ASSERT_EQ(requests.size(), 100u);
  EXPECT_EQ(requests[0],
            "KV519,1,14,52.500000,13.250000,-33.875000,151.000000,99.000000,199.000000,99.000000,199.000000");
  EXPECT_EQ(requests[1], "KV519,1,15,1,48.125000,-2.500000");
  EXPECT_EQ(requests[99], "KV519,1,15,99,99.000000,199.000000");
  EXPECT_EQ(session.writesSent, 100);

  // The placemark slice 10..100, then the route points from 20 on, never at 100 before the end.
  const std::vector<ProgressReport> upload = progress.ofStage(LoggerStage::kUploadDestinations);
  // Two reports come from the placemarks, one opens the route points at 20, one belongs to each of
  // the 99 points and one closes at 100. Point i is reported at upload[3 + i]; for i = 98 the
  // whole-number formula gives 20 + 7840 / 99 = 99, still short of 100.
  ASSERT_EQ(upload.size(), 2u + 1u + 99u + 1u);
  EXPECT_EQ(upload[0].percent, 10);
  EXPECT_EQ(upload[1].percent, 100);
  EXPECT_EQ(upload[2].percent, 20);
  EXPECT_EQ(upload[3].percent, 20);
  EXPECT_EQ(upload[101].percent, 20 + 98 * 80 / 99);
  EXPECT_EQ(upload.back().percent, 100);
  EXPECT_TRUE(progress.ofStage(LoggerStage::kConfigure).empty());
}

// An empty list means "leave these slots as they are", unlike a short list, whose spare slots are
// overwritten with the fill position. FillLogger makes the difference visible.
TEST_F(PlanDeviceTransferTest, EmptyListsLeaveTheirSlotsAlone) {
  StartLogger();
  FillLogger();
  const FakeParamLogger::State before = logger->state();
  LogPointList fixed(false);
  LogPointList numbered(false);
  PlanLinkSession session = Session();
  ASSERT_EQ(WritePlanToDevice(session, fixed, numbered), LoggerResult::kOk);
  EXPECT_TRUE(PlanRequests().empty());
  ExpectSlot(logger->state().placemarks[2], before.placemarks[2].latitude, before.placemarks[2].longitude,
             "slot 3");
  // Nothing reached 100 on the way, so the end is told with the configure stage.
  ASSERT_FALSE(progress.reports.empty());
  EXPECT_EQ(progress.reports.back().percent, 100);
  EXPECT_EQ(progress.reports.back().stage, LoggerStage::kConfigure);
}

// A read returns all 4 and 99 entries even when some slots are empty. The empty ones keep their
// place in the list with validity 0, so list position and slot number stay in step.
TEST_F(PlanDeviceTransferTest, ReadsEverySlotBackMarkingFillPointsInvalid) {
  StartLogger();
  FillLogger();
  FakeParamLogger::State state = logger->state();
  state.placemarks[3] = FakeParamLogger::kEmptySlot;
  state.routePoints[98] = FakeParamLogger::kEmptySlot;
  // A position on the very edge of the valid range must still come back as valid.
  state.routePoints[4] = {-90.0, 180.0};
  logger->setState(state);
  LogPointList fixed(false);
  LogPointList numbered(false);
  PlanLinkSession session = Session();
  ASSERT_EQ(ReadPlanFromDevice(session, fixed, numbered), LoggerResult::kOk);
  ASSERT_EQ(fixed.GetCount(), 4);
  ASSERT_EQ(numbered.GetCount(), 99);
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(fixed.GetAt(k)->kind, LogPoint::kMarkerOnly) << k;
    EXPECT_EQ(fixed.GetAt(k)->validity, k < 3 ? 1 : 0) << k;
  }
  EXPECT_DOUBLE_EQ(fixed.GetAt(2)->longitude, 2.0);
  EXPECT_DOUBLE_EQ(fixed.GetAt(3)->latitude, 99.0);
  EXPECT_DOUBLE_EQ(fixed.GetAt(3)->longitude, 199.0);
  for (int32_t i = 0; i < 99; ++i) {
    const LogPoint* point = numbered.GetAt(i);
    EXPECT_EQ(point->kind, LogPoint::kFlaggedPoint) << i;
    EXPECT_EQ(point->validity, i == 98 ? 0 : 1) << i;
    // These two slots no longer hold the longitudes set by FillLogger.
    if (i != 4 && i != 98) {
      EXPECT_DOUBLE_EQ(point->longitude, i + 1.0) << i;
    }
  }
  EXPECT_DOUBLE_EQ(numbered.GetAt(4)->latitude, -90.0);
  EXPECT_EQ(session.writesSent, 0);
  EXPECT_TRUE(progress.ofStage(LoggerStage::kUploadDestinations).empty()) << "a read is told as a read";
  const std::vector<ProgressReport> read = progress.ofStage(LoggerStage::kReadLog);
  // Only the start and the end of the read's reports are fixed here; the number in between is left
  // open.
  ASSERT_GE(read.size(), 3u);
  EXPECT_EQ(read[0].percent, 10);
  EXPECT_EQ(read[1].percent, 100);
  EXPECT_EQ(read[2].percent, 20);
  EXPECT_EQ(read.back().percent, 100);
}

// A command is sent at most five times. Four lost replies are still made good by the fifth
// request, while a fifth loss ends the write with kNoValidAnswer; a reply with a bad checksum
// counts like a lost one.
TEST_F(PlanDeviceTransferTest, LostAndSpoiledRepliesAreAskedForAgainWithinTheResends) {
  struct Case {
    const char* name;
    std::function<void(FakeParamLogger&)> fault;
    int32_t result;
    size_t requestsOfIndex1;
  };
  const std::vector<Case> cases = {
      {"one lost reply", [](FakeParamLogger& l) { l.LoseReplies(15, 1); }, LoggerResult::kOk, 2},
      {"four lost replies", [](FakeParamLogger& l) { l.LoseReplies(15, 4); }, LoggerResult::kOk, 5},
      {"five lost replies", [](FakeParamLogger& l) { l.LoseReplies(15, 5); }, LoggerResult::kNoValidAnswer,
       5},
      {"one bad checksum", [](FakeParamLogger& l) { l.CorruptChecksumOnce(15); }, LoggerResult::kOk, 2},
      {"five bad checksums", [](FakeParamLogger& l) { l.CorruptChecksums(15, 5); },
       LoggerResult::kNoValidAnswer, 5},
  };
  for (const Case& c : cases) {
    // Each case needs a newly started logger, because the request counts below cover one write
    // only.
    StartLogger();
    c.fault(*logger);
    LogPointList fixed(false);
    LogPointList numbered(false);
    // Only route points are given, so no placemark request is sent and index 1 is the first
    // command to meet the fault.
    AddPoints(numbered, 3);
    PlanLinkSession session = Session();
    EXPECT_EQ(WritePlanToDevice(session, fixed, numbered), c.result) << c.name;
    const std::vector<std::string> requests = PlanRequests();
    EXPECT_EQ(
        static_cast<size_t>(std::count(requests.begin(), requests.end(), "KV519,1,15,1,10.000000,20.000000")),
        c.requestsOfIndex1)
        << c.name;
    // The first failing command ends the transfer.
    EXPECT_EQ(requests.size(),
              c.result == LoggerResult::kOk ? 99 + c.requestsOfIndex1 - 1 : c.requestsOfIndex1)
        << c.name;
  }
}

// An answer has to be matched by its index. If the late answer for index 1 were accepted for index
// 2, entry 1 would read longitude 1 instead of 2.
TEST_F(PlanDeviceTransferTest, LateAnswerForAnEarlierIndexIsNotTakenForTheNext) {
  StartLogger();
  FillLogger();
  // Index 1 is asked again before its answer comes; the answer to the second request comes while
  // index 2 waits.
  logger->DelayReplies(15, std::chrono::milliseconds(100), 2);
  LogPointList fixed(false);
  LogPointList numbered(false);
  PlanLinkSession session = Session();
  ASSERT_EQ(ReadPlanFromDevice(session, fixed, numbered), LoggerResult::kOk);
  ASSERT_EQ(numbered.GetCount(), 99);
  for (int32_t i = 0; i < 99; ++i) EXPECT_DOUBLE_EQ(numbered.GetAt(i)->longitude, i + 1.0) << i;
}

TEST_F(PlanDeviceTransferTest, UnpluggedLoggerEndsTheWriteAtOnce) {
  StartLogger();
  // The three replies are the one for the placemark set and those for route points 1 and 2.
  logger->UnplugAfterPlanReplies(3);
  LogPointList fixed(false);
  LogPointList numbered(false);
  AddPoints(fixed, 4);
  AddPoints(numbered, 50);
  PlanLinkSession session = Session();
  EXPECT_EQ(WritePlanToDevice(session, fixed, numbered), LoggerResult::kNoValidAnswer);
  // Placemarks and two route points answered; the third went nowhere.
  const FakeParamLogger::State state = logger->state();
  ExpectSlot(state.routePoints[1], 10.01, 20.01, "index 2");
  // Index 4 would have become (10.03, 20.03); it still holds what the newly started logger had
  // there.
  ExpectSlot(state.routePoints[3], 99.0, 199.0, "index 4");
  // Whether the command that got no answer is counted is left open, so both 3 and 4 pass.
  EXPECT_LE(session.writesSent, 4);
  EXPECT_GE(session.writesSent, 3);
  // Progress ends at 100 even when the transfer fails.
  EXPECT_EQ(progress.reports.back().percent, 100);
}

// Both sizes are checked before anything is sent: each case is one entry over its limit, 5
// placemarks for 4 slots or 100 route points for 99.
TEST_F(PlanDeviceTransferTest, ListsLargerThanTheSlotsAreRefusedBeforeTheLoggerIsReached) {
  struct Case {
    const char* name;
    int fixed;
    int numbered;
    int32_t result;
  };
  const Case cases[] = {
      {"five placemarks", 5, 1, PlanLinkResult::kPlacemarkSetNotFour},
      {"a hundred route points", 4, 100, PlanLinkResult::kPlanTooLarge},
  };
  for (const Case& c : cases) {
    StartLogger();
    LogPointList fixed(false);
    LogPointList numbered(false);
    AddPoints(fixed, c.fixed);
    AddPoints(numbered, c.numbered);
    PlanLinkSession session = Session();
    EXPECT_EQ(WritePlanToDevice(session, fixed, numbered), c.result) << c.name;
    // This looks at all requests, not just the plan's, so even a greeting to the logger would fail
    // the case.
    EXPECT_TRUE(logger->state().requests.empty()) << c.name;
    EXPECT_TRUE(progress.reports.empty()) << c.name;
    EXPECT_EQ(session.writesSent, 0) << c.name;
  }
}

// The placemarks' own reports carry the same stage, yet their single command completes; the cancel
// takes effect before the first route point is sent.
TEST_F(PlanDeviceTransferTest, CancelAtTheFirstRoutePointKeepsThePlacemarksWritten) {
  StartLogger();
  FillLogger();
  LogPointList fixed(false);
  LogPointList numbered(false);
  AddPoints(fixed, 4);
  AddPoints(numbered, 10);
  PlanLinkSession session = Session();
  progress.cancelStage = LoggerStage::kUploadDestinations;
  // The callback's answer counts only between route points.
  EXPECT_EQ(WritePlanToDevice(session, fixed, numbered), LoggerResult::kCancelled);
  const FakeParamLogger::State state = logger->state();
  ExpectSlot(state.placemarks[0], 10.0, 20.0, "slot 1");
  // The value from FillLogger is still there, so index 1 was never overwritten.
  ExpectSlot(state.routePoints[0], 2.0, 1.0, "index 1");
  EXPECT_EQ(session.writesSent, 1);
}

TEST_F(PlanDeviceTransferTest, NoLoggerReachedIsAnError) {
  StartLogger();
  struct Case {
    const char* name;
    bool autoScan;
    int32_t port;
  };
  const Case cases[] = {{"port 0", false, 0}, {"port 255", false, 255}};
  for (const Case& c : cases) {
    LogPointList fixed(false);
    LogPointList numbered(false);
    AddPoints(fixed, 1);
    // Scanning is off, so the session has just the given port to try, and neither number leads to
    // the logger that is running.
    PlanLinkSession session(c.autoScan, c.port, nullptr, nullptr, timings);
    EXPECT_EQ(WritePlanToDevice(session, fixed, numbered), LoggerResult::kNoConnection) << c.name;
    EXPECT_EQ(ReadPlanFromDevice(session, fixed, numbered), LoggerResult::kNoConnection) << c.name;
  }
  EXPECT_TRUE(logger->state().requests.empty());

  // A link without port writes and reads nothing and says so.
  CParamLoggerLink closed(CParamLoggerLink::kBatchSubtype, 1, 115200);
  CPlanLoggerLink link(closed, timings);
  LoggerProgress silent;
  LogPointList four(false);
  AddPoints(four, 4);
  LogPointList read(false);
  EXPECT_EQ(WritePlacemarkSet(silent, four, link), LoggerResult::kNoConnection);
  EXPECT_EQ(WriteRoutePoints(silent, link, four), LoggerResult::kNoConnection);
  EXPECT_EQ(ReadRoutePoints(silent, link, read), LoggerResult::kNoConnection);
  // A failed read adds no entries to the caller's list.
  EXPECT_EQ(read.GetCount(), 0);
}

}  // namespace
