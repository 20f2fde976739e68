#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "CPDlgThread.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "QuitDuringRun.h"
#include "wayfarn/TripMgr.h"
#include "utUtf8Text.h"

namespace {

constexpr int kLines = 3;
constexpr int kPointsPerLine = 5000;

// The open trip with lines of more rows than one reader reads, stored, so that an open's own
// readers run beside its run's worker too.
class TripOpenRunTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    for (int line = 0; line < kLines; ++line) ASSERT_NE(AddLine(u"Coast", 121.0 + line, kPointsPerLine), nullptr);
    TripMgr& mgr = TripMgr::Instance();
    ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
  }
  void TearDown() override {
    TripMgr::Instance().SetOpenRun({});
    CommandFixture::TearDown();
  }

  // The open run as the program has it, the worker first waiting (at most 10 s) until `begin` holds.
  void SetOpenRun(const std::atomic<bool>& begin) {
    TripMgr::Instance().SetOpenRun([this, &begin](const Store_F& store) {
      CPDlgThread::RunToItsEnd(u"Opening the trip...", [this, &begin, &store] {
        worker_ = std::this_thread::get_id();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!begin.load() && std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        store({});
        takenInRun_ = TripMgr::Instance().GetActiveProject() != nullptr;
      });
    });
  }
  vrkProject_C* Open() {
    int32_t error = -1;
    return Opened(TripMgr::Instance().OpenProject(utWString_C(u"Trip"), error), error);
  }
  vrkProject_C* Opened(vrkProject_C* trip, int32_t error) {
    EXPECT_NE(trip, nullptr) << error;
    if (trip) project_ = trip;
    return trip;
  }
  // The trip opened whole, its rows read on the run's worker and taken by the manager only once the
  // run had ended.
  void ExpectOpenedWholeOnTheWorker(vrkProject_C* trip) {
    ASSERT_NE(trip, nullptr);
    EXPECT_NE(worker_, std::thread::id());
    EXPECT_NE(worker_, std::this_thread::get_id());
    EXPECT_FALSE(takenInRun_);
    EXPECT_EQ(LineCount(), kLines);
    int32_t points = 0;
    vrkObjStore_C* store = trip->GetStore();
    for (vrkObj_C* point = store->GetFirst(kVrkWP); point; point = store->GetNext(point)) ++points;
    EXPECT_EQ(points, kLines * kPointsPerLine);
  }

  std::thread::id worker_;
  bool takenInRun_ = true;
};

// The open trip's working copy goes on the open run's worker; its objects are freed before.
TEST_F(TripOpenRunTest, TheClosedTripsWorkingCopyIsDeletedOnTheRunsWorker) {
  const std::filesystem::path working = utToUtf8(TripMgr::Instance().GetProjectFolder().GetStr());
  ASSERT_TRUE(std::filesystem::exists(working));
  bool deletedInRun = false;
  TripMgr::Instance().SetOpenRun([&](const Store_F& store) {
    CPDlgThread::RunToItsEnd(u"Opening the trip...", [&] {
      const bool before = std::filesystem::exists(working);
      const bool freed = TripMgr::Instance().GetActiveProject() == nullptr;
      store({});
      deletedInRun = deletedInRun || (before && freed && !std::filesystem::exists(working));
    });
  });
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(deletedInRun);
}

// The interface thread's timer goes on while the trip opens behind the progress window: the work
// begins only once the timer ticked during the run.
TEST_F(TripOpenRunTest, AnOpenLeavesTheEventLoopRunningAndOpensTheTripWhole) {
  std::atomic<bool> ticked{false};
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticked] {
    if (CPDlgThread::Running()) ticked = true;
  });
  timer.start(5);
  SetOpenRun(ticked);
  vrkProject_C* trip = Open();
  timer.stop();
  EXPECT_TRUE(ticked.load());
  ExpectOpenedWholeOnTheWorker(trip);
}

// The trips opened after Save As and for a new trip from a template open through the open run too.
TEST_F(TripOpenRunTest, TheOpensAfterSaveAsAndFromATemplateRunOnTheOpenRunsWorker) {
  TripMgr& mgr = TripMgr::Instance();
  ASSERT_EQ(mgr.SaveAsTemplate(utWString_C(u"Walking")), TripMgr::kOk);
  struct Case {
    const char* label;
    std::function<vrkProject_C*(int32_t& error)> open;
  };
  const Case cases[] = {
      {"save as", [&](int32_t& error) { return mgr.SaveProjectAs(utWString_C(u"Copied"), error); }},
      {"from template",
       [&](int32_t& error) { return mgr.NewProjectFromTemplate(utWString_C(u"Walk"), utWString_C(u"Walking"), error); }},
  };
  const std::atomic<bool> begin{true};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    worker_ = std::thread::id();
    takenInRun_ = true;
    SetOpenRun(begin);
    int32_t error = -1;
    vrkProject_C* trip = c.open(error);
    ExpectOpenedWholeOnTheWorker(Opened(trip, error));
  }
}

// A trip of the older layout (pictures in "image", no grids) gets its grids on the open run's worker.
TEST_F(TripOpenRunTest, AnOlderPictureFolderIsConvertedOnTheOpenRunsWorker) {
  namespace fs = std::filesystem;
  const fs::path stored = tempPath() / "ws" / "Trip";
  fs::remove_all(stored / "imagegrid");
  fs::create_directories(stored / "image");
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(0xff336699u);
  ASSERT_TRUE(picture.save(QString::fromStdString((stored / "image" / "a.png").string()), "PNG"));
  bool convertedInRun = false;
  std::thread::id convertedOn;
  TripMgr::Instance().SetOpenRun([&](const Store_F& store) {
    CPDlgThread::RunToItsEnd(u"Opening the trip...", [&] {
      const bool before = fs::exists(stored / "imagegrid" / "a.png");
      store({});
      if (!before && fs::exists(stored / "imagegrid" / "a.png")) {
        convertedInRun = true;
        convertedOn = std::this_thread::get_id();
      }
    });
  });
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(convertedInRun);
  EXPECT_NE(convertedOn, std::thread::id());
  EXPECT_NE(convertedOn, std::this_thread::get_id());
  EXPECT_FALSE(fs::exists(stored / "image"));
}

// A quit asked while the trip opens waits for the open's end: the loop ends once the run has
// ended, and the trip has opened whole.
TEST_F(TripOpenRunTest, AQuitDuringAnOpenWaitsForTheOpensEnd) {
  std::atomic<bool> quitAsked{false};
  SetOpenRun(quitAsked);
  vrkProject_C* trip = nullptr;
  const std::chrono::milliseconds after = testsupport::QuitDuringRun(
      [&] { trip = Open(); }, [] { return CPDlgThread::Running() != nullptr; },
      [&quitAsked] {
        QCoreApplication::exit(0);
        quitAsked = true;
      });
  EXPECT_NE(after, std::chrono::milliseconds::max()) << "the quit was asked during the open";
  EXPECT_TRUE(quitAsked.load());
  ExpectOpenedWholeOnTheWorker(trip);
}

}  // namespace
