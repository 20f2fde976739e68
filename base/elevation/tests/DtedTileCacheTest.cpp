#include "DtedTileCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <QObject>
#include <QThread>

#include "HttpCancelScope.h"
#include "QtAppTest.h"
#include "TestHttpServer.h"
#include "WorkspaceMgr.h"

namespace {

// A tile whose every sample holds its own index, or one value everywhere.
std::string TileBytes(int samples, std::optional<int> value = std::nullopt) {
  std::string bytes;
  for (int i = 0; i < samples; ++i) {
    const uint16_t v = static_cast<uint16_t>(value ? *value : i);
    bytes.push_back(static_cast<char>(v & 0xff));
    bytes.push_back(static_cast<char>(v >> 8));
  }
  return bytes;
}

std::string Utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// The one QApplication of the test program, for a fixture that is not a widget test.
struct QtApp : testsupport::QtAppTest {
  using QtAppTest::app;
  using QtAppTest::waitFor;
};

class DtedTileCacheTest : public testsupport::WebServiceTest {
 protected:
  DtedTileCache MakeCache() const {
    const std::string base = server_.HttpBase();
    return DtedTileCache(tempPath().u16string(), std::u16string(base.begin(), base.end()));
  }
  // The elevation as a worker's run gets it, a missing tile downloaded first: the test's thread is
  // the interface thread, which never waits, once a test of the program has made the QApplication.
  static int32_t Elevation(DtedTileCache& cache, double latitude, double longitude) {
    int32_t metres = 0;
    std::thread([&] { metres = cache.GetElevation(latitude, longitude); }).join();
    return metres;
  }
  size_t RequestsFor(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : server_.Requests()) n += r.Path() == path;
    return n;
  }
};

}  // namespace

TEST(DtedCell, NamesAndSamples) {
  struct Case {
    const char* name;
    double lat, lon;
    const char16_t* path;
    int32_t lonCell, latCell, sample;
  } cases[] = {
      {"Taipei", 25.04, 121.53, u"e121/n25/030_000.dt", 3015, 1150, 48 + 120 * 36},
      {"Santiago", -33.95, -70.66, u"w071/s34/018_000.dt", 1093, 560, -1},
      {"west of Greenwich", 51.2, -0.5, u"w001/n51/030_012.dt", 1795, 1412, -1},
      // Sample seconds: 0.0405 deg = 145.8 s -> 48; 0.5325 deg = 1917 s -> 1917 % 360 = 117 -> 39.
      {"north-east sample", 25.0405, 121.5325, u"e121/n25/030_000.dt", 3015, 1150, 48 + 120 * 39},
      // South and west count from the edge nearest to 0: 0.9505 deg = 3421.8 s -> 181 -> 60;
      // 0.6605 deg = 2377.8 s -> 217 -> 72.
      {"south-west sample", -33.9505, -70.6605, u"w071/s34/018_000.dt", 1093, 560, 60 + 120 * 72},
      {"east edge and pole", 90.0, 180.0, u"e179/n89/054_054.dt", 3599, 1799, 14399},
      {"west edge and south pole", -90.0, -180.0, u"w180/s90/000_000.dt", 0, 0, 0},
      {"beyond the grid", -95.0, 200.0, u"e179/s90/054_000.dt", 3599, 0, 14399},
  };
  for (const Case& c : cases) {
    DtedCell_S cell;
    ASSERT_TRUE(FindDtedCell(c.lat, c.lon, cell)) << c.name;
    EXPECT_EQ(cell.TilePath(), std::u16string(c.path)) << c.name;
    EXPECT_EQ(cell.lonCell, c.lonCell) << c.name;
    EXPECT_EQ(cell.latCell, c.latCell) << c.name;
    EXPECT_GE(cell.sample, 0) << c.name;
    EXPECT_LT(cell.sample, DtedTileCache::kSamples) << c.name;
    if (c.sample >= 0) {
      EXPECT_EQ(cell.sample, c.sample) << c.name;
    }
  }
  DtedCell_S cell;
  EXPECT_FALSE(FindDtedCell(-5000.0, 10.0, cell));
  EXPECT_FALSE(FindDtedCell(10.0, -5000.0, cell));
  EXPECT_FALSE(FindDtedCell(std::nan(""), 10.0, cell));
}

