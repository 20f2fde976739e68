#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/CRegistrySetting.h"
#include "CSettingKey.h"
#include "velorit/ui/commands/tests/CommandsFixture.h"
#include "utProgramHubs.h"

// The map page control with a browser that records the script calls and the pages it would show.
class FakeMapCtrl : public CGoogleMapHtmlCtrl {
 public:
  struct ScriptCall {
    QString name;
    QStringList args;
  };

  void CallScript(const QString& name, const QStringList& args) override { calls.push_back({name, args}); }

  // Keeps call order and repeats, so a test can compare the whole sequence.
  std::vector<QString> Names() const {
    std::vector<QString> names;
    for (const ScriptCall& call : calls) names.push_back(call.name);
    return names;
  }
  // The calls of one function.
  std::vector<QStringList> CallsOf(const QString& name) const {
    std::vector<QStringList> found;
    for (const ScriptCall& call : calls)
      if (call.name == name) found.push_back(call.args);
    return found;
  }
  bool Command(const char* text, int32_t* cancel = nullptr) {
    // Stands in when the caller passes no cancel pointer, so the handler gets a valid address
    // either way.
    int32_t flag = 0;
    const bool handled = OnPageCommand(QString::fromUtf8(text), cancel ? cancel : &flag);
    return handled;
  }

  std::vector<ScriptCall> calls;
  std::vector<QString> shown;

 protected:
  // Reports an engine although no browser exists; what would reach it ends in the two lists above.
  bool HasEngine() const override { return true; }
  void ShowPage(const QString& path) override { shown.push_back(path); }
  QSize MapSize() const override { return {640, 480}; }
};

// The application hub's broadcasts of one code, with their senders.
class HubCodeRecorder {
 public:
  explicit HubCodeRecorder(int32_t code) : m_code(code) { m_id = GetAppMsgHub().Register(&Record, this); }
  ~HubCodeRecorder() { GetAppMsgHub().Unregister(m_id); }
  // The hub holds this object's address and the destructor gives back its id, so a copy would
  // unregister the same id a second time.
  HubCodeRecorder(const HubCodeRecorder&) = delete;
  HubCodeRecorder& operator=(const HubCodeRecorder&) = delete;

  std::vector<int32_t> senders;
  std::vector<utHubMapView_S> views;

 private:
  static int32_t Record(int32_t sender, int32_t code, utHubParam_C param, void* user) {
    auto* self = static_cast<HubCodeRecorder*>(user);
    if (code != self->m_code) return 0;
    self->senders.push_back(sender);
    // Only a recorder made for this code fills the views, one for each sender at the same index.
    // For another code, two broadcasts leave two senders and no views.
    if (code == kAppHubMapViewMoved) self->views.push_back(param.Read(kAppHubMapViewMoved));
    return 0;
  }

  int32_t m_code;
  int32_t m_id = 0;
};

// Runs the event loop until a condition holds.
struct WaitApp : testsupport::QtAppTest {
  using QtAppTest::waitFor;
};

// Writes to the current user's settings and not to a control; the value stays until something
// writes it again.
inline void SetChinaMap(bool on) {
  CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser()).SetBool(u"UseChinaGoogleMap", on);
}
