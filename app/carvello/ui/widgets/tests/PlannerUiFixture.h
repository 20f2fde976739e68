#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "carvello/ui/widgets/CCarvelloApp.h"
#include "carvello/CarvelloStrings.h"
#include "carvello/tests/PlanFixture.h"
#include "carvello/ui/widgets/PlannerPrompts.h"
#include "QtAppTest.h"
#include "XMessageBox.h"
#include "utProgramHubs.h"

// What the planner asked the user, with the answers a test queued (Yes, a path ...); without a
// queued answer a box is answered with its first button and a file dialog is cancelled.
struct RecordedPrompts {
  static RecordedPrompts& Instance() {
    static RecordedPrompts prompts;
    return prompts;
  }
  void Reset() { *this = RecordedPrompts(); }

  std::vector<QString> messages;
  std::vector<uint32_t> styles;
  std::deque<int> answers;
  std::deque<QString> paths;
  std::vector<QString> opened;
  // Whether a program of the desktop takes a file handed to it.
  bool desktopOpens = true;

  static PlannerPrompts_S Prompts() {
    PlannerPrompts_S prompts;
    prompts.message = [](QWidget*, const QString& text, uint32_t style) {
      RecordedPrompts& r = Instance();
      r.messages.push_back(text);
      r.styles.push_back(style);
      if (!r.answers.empty()) {
        const int answer = r.answers.front();
        r.answers.pop_front();
        return answer;
      }
      const uint32_t set = style & XMB::kButtonSetMask;
      return set == XMB::kYesNoCancel || set == XMB::kYesNo ? XMB::kIdYes : XMB::kIdOk;
    };
    prompts.openFile = [](QWidget*, const QString&) { return Instance().NextPath(); };
    prompts.saveFile = [](QWidget*, const QString&, const QString&) { return Instance().NextPath(); };
    prompts.openDocument = [](const QString& path) {
      Instance().opened.push_back(path);
      return Instance().desktopOpens;
    };
    return prompts;
  }

 private:
  QString NextPath() {
    if (paths.empty()) return {};
    const QString path = paths.front();
    paths.pop_front();
    return path;
  }
};

// Every code the project hub carries, in order, with the sender; listens from construction on.
struct HubLog {
  HubLog() { id = GetPrjMsgHub().Register(&HubLog::Heard, this); }
  ~HubLog() { GetPrjMsgHub().Unregister(id); }
  HubLog(const HubLog&) = delete;
  HubLog& operator=(const HubLog&) = delete;

  static int32_t Heard(int32_t sender, int32_t code, utHubParam_C param, void* user) {
    auto* log = static_cast<HubLog*>(user);
    log->codes.push_back(code);
    log->senders.push_back(sender);
    if (code == kPrjHubObjectChanged) log->changes.push_back(param.Read(kPrjHubObjectChanged));
    return 0;
  }

  int32_t id = 0;
  std::vector<int32_t> codes;
  std::vector<int32_t> senders;
  std::vector<utHubObjectChange_S> changes;
};

// The planner's workspace with its texts and recorded prompts, in a widget test.
class PlannerUiFixture : public PlanFixtureOn<testsupport::QtAppTest> {
 protected:
  PlannerUiFixture() {
    RecordedPrompts::Instance().Reset();
    SetPlannerPrompts(RecordedPrompts::Prompts());
    CCarvelloApp::Instance().SetModified(false);
  }
  ~PlannerUiFixture() override {
    CCarvelloApp::Instance().SetModified(false);
    SetPlannerPrompts(DesktopPlannerPrompts());
  }

  static RecordedPrompts& prompts() { return RecordedPrompts::Instance(); }
  static QString Q(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }
};
