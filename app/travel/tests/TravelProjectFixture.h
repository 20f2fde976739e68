#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace trip_test {

inline std::vector<vrkWayPoint_C*> WayPoints(const vrkLine_C* line) {
  std::vector<vrkWayPoint_C*> points;
  for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = vrkWayPoint::GetNext(w, -1))
    points.push_back(w);
  return points;
}
inline std::vector<vrkLine_C*> Lines(utList_C<vrkLine_C*>& list) {
  std::vector<vrkLine_C*> lines;
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) lines.push_back(utList_C<vrkLine_C*>::GetNext(pos));
  return lines;
}
inline std::string Text(const char16_t* text) { return text ? utToUtf8(text) : std::string(); }

}  // namespace trip_test

// An open project in the test's folder with a line type, and readers of what the track builders
// left in it.
class TravelProjectFixture : public testsupport::TempDirTest {
 protected:
  void SetUp() override { OpenProject("trip.db"); }

  // Replaces the project with a new one in a file of that name.
  void OpenProject(const std::string& file) {
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(utFromUtf8((tempPath() / file).string()).c_str()));
    lineType_ = project_->GetStore()->CreateType(kVrkTypeD, u"Route", u"DefaultRouteIcon", nullptr, 11);
    ASSERT_NE(lineType_, nullptr);
  }

  std::vector<vrkPOI_C*> POIs() const {
    std::vector<vrkPOI_C*> pois;
    vrkObjStore_C* store = project_->GetStore();
    for (vrkObj_C* r = store->GetFirst(kVrkPOI); r; r = store->GetNext(r))
      pois.push_back(static_cast<vrkPOI_C*>(r));
    return pois;
  }
  int32_t ProjectLineCount() const {
    utList_C<vrkLine_C*> all;
    return project_->GetLines(all, nullptr, true);
  }

  std::unique_ptr<vrkProject_C> project_;
  vrkType_C* lineType_ = nullptr;
};

// The local time zone pinned to a POSIX TZ value for the object's lifetime.
class PinnedTimeZone {
 public:
  explicit PinnedTimeZone(const char* zone) : env_("TZ", std::string(zone)) { tzset(); }

 private:
  // Destroyed after env_ has restored TZ, so the library reads the restored value.
  struct Reread {
    ~Reread() { tzset(); }
  } reread_;
  testsupport::ScopedEnv env_;
};
