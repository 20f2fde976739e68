/*
 * Runs the shared project save suite against trips by handing it a traits struct: the manager
 * type, its copy failure code and a way to create a project.
 */
#include "ProjectSaveTests.h"

#include "wayfarn/TripMgr.h"

namespace {

struct TripWorkspace {
  using Manager = TripMgr;
  static constexpr int32_t kCopyFailed = TripMgr::kCopyBackFailed;
  static constexpr bool kGridsNamedByRows = true;
  static vrkProject_C* Create(TripMgr& mgr, const utWString_C& name) {
    utWString_C used = name;
    int32_t error = -1;
    return mgr.NewProject(used, error, false);
  }
};

}  // namespace

namespace project_save_tests {
INSTANTIATE_TYPED_TEST_SUITE_P(Trip, ProjectSaveTest, TripWorkspace);
}  // namespace project_save_tests
