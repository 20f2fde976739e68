#pragma once

#include <QAction>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "wayfarn/ui/shell/CMainFrame.h"
#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/shell/tests/FrameActions.h"
#include "ModalWatch.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"
#include "wayfarn/TravelDocument_V.h"
#include "wayfarn/commands/photoCmdObj.h"
#include "wayfarn/commands/prjCmdObj.h"

// The main frame over the fixture's document with the trip and photo commands registered, an open
// trip "Alps", and photos added as the user adds them: copies of the tests' camera photos chosen
// in the frame's From Files dialog.
class FramePhotosFixture : public ShellFixture {
 protected:
  void SetUp() override {
    SetTravelDocument(document_.get());
    prjCmdObj_C::Instance().RegisterCommands();
    photoCmdObj_C::Instance().RegisterCommands();
    frame_ = std::make_unique<CMainFrame>(document_.get());
    frame_->Dialogs().openFiles = [this](const QString&) { return openAnswer_; };
    frame_->resize(1280, 800);
    frame_->show();
    ASSERT_TRUE(document_->CreateProject(shell_test::Wide("Alps"), {}, true));
  }
  void TearDown() override {
    workspace().CloseProject(true);
    CPhotoManager::GetInstance().SetCurrentPhoto(nullptr);
    CPhotoManager::GetInstance().ClearAll();
    CPhotoManager::GetInstance().SetProject(nullptr, nullptr);
    frame_.reset();
    SetTravelDocument(nullptr);
  }

  // Triggers the frame's own action of the command.
  void Trigger(int id) { TriggerAction(*frame_, id); }
  // Adds copies of the photos through File > Add Photo > From Files; the trip's photos after.
  std::vector<CPhoto*> AddPhotos(const std::vector<std::string>& names) {
    openAnswer_.clear();
    for (const std::string& name : names) {
      const std::filesystem::path target = tempPath() / ("trip-" + name);
      std::filesystem::copy_file(photoFolder_ / name, target, std::filesystem::copy_options::overwrite_existing);
      std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
      openAnswer_ << QString::fromStdU16String(target.u16string());
    }
    Trigger(kCmdAddFromFiles);
    return Photos();
  }
  static std::vector<CPhoto*> Photos() {
    std::vector<CPhoto*> list;
    for (const auto& photo : CPhotoManager::GetInstance().Photos()) list.push_back(photo.get());
    return list;
  }

  static constexpr int kCmdSaveProject = 57603;
  static constexpr int kCmdAddFromFiles = 32992;
  static constexpr int kCmdWriteGps = 32977;

  // Where AddPhotos takes the camera photos from.
  std::filesystem::path photoFolder_ = SUITE_TEST_DATA;
  std::unique_ptr<CMainFrame> frame_;
  QStringList openAnswer_;
  testsupport::ModalWatch modal_;
};