TEST_F(DtedTileCacheTest, TilesAcrossTheHemispheresGiveTheirSamples) {
  struct Case {
    const char* name;
    double lat, lon;
    const char* path;
    int32_t sample;
  } cases[] = {
      {"north-east", 25.0405, 121.5325, "/DTED/e121/n25/030_000.dt", 48 + 120 * 39},
      {"south-west", -33.9505, -70.6605, "/DTED/w071/s34/018_000.dt", 60 + 120 * 72},
      {"north-west", 25.0405, -121.5325, "/DTED/w122/n25/024_000.dt", 48 + 120 * 39},
      {"south-east", -33.9505, 70.6605, "/DTED/e070/s34/036_000.dt", 60 + 120 * 72},
  };
  for (const Case& c : cases) server_.Serve(c.path, testsupport::ServedReply(200, TileBytes(14400)));
  DtedTileCache cache = MakeCache();
  for (const Case& c : cases) {
    EXPECT_EQ(Elevation(cache, c.lat, c.lon), c.sample) << c.name;
    EXPECT_EQ(std::filesystem::file_size(tempPath() / ("DTED" + std::string(c.path).substr(5))), 28800u) << c.name;
  }
  // Answered from memory afterwards, also when the files are gone.
  std::filesystem::remove_all(tempPath() / "DTED");
  for (const Case& c : cases) {
    EXPECT_EQ(Elevation(cache, c.lat, c.lon), c.sample) << c.name;
    EXPECT_EQ(RequestsFor(c.path), 1u) << c.name;
  }
  EXPECT_EQ(cache.GetFailedDownloads(), 0);
}

TEST_F(DtedTileCacheTest, BadDownloadsCountAndLeaveNoFile) {
  struct Case {
    const char* name;
    testsupport::ServedReply reply;
  } cases[] = {
      {"not found", testsupport::ServedReply(404, TileBytes(14400))},
      {"short body", testsupport::ServedReply(200, TileBytes(14399))},
      {"long body", testsupport::ServedReply(200, TileBytes(14401))},
      {"cut transfer", testsupport::ServedReply(200, TileBytes(14400), 0, true)},
  };
  DtedTileCache cache = MakeCache();
  int failures = 0;
  double lat = 10.05;
  for (const Case& c : cases) {
    DtedCell_S cell;
    ASSERT_TRUE(FindDtedCell(lat, 10.05, cell));
    const std::string path = "/DTED/" + Utf8(cell.TilePath());
    server_.Serve(path, c.reply);
    EXPECT_EQ(Elevation(cache, lat, 10.05), 0) << c.name;
    EXPECT_EQ(cache.GetFailedDownloads(), ++failures) << c.name;
    EXPECT_FALSE(std::filesystem::exists(tempPath() / ("DTED/" + Utf8(cell.TilePath())))) << c.name;
    EXPECT_FALSE(std::filesystem::exists(tempPath() / ("DTED/" + Utf8(cell.TilePath()) + ".part"))) << c.name;
    // A tile that failed once is not asked for again, even when the server has it now.
    server_.Serve(path, testsupport::ServedReply(200, TileBytes(14400)));
    EXPECT_EQ(Elevation(cache, lat, 10.05), 0) << c.name;
    EXPECT_EQ(RequestsFor(path), 1u) << c.name;
    lat += 0.1;
  }
}

TEST_F(DtedTileCacheTest, NoDownloadsAfterMoreThanFiveFailures) {
  DtedTileCache cache = MakeCache();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Elevation(cache, 1.05 + 0.1 * i, 1.05), 0);
  EXPECT_EQ(cache.GetFailedDownloads(), 6);
  const size_t asked = server_.Requests().size();
  EXPECT_EQ(asked, 6u);
  server_.Serve("/DTED/e002/n2/000_000.dt", testsupport::ServedReply(200, TileBytes(14400)));
  EXPECT_EQ(Elevation(cache, 2.05, 2.05), 0);
  EXPECT_EQ(server_.Requests().size(), asked);
  // Tiles already on disk are still read.
  std::filesystem::create_directories(tempPath() / "DTED/e003/n3");
  std::ofstream(tempPath() / "DTED/e003/n3/000_000.dt", std::ios::binary) << TileBytes(14400, 777);
  EXPECT_EQ(Elevation(cache, 3.05, 3.05), 777);
}

