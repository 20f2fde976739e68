#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wayfarn/ui/shell/CmyPOIDoc.h"
#include "Environment.h"
#include "QtAppTest.h"
#include "ScopedEnv.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"
#include "utLangString.h"
#include "utMsgHub.h"
#include "utProgramHubs.h"
#include "utUtf8Text.h"

namespace shell_test {

inline utWString_C Wide(const std::string& text) { return utWString_C(utFromUtf8(text).c_str()); }
inline std::string Str(const utWString_C& text) { return text.IsEmpty() ? std::string() : utToUtf8(text.GetStr()); }

// Counts the broadcasts of one code on the project hub, from any sender but its own.
class HubCounter {
 public:
  template <typename Payload>
  explicit HubCounter(utHubCode_T<Payload> code) : m_code(code) {
    if constexpr (std::is_same_v<Payload, int32_t>) m_word = [code](utHubParam_C param) { return param.Read(code); };
    m_id = GetPrjMsgHub().Register(&Count, this);
  }
  ~HubCounter() { GetPrjMsgHub().Unregister(m_id); }
  HubCounter(const HubCounter&) = delete;
  HubCounter& operator=(const HubCounter&) = delete;

  int count = 0;
  std::vector<int32_t> words;  // the number of each message of a number code, else 0
  std::vector<int32_t> senders;

 private:
  static int32_t Count(int32_t sender, int32_t code, utHubParam_C param, void* user) {
    auto* self = static_cast<HubCounter*>(user);
    if (code != self->m_code) return 0;
    ++self->count;
    self->words.push_back(self->m_word ? self->m_word(param) : 0);
    self->senders.push_back(sender);
    return 0;
  }
  int32_t m_code;
  std::function<int32_t(utHubParam_C)> m_word;
  int32_t m_id = 0;
};

}  // namespace shell_test

// A workspace, settings store and user data folder of the test's own, Wayfarn's texts in English,
// and a document whose message boxes are recorded and answered from a queue (OK when empty).
class ShellFixture : public testsupport::QtAppTest {
 protected:
  ShellFixture()
      : settings_(platform::env::kSettingsFile, (tempPath() / "settings.db").string()),
        machine_(platform::env::kMachineSettingsFile, (tempPath() / "machine.db").string()),
        data_("XDG_DATA_HOME", (tempPath() / "xdg").string()) {
    InstallWayfarnStrings();
    SetLangStringLanguage(kLangEnglishUs);
    std::filesystem::create_directories(tempPath() / "program");
    workspace().SetInstallDir(shell_test::Wide((tempPath() / "program").string()),
                              shell_test::Wide((tempPath() / "data").string()));
    EXPECT_EQ(workspace().SetWorkspaceFolder(shell_test::Wide((tempPath() / "ws").string())), TripMgr::kOk);
    document_ = std::make_unique<CmyPOIDoc>([this](const utWString_C& text, uint32_t style) {
      asked_.push_back(shell_test::Str(text));
      styles_.push_back(style);
      if (answers_.empty()) return XMB::kIdOk;
      const int answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
    workspace().SetDocument(document_.get());
  }
  ~ShellFixture() override {
    workspace().CloseProject(false);
    workspace().SetDocument(nullptr);
  }

  static TripMgr& workspace() { return TripMgr::Instance(); }

  // A stored trip of that name, left closed.
  void MakeTrip(const std::string& name) {
    ASSERT_TRUE(document_->CreateProject(shell_test::Wide(name), {}, true));
    ASSERT_TRUE(document_->SaveProject());
    workspace().CloseProject(false);
    document_->SetModifiedFlag(false);
  }
  std::string ActiveName() const { return shell_test::Str(workspace().GetProjectName()); }

  testsupport::ScopedEnv settings_;
  testsupport::ScopedEnv machine_;
  testsupport::ScopedEnv data_;
  std::deque<int> answers_;
  std::vector<std::string> asked_;
  std::vector<uint32_t> styles_;  // the style of each box asked
  std::unique_ptr<CmyPOIDoc> document_;
};
