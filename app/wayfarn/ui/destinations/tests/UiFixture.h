#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "wayfarn/tests/DestinationFixture.h"
#include "LoggerTrackBuilding.h"
#include "QtAppTest.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "utFileTime.h"
#include "vrkLineOps.h"

inline constexpr int64_t kStart = 130000000000000000;  // 100-ns units
inline constexpr int64_t kSecond = 10000000;

// Every broadcast on the project hub from another sender: code, sender, and for object changes
// (12) their kind, object and id, for selections (9) the object, for track points (10) the point.
class HubLog {
 public:
  struct Entry_S {
    int32_t code = 0;
    int32_t sender = 0;
    int32_t kind = 0;
    const void* object = nullptr;
    int32_t id = 0;
  };
  HubLog() { m_id = GetPrjMsgHub().Register(&Keep, this); }
  ~HubLog() { GetPrjMsgHub().Unregister(m_id); }
  HubLog(const HubLog&) = delete;
  HubLog& operator=(const HubLog&) = delete;

  std::vector<Entry_S> entries;
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (const Entry_S& entry : entries) codes.push_back(entry.code);
    return codes;
  }
  int Count(int32_t code) const {
    int count = 0;
    for (const Entry_S& entry : entries) count += entry.code == code;
    return count;
  }
  int32_t Id() const { return m_id; }

 private:
  static int32_t Keep(int32_t sender, int32_t code, utHubParam_C param, void* user) {
    Entry_S entry{code, sender};
    if (code == kPrjHubObjectChanged && param) {
      const utHubObjectChange_S change = ObjectChangedMsg::Read(param);
      entry.kind = change.kind;
      entry.object = change.object;
      entry.id = change.id;
    } else if (code == kHubTrackSelected && param) {
      entry.object = TrackSelectedMsg::Read(param).object;
    } else if (code == kHubTrackPointChanged) {
      entry.object = TrackPointChangedMsg::Read(param);
    } else if (code == kHubPhotoPicked) {
      entry.object = PhotoPickedMsg::Read(param);
    }
    static_cast<HubLog*>(user)->entries.push_back(entry);
    return 0;
  }
  int32_t m_id = 0;
};

// A trip of the test's workspace with Wayfarn's texts, and tracks made from timed points.
class UiFixture : public DestinationFixtureT<testsupport::QtAppTest> {
 protected:
  UiFixture() { InstallWayfarnStrings(); }
  ~UiFixture() override { SetProgramStringTable(nullptr); }

  static utFileTime_C Stamp(int64_t time) {
    utFileTime_C stamp;
    stamp.high = static_cast<uint32_t>(static_cast<uint64_t>(time) >> 32);
    stamp.low = static_cast<uint32_t>(time);
    return stamp;
  }
  // A track of points at the seconds after kStart, each 3 m further east (plus the jump).
  vrkLine_C* MakeTrack(const std::vector<double>& seconds, const char16_t* name = u"Track",
                       const std::vector<double>& jumps = {}) {
    vrkProject_C* project = workspace.GetActiveProject();
    int32_t counter = 0;
    vrkLine_C* line = CreateTrackLine(*project, name, workspace.GetRouteType(), Stamp(kStart), counter);
    for (size_t i = 0; i < seconds.size(); ++i) {
      const double east = i * 3.0 + (i < jumps.size() ? jumps[i] : 0.0);
      AppendTrackPoint(*project, line, 121.0 + east / 101000.0, 25.0, 10.0,
                       Stamp(kStart + static_cast<int64_t>(seconds[i] * kSecond)), 10.0);
    }
    vrkLine::ComputeDisplayLevels(line, 0);
    return line;
  }
  static std::vector<double> Seconds(int count, double step) {
    std::vector<double> seconds;
    for (int i = 0; i < count; ++i) seconds.push_back(i * step);
    return seconds;
  }
  // Saves a picture of the widget into the test's folder, and into WAYFARN_SHOT_DIR when that names
  // a folder (for looking at by hand).
  void Shoot(QWidget& widget, const char* name) {
    ASSERT_TRUE(testsupport::saveScreenshot(widget, tempPath() / name));
    if (const char* folder = std::getenv("WAYFARN_SHOT_DIR")) {
      testsupport::saveScreenshot(widget, std::filesystem::path(folder) / name);
    }
  }
};