TEST_F(DtedTileCacheTest, ShortAndLowTilesOnDisk) {
  DtedTileCache cache = MakeCache();
  std::filesystem::create_directories(tempPath() / "DTED/e005/n5");
  // 100 samples only: the rest read as the fill value -1000, shown as 0.
  std::ofstream(tempPath() / "DTED/e005/n5/000_000.dt", std::ios::binary) << TileBytes(100);
  EXPECT_EQ(cache.GetElevation(5.0001, 5.0001), 0);  // sample 0 holds 0
  EXPECT_EQ(cache.GetElevation(5.0041, 5.0001), 4);  // 14.76 s -> sample 4
  EXPECT_EQ(cache.GetElevation(5.0001, 5.0301), 0);  // sample 36 x 120, not in the file
  std::ofstream(tempPath() / "DTED/e005/n5/006_000.dt", std::ios::binary) << TileBytes(14400, -301);
  EXPECT_EQ(cache.GetElevation(5.0001, 5.1001), 0);
  std::ofstream(tempPath() / "DTED/e005/n5/012_000.dt", std::ios::binary) << TileBytes(14400, -300);
  EXPECT_EQ(cache.GetElevation(5.0001, 5.2001), -300);
  EXPECT_TRUE(server_.Requests().empty());
  // An unset coordinate is never looked up.
  EXPECT_EQ(cache.GetElevation(-5000.0, -5000.0), 0);
  // The finder tells a sample of 0 from none.
  struct Found {
    const char* name;
    double lat, lon;
    bool found;
    int32_t metres;
  } found[] = {
      {"sample of 0", 5.0001, 5.0001, true, 0},
      {"sample of 4", 5.0041, 5.0001, true, 4},
      {"beyond a short file", 5.0001, 5.0301, false, 0},
      {"below -300", 5.0001, 5.1001, false, 0},
      {"-300", 5.0001, 5.2001, true, -300},
      {"unset coordinate", -5000.0, -5000.0, false, 0},
  };
  for (const Found& f : found) {
    int32_t metres = 12345;
    EXPECT_EQ(cache.FindElevation(f.lat, f.lon, metres), f.found) << f.name;
    EXPECT_EQ(metres, f.found ? f.metres : 12345) << f.name << ": untouched when none";
  }
  EXPECT_TRUE(server_.Requests().empty());
}

// Without a server address no tile is asked for and none counts as a failed download, so the tiles
// looked up then are fetched once an address is set, however many they were.
TEST_F(DtedTileCacheTest, WithoutServerAddressNothingIsFetchedNorCountedAsFailed) {
  DtedTileCache own(tempPath().u16string(), u"");
  EXPECT_EQ(own.GetElevation(7.05, 7.05), 0);
  int32_t metres = 0;
  EXPECT_FALSE(own.FindElevation(7.05, 7.05, metres));
  EXPECT_EQ(own.GetFailedDownloads(), 0);

  QtApp::app();
  WorkspaceMgr& workspace = WorkspaceMgr::Instance();
  const utWString_C before = workspace.GetWorkspaceFolder();
  ASSERT_EQ(workspace.SetWorkspaceFolder(utWString_C(tempPath().u16string().c_str())), WorkspaceMgr::kOk);
  DtedTileCache cache;
  SetSetting(u"DtedServerAddress", "");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(cache.GetElevation(7.05 + 0.1 * i, 8.05), 0);
  EXPECT_FALSE(QtApp::waitFor([&] { return cache.GetFailedDownloads() > 0; }, 200));
  EXPECT_TRUE(server_.Requests().empty());
  DtedCell_S cell;
  ASSERT_TRUE(FindDtedCell(7.05, 8.05, cell));
  const std::string path = "/DTED/" + Utf8(cell.TilePath());
  server_.Serve(path, testsupport::ServedReply(200, TileBytes(14400, 321)));
  SetSetting(u"DtedServerAddress", server_.HttpBase());
  EXPECT_TRUE(QtApp::waitFor([&] { return cache.GetElevation(7.05, 8.05) == 321; }));
  EXPECT_EQ(RequestsFor(path), 1u);
  workspace.SetWorkspaceFolder(before);
}

// Another workspace folder within an event round (a program's start after an earlier one) is seen
// at once, with the server of that moment.
TEST_F(DtedTileCacheTest, AnotherWorkspaceWithinTheRoundIsSeenAtOnce) {
  QtApp::app();
  WorkspaceMgr& workspace = WorkspaceMgr::Instance();
  const utWString_C before = workspace.GetWorkspaceFolder();
  const std::filesystem::path first = tempPath() / "first";
  const std::filesystem::path second = tempPath() / "second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second / "DTED/e009/n9");
  std::ofstream(second / "DTED/e009/n9/000_000.dt", std::ios::binary) << TileBytes(14400, 654);
  DtedCell_S cell;
  ASSERT_TRUE(FindDtedCell(9.15, 9.15, cell));
  const std::string path = "/DTED/" + Utf8(cell.TilePath());
  server_.Serve(path, testsupport::ServedReply(200, TileBytes(14400, 987)));
  DtedTileCache cache;
  SetSetting(u"DtedServerAddress", "");
  ASSERT_EQ(workspace.SetWorkspaceFolder(utWString_C(first.u16string().c_str())), WorkspaceMgr::kOk);
  EXPECT_EQ(cache.GetElevation(9.05, 9.05), 0) << "no tile in the first workspace";
  // The same round: the second workspace's tile on disk, and its start's server for a missing one.
  ASSERT_EQ(workspace.SetWorkspaceFolder(utWString_C(second.u16string().c_str())), WorkspaceMgr::kOk);
  SetSetting(u"DtedServerAddress", server_.HttpBase());
  EXPECT_EQ(cache.GetElevation(9.05, 9.05), 654);
  EXPECT_EQ(cache.GetElevation(9.15, 9.15), 0) << "on its way";
  EXPECT_TRUE(QtApp::waitFor([&] { return cache.GetElevation(9.15, 9.15) == 987; }));
  EXPECT_TRUE(std::filesystem::exists(second / ("DTED/" + Utf8(cell.TilePath()))));
  workspace.SetWorkspaceFolder(before);
}

