#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "wayfarn/ui/shell/CMainFrame.h"
#include "wayfarn/ui/shell/tests/StartFixture.h"
#include "wayfarn/TripMapPage.h"

namespace fs = std::filesystem;

// The start's map page over the real page in Wayfarn's web files, with Qt WebEngine running.
class StartMapPageTest : public StartFixture {
 protected:
  void SetUp() override {
    fs::create_directory_symlink(fs::path(SUITE_BIN_DIR) / "Wayfarn" / "web", tempPath() / "program" / "web");
  }
};

// Loading the map page a second time would hold up the first window.
TEST_F(StartMapPageTest, TheStartWritesTheMapPageOnceWithTheTripItOpens) {
  struct Case {
    std::vector<std::string> trips;
    const char* opened;
  };
  const Case cases[] = {{{}, ""}, {{"Alps"}, "Alps"}};
  for (const Case& c : cases) {
    if (!c.trips.empty()) MakeTrips(c.trips);
    // The page files keep their names from page to page, so a written one is one whose time changed.
    const fs::path folder = TripMapPageFolder().toStdString();
    const auto pages = [&] {
      std::map<fs::path, fs::file_time_type> found;
      for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".htm") found[entry.path()] = entry.last_write_time();
      return found;
    };
    const auto before = pages();
    ASSERT_TRUE(Start()) << c.opened;
    EXPECT_EQ(ActiveName(), c.opened);
    // The page loads and asks for the trip's data.
    const CGoogleMapView* map = app_->Frame()->GoogleMap();
    EXPECT_TRUE(waitFor([&] { return map->IsDataLoaded(); }, 30000)) << c.opened;
    int written = 0;
    for (const auto& [path, time] : pages()) {
      const auto old = before.find(path);
      if (old == before.end() || old->second != time) ++written;
    }
    EXPECT_EQ(written, 1) << c.opened;
    app_->ExitInstance(0);
    app_.reset();
  }
}
