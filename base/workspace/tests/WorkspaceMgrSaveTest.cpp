/*
 * Runs the typed ProjectSaveTest suite against WorkspaceMgr; SharedWorkspace gives it the manager
 * type, the code of a failed copy and a way to make a project.
 */
#include "ProjectSaveTests.h"

#include "WorkspaceMgr.h"

namespace {

struct SharedWorkspace {
  using Manager = WorkspaceMgr;
  static constexpr int32_t kCopyFailed = WorkspaceMgr::kCopyBackFailed;
  static constexpr bool kGridsNamedByRows = false;
  static vrkProject_C* Create(WorkspaceMgr& mgr, const utWString_C& name) {
    int32_t error = -1;
    return mgr.NewProject(name, error);
  }
};

}  // namespace

namespace project_save_tests {
INSTANTIATE_TYPED_TEST_SUITE_P(Shared, ProjectSaveTest, SharedWorkspace);
}  // namespace project_save_tests