// A worker fills the cache while another reads the same tiles in rounds, the other way round: both
// get every tile's sample, whoever downloads it, and each tile is fetched once.
TEST_F(DtedTileCacheTest, TwoWorkersReadTheTilesTheyFillTogether) {
  constexpr int kTiles = 6;
  for (int i = 0; i < kTiles; ++i) {
    DtedCell_S cell;
    ASSERT_TRUE(FindDtedCell(20.05 + 0.1 * i, 30.05, cell));
    server_.Serve("/DTED/" + Utf8(cell.TilePath()), testsupport::ServedReply(200, TileBytes(14400, 100 + i)));
  }
  DtedTileCache cache = MakeCache();
  const auto expect = [&](int i, const char* who) {
    int32_t metres = 0;
    EXPECT_TRUE(cache.FindElevation(20.05 + 0.1 * i, 30.05, metres)) << who << " tile " << i;
    EXPECT_EQ(metres, 100 + i) << who << " tile " << i;
  };
  std::thread worker([&] {
    for (int i = 0; i < kTiles; ++i) expect(i, "worker");
  });
  std::thread rounds([&] {
    for (int round = 0; round < 20; ++round)
      for (int i = kTiles - 1; i >= 0; --i) expect(i, "rounds");
  });
  worker.join();
  rounds.join();
  EXPECT_EQ(server_.Requests().size(), static_cast<size_t>(kTiles));
  EXPECT_EQ(cache.GetFailedDownloads(), 0);
}

