/*
 * Checks how a user's tracks are read from a serial logger, with a fake device behind a virtual
 * port. StartFake brings up the fake and finds its port number, Read runs the import on a worker
 * thread and gathers what came back, and the tests compare result codes, lines and track file
 * folders. StartFake has to come before Read, which needs the number it returns. The last test
 * uses neither helper and calls the reader with no project open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "velorit/CSportStyle.h"
#include "velorit/CSportUser.h"
#include "ComPortTable.h"
#include "Environment.h"
#include "FakeParamLogger.h"
#include "LoggerResult.h"
#include "ScopedEnv.h"
#include "velorit/tests/SportUserFixture.h"
#include "vrkLineOps.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAdapter = "Prolific USB-to-Serial Comm Port";
constexpr int32_t kSubtype = 5;

// sessionResult starts at 0, so a nonzero value after a failed read shows that the reader wrote
// it. The lines are bare pointers copied from the list; nothing here frees them.
struct ReadOutcome {
  int32_t result = -1;
  int32_t sessionResult = 0;
  utWString_C projectName;
  std::vector<vrkLine_C*> lines;
};

class CSportUserLoggerTest : public SportUserFixture {
 protected:
  CSportUserLoggerTest() : sysRoot(platform::env::kSysRoot, (tempPath() / "no-sys").string()) {}

  // The port variable can be set only once the fake exists, because its value joins the fake's
  // device path to the adapter name. The port table is then listed to learn which number that path
  // got; if it is missing, a failure is recorded and 0 returned.
  int32_t StartFake(uint32_t records) {
    FakeParamLogger::Options options;
    options.records = records;
    fake = std::make_unique<FakeParamLogger>(options);
    ports.emplace(platform::env::kVirtualPorts, fake->devicePath() + "=" + kAdapter);
    std::vector<ComPort> present;
    ComPortTable().List(present);
    for (const ComPort& port : present)
      if (port.devicePath == fake->devicePath()) return static_cast<int32_t>(port.number);
    ADD_FAILURE() << "the fake's port is not offered";
    return 0;
  }

  static bool Progress(int, void*, int, ...) { return true; }

  // Runs the read on a worker thread, as the import wizard does: what it hands over runs on this
  // thread once the worker has ended.
  ReadOutcome Read(int32_t port) {
    ReadOutcome outcome;
    utList_C<vrkLine_C*> lines;
    // Filled by the worker and read only after the join, so it needs no lock.
    std::vector<std::function<void()>> handedOver;
    const auto folders = CSportUser::TrackFileFolders();
    std::thread worker([&] {
      outcome.result = user->ReadDeviceLog(
          folders, lines, outcome.projectName, kSubtype, false, port, Progress, nullptr,
          outcome.sessionResult, nullptr,
          [&handedOver](std::function<void()> task) { handedOver.push_back(std::move(task)); });
    });
    worker.join();
    for (const std::function<void()>& task : handedOver) task();
    for (utListNode_S* pos = lines.GetHeadPosition(); pos;)
      outcome.lines.push_back(utList_C<vrkLine_C*>::GetNext(pos));
    return outcome;
  }

  fs::path DbFolder() const { return tempPath() / "ws" / "db.v5"; }

  testsupport::ScopedEnv sysRoot;
  std::optional<testsupport::ScopedEnv> ports;
  std::unique_ptr<FakeParamLogger> fake;
};

}  // namespace

TEST_F(CSportUserLoggerTest, LogBecomesActivitiesInTheNextTrackFile) {
  fs::create_directories(DbFolder() / "TrackFile_1");
  fs::create_directories(DbFolder() / "TrackFile_2");
  const int32_t port = StartFake(2500);
  ReadOutcome first = Read(port);
  ASSERT_EQ(first.result, CSportUser::kReadOk);
  // Folders 1 and 2 already exist, so the next number is 3.
  EXPECT_EQ(Str(first.projectName), u"TrackFile_3");
  // 2500 records split into 1000, 1000 and 500. This has to be an assertion, because the loop
  // below indexes the three entries of types by line.
  ASSERT_EQ(first.lines.size(), 3u) << "a new track every 1000 records";

  const int32_t types[] = {CSportObj::kCycling, CSportObj::kCarRacing, CSportObj::kRunning};
  std::vector<std::u16string> names;
  for (size_t i = 0; i < first.lines.size(); ++i) {
    names.push_back(Str(utWString_C(vrkLine::GetName(first.lines[i]))));
    CSportTrack* track = user->CreateTrackFromLine(first.lines[i], first.projectName, types[i]);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(Str(track->GetTrackName()), names.back()) << "the activity takes the line's name";
    track->UpdateStatistics();
  }
  EXPECT_EQ(names.front(), u"Track2026/05/01_08:00") << "named from the first point's local time";
  ASSERT_EQ(SaveAndReopen(), 0);
  utList_C<CSportTrack*> tracks;
  ASSERT_EQ(user->QueryTracks(CSportTrackFilter(), tracks, false), 3);
  size_t i = 0;
  for (utListNode_S* pos = tracks.GetHeadPosition(); pos; ++i) {
    CSportTrack* track = utList_C<CSportTrack*>::GetNext(pos);
    ASSERT_NE(track->GetLine(), nullptr) << "the geometry is found in the track file";
    EXPECT_EQ(Str(track->GetTrackFile()), u"TrackFile_3");
    EXPECT_EQ(track->GetSportType(), types[i]);
    EXPECT_EQ(track->GetOwner(), user);
    EXPECT_GT(track->GetTotalDistance(), 0.0) << "the geometry is read from the track file";
    if (types[i] == CSportObj::kCarRacing) {
      EXPECT_EQ(track->GetStyle()->GetWidth(), 1);
    }
  }

  // The same log again: every line matches a track of the user.
  ReadOutcome second = Read(port);
  EXPECT_EQ(second.result, CSportUser::kReadOk);
  // A name is given even though no line is left to import; it is 4 because the first import took
  // 3.
  EXPECT_EQ(Str(second.projectName), u"TrackFile_4");
  EXPECT_TRUE(second.lines.empty());
}

TEST_F(CSportUserLoggerTest, FailedReadLeavesNoTrackFileAndReportsTheLoggerCode) {
  const int32_t port = StartFake(300);
  fake->IgnoreParameter(16);
  ReadOutcome outcome = Read(port);
  EXPECT_EQ(outcome.result, CSportUser::kLoggerFailed);
  EXPECT_NE(outcome.sessionResult, 0);
  EXPECT_TRUE(outcome.lines.empty());
  EXPECT_FALSE(fs::exists(DbFolder() / "TrackFile_1"));
  // No fake was started for this number, so the general failure code comes with the no-connection
  // session result.
  ReadOutcome noPort = Read(port + 50);
  EXPECT_EQ(noPort.result, CSportUser::kLoggerFailed);
  EXPECT_EQ(noPort.sessionResult, LoggerResult::kNoConnection);
  EXPECT_FALSE(fs::exists(DbFolder() / "TrackFile_1"));
}

TEST_F(CSportUserLoggerTest, NoProjectNoRead) {
  // With the project closed the call must return before it needs a device: no fake is started for
  // port 1.
  WorkspaceMgr::Instance().CloseProject(false);
  utList_C<vrkLine_C*> lines;
  utWString_C name;
  int32_t session = 0;
  EXPECT_EQ(user->ReadDeviceLog(CSportUser::TrackFileFolders(), lines, name, kSubtype, false, 1, nullptr,
                                nullptr, session),
            CSportUser::kNoProject);
}
