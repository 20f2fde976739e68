#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TrackTestProject.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace trip_test {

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

  std::vector<vrkPOI_C*> POIs() const { return StorePOIs(project_->GetStore()); }
  int32_t ProjectLineCount() const {
    utList_C<vrkLine_C*> all;
    return project_->GetLines(all, nullptr, true);
  }

  std::unique_ptr<vrkProject_C> project_;
  vrkType_C* lineType_ = nullptr;
};
