#pragma once

#include <QStandardPaths>
#include <filesystem>

#include "carvello/ui/widgets/CCarvelloApp.h"
#include "carvello/PlanList.h"
#include "carvello/ui/widgets/tests/PlannerUiFixture.h"
#include "ScopedEnv.h"
#include "WorkspaceMgr.h"

// The planner started in an empty home folder (its data and settings folders in the test's
// temporary folder) with its texts and recorded prompts; what a start made goes with the test.
class EmptyHomeFixture : public testsupport::QtAppTest {
 protected:
  EmptyHomeFixture()
      : home_("HOME", tempPath().string()),
        data_("XDG_DATA_HOME", (tempPath() / "data").string()),
        config_("XDG_CONFIG_HOME", (tempPath() / "config").string()) {
    InstallCarvelloStrings();
    RecordedPrompts::Instance().Reset();
    SetPlannerPrompts(RecordedPrompts::Prompts());
  }
  ~EmptyHomeFixture() override {
    EndProgram();
    SetPlannerPrompts(DesktopPlannerPrompts());
  }

  // Drops the frame, the plans and the open workspace project, as the program's end does.
  static void EndProgram() {
    CCarvelloApp::Instance().SetModified(false);
    CCarvelloApp::Instance().ExitInstance();
    g_pCurrentPlanProject = nullptr;
    g_planProjects.clear();
    WorkspaceMgr::Instance().CloseProject(false);
  }

  static RecordedPrompts& prompts() { return RecordedPrompts::Instance(); }

  // The workspace folder a first start chooses.
  std::filesystem::path Workspace() const {
    return std::filesystem::path(
               QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdU16String()) /
           "Carvello_Workspace";
  }

 private:
  testsupport::ScopedEnv home_;
  testsupport::ScopedEnv data_;
  testsupport::ScopedEnv config_;
};
