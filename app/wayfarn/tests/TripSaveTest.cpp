#include "ProjectSaveTests.h"

#include "wayfarn/WorkspaceMgr.h"

namespace {

struct TripWorkspace {
  using Manager = WorkspaceMgr;
  static constexpr int32_t kCopyFailed = WorkspaceMgr::kCopyBackFailed;
  static vrkProject_C* Create(WorkspaceMgr& mgr, const utWString_C& name) {
    utWString_C used = name;
    int32_t error = -1;
    return mgr.NewProject(used, error, false);
  }
};

}  // namespace

namespace project_save_tests {
INSTANTIATE_TYPED_TEST_SUITE_P(Trip, ProjectSaveTest, TripWorkspace);
}  // namespace project_save_tests
