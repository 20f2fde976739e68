/*
 * Lets tests start CTorvaneApp on settings files, a workspace and program folders that lie under
 * the test's temporary path. The constructor redirects both settings stores and stores the
 * workspace location, MakeTrips can then fill that workspace with saved trips, and Start builds
 * the app and returns the result of InitInstance. Trips meant to exist at start must be made
 * before Start is called.
 */
#pragma once

#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/shell/CTorvaneApp.h"
#include "Environment.h"
#include "QtAppTest.h"
#include "ScopedEnv.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "utLangString.h"

// Wayfarn's start in the test's own folders and settings, with the import wizard counted.
class StartFixture : public testsupport::QtAppTest {
 protected:
  StartFixture()
      : settings_(platform::env::kSettingsFile, (tempPath() / "settings.db").string()),
        machine_(platform::env::kMachineSettingsFile, (tempPath() / "machine.db").string()) {
    InstallWayfarnStrings();
    SetLangStringLanguage(kLangEnglishUs);
    std::filesystem::create_directories(tempPath() / "program");
    // The two ScopedEnv members are built before this body runs, so the settings path already
    // names the test's file here.
    CRegistrySetting::g_SetWorkspaceLocation(shell_test::Wide((tempPath() / "ws").string()));
  }
  ~StartFixture() override {
    // app_ is null when a test never called Start.
    if (app_) app_->ExitInstance(0);
    app_.reset();
  }

  // Each trip is saved and closed again, so none stays open. A failed ASSERT leaves this helper
  // but not the calling test.
  void MakeTrips(const std::vector<std::string>& names) {
    TripMgr& workspace = TripMgr::Instance();
    workspace.SetDocument(nullptr);
    workspace.SetInstallDir(shell_test::Wide((tempPath() / "program").string()), shell_test::Wide((tempPath() / "data").string()));
    ASSERT_EQ(workspace.SetWorkspaceFolder(shell_test::Wide((tempPath() / "ws").string())), TripMgr::kOk);
    for (const std::string& name : names) {
      utWString_C used = shell_test::Wide(name);
      int32_t error = 0;
      ASSERT_NE(workspace.CreateProject(used, error, true), nullptr) << name;
      ASSERT_EQ(workspace.SaveProject(), TripMgr::kOk);
      workspace.CloseProject(false);
    }
  }

  bool Start(QStringList switches = {}) {
    // The program name takes the first place, as in argv, so callers pass the switches alone.
    switches.prepend(QStringLiteral("Wayfarn"));
    CTorvaneApp::Folders_S folders{shell_test::Wide((tempPath() / "program").string()), shell_test::Wide((tempPath() / "data").string()),
                                   shell_test::Wide((tempPath() / "docs").string())};
    app_ = std::make_unique<CTorvaneApp>(switches, folders);
    // Set before InitInstance, so that a wizard asked for during the start is counted.
    app_->SetImportWizard([this] { ++wizards_; });
    return app_->InitInstance();
  }
  std::string ActiveName() const { return shell_test::Str(TripMgr::Instance().GetProjectName()); }

  testsupport::ScopedEnv settings_;
  testsupport::ScopedEnv machine_;
  std::unique_ptr<CTorvaneApp> app_;
  int wizards_ = 0;
};