// A download from a server that does not answer ends once the run's cancel flag is set; it counts
// as no failure, keeps no file, and the tile is asked for again by the next run.
TEST_F(DtedTileCacheTest, ACancelEndsADownloadThatGetsNoAnswer) {
  DtedCell_S cell;
  ASSERT_TRUE(FindDtedCell(40.05, 50.05, cell));
  const std::string path = "/DTED/" + Utf8(cell.TilePath());
  server_.Serve(path, testsupport::ServedReply(200, TileBytes(14400, 321), 600000));
  DtedTileCache cache = MakeCache();
  std::atomic<bool> cancel{false};
  bool found = true;
  std::thread worker([&] {
    const HttpCancelScope scope(&cancel);
    int32_t metres = 0;
    found = cache.FindElevation(40.05, 50.05, metres);
  });
  while (RequestsFor(path) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  cancel = true;
  worker.join();
  EXPECT_FALSE(found);
  EXPECT_EQ(cache.GetFailedDownloads(), 0);
  EXPECT_FALSE(std::filesystem::exists(tempPath() / ("DTED/" + Utf8(cell.TilePath()))));
  server_.Serve(path, testsupport::ServedReply(200, TileBytes(14400, 321)));
  EXPECT_EQ(Elevation(cache, 40.05, 50.05), 321);
  EXPECT_EQ(RequestsFor(path), 2u);
}

// On the interface thread a missing tile gives no height at once, also while the server keeps the
// reply or a worker's download of the tile is under way; the tile comes on the cache's worker, and
// the arrival is told on the interface thread to the watchers still alive.
TEST_F(DtedTileCacheTest, TheInterfaceThreadGetsWhatIsHeldAndHearsOfTheArrival) {
  QtApp::app();
  struct Case {
    const char* name;
    bool workerDownloading;
  } cases[] = {{"nobody downloads the tile yet", false}, {"a worker downloads the tile", true}};
  double lat = 44.05;
  for (const Case& c : cases) {
    DtedCell_S cell;
    ASSERT_TRUE(FindDtedCell(lat, 55.05, cell));
    const std::string path = "/DTED/" + Utf8(cell.TilePath());
    // Held far beyond any wait of the test: only the cache's end or a cancel stops it.
    server_.Serve(path, testsupport::ServedReply(200, TileBytes(14400, 432), 600000));
    DtedTileCache cache = MakeCache();
    std::atomic<bool> cancel{false};
    std::thread worker;
    if (c.workerDownloading) {
      worker = std::thread([&] {
        const HttpCancelScope scope(&cancel);
        int32_t metres = 0;
        cache.FindElevation(lat, 55.05, metres);
      });
      ASSERT_TRUE(QtApp::waitFor([&] { return RequestsFor(path) == 1; })) << c.name;
    }
    int32_t metres = 12345;
    EXPECT_FALSE(cache.FindElevation(lat, 55.05, metres)) << c.name;
    EXPECT_EQ(metres, 12345) << c.name;
    EXPECT_EQ(cache.GetElevation(lat, 55.05), 0) << c.name << ": asked again while it is on its way";
    cancel = true;
    if (worker.joinable()) worker.join();
    lat += 0.1;
  }

  // A tile that comes: the watchers alive hear of it on this thread, and the height is then held.
  DtedCell_S cell;
  ASSERT_TRUE(FindDtedCell(lat, 55.05, cell));
  const std::string path = "/DTED/" + Utf8(cell.TilePath());
  server_.Serve(path, testsupport::ServedReply(200, TileBytes(14400, 432), 200));
  DtedTileCache cache = MakeCache();
  int heard = 0;
  bool heardHere = false;
  QObject watcher;
  auto gone = std::make_unique<QObject>();
  int heardByGone = 0;
  cache.WatchArrivals(&watcher, [&] {
    ++heard;
    heardHere = QThread::currentThread() == QtApp::app().thread();
  });
  cache.WatchArrivals(gone.get(), [&] { ++heardByGone; });
  int32_t metres = 0;
  EXPECT_FALSE(cache.FindElevation(lat, 55.05, metres));
  gone.reset();
  ASSERT_TRUE(QtApp::waitFor([&] { return heard > 0; }));
  EXPECT_TRUE(heardHere);
  EXPECT_EQ(heardByGone, 0);
  EXPECT_TRUE(cache.FindElevation(lat, 55.05, metres));
  EXPECT_EQ(metres, 432);
  EXPECT_EQ(RequestsFor(path), 1u);
  EXPECT_EQ(cache.GetFailedDownloads(), 0);
}

// The program's folder and server are read once an event round of the interface thread, not at
// each look-up: a change of the server within the round comes into use from the next round on.
TEST_F(DtedTileCacheTest, TheProgramsFolderAndServerAreReadOnceAnEventRound) {
  QtApp::app();
  WorkspaceMgr& workspace = WorkspaceMgr::Instance();
  const utWString_C before = workspace.GetWorkspaceFolder();
  ASSERT_EQ(workspace.SetWorkspaceFolder(utWString_C(tempPath().u16string().c_str())), WorkspaceMgr::kOk);
  std::string paths[3];
  for (int i = 0; i < 3; ++i) {
    DtedCell_S cell;
    ASSERT_TRUE(FindDtedCell(60.05 + 0.1 * i, 65.05, cell));
    paths[i] = "/DTED/" + Utf8(cell.TilePath());
    server_.Serve(paths[i], testsupport::ServedReply(200, TileBytes(14400, 500 + i)));
  }
  DtedTileCache cache;
  // One round: the server read at the first look-up serves the second one too.
  SetSetting(u"DtedServerAddress", server_.HttpBase());
  EXPECT_EQ(cache.GetElevation(60.05, 65.05), 0) << "on its way";
  SetSetting(u"DtedServerAddress", "");
  EXPECT_EQ(cache.GetElevation(60.15, 65.05), 0) << "on its way";
  EXPECT_TRUE(QtApp::waitFor([&] { return cache.GetElevation(60.15, 65.05) == 501; }));
  EXPECT_EQ(cache.GetElevation(60.05, 65.05), 500);
  // A later round reads the server anew: another one now.
  testsupport::TestHttpServer other;
  other.Serve(paths[2], testsupport::ServedReply(200, TileBytes(14400, 602)));
  SetSetting(u"DtedServerAddress", other.HttpBase());
  EXPECT_EQ(cache.GetElevation(60.25, 65.05), 0) << "on its way";
  EXPECT_TRUE(QtApp::waitFor([&] { return cache.GetElevation(60.25, 65.05) == 602; }));
  EXPECT_EQ(RequestsFor(paths[2]), 0u);
  workspace.SetWorkspaceFolder(before);
}
