#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <vector>

#include <memory>

#include "velorit/ui/activity/ActivityPage.h"
#include "velorit/ui/activity/CActivityPageDlg.h"
#include "velorit/ui/commands/tests/CommandsFixture.h"
#include "velorit/ui/frame/tests/FramedPage.h"
#include "velorit/ui/frame/PageTable.h"
#include "velorit/VeloritHubCodes.h"

// QtAppTest's waiting, for fixtures of another base.
struct ActivityQtApp : testsupport::QtAppTest {
  using QtAppTest::waitFor;
};

class FakePageHost : public PageHost_V {
 public:
  int SelectPage(int pageId) override { return std::exchange(selected, pageId); }
  int GetActivePageId() const override { return selected; }
  int selected = kPageActivities;
};

// The activity page as the frame holds it.
struct FramedActivityPage {
  FramedActivityPage() : window(std::make_unique<QWidget>()) {
    page = MakeFramedPage(*window, &MakeActivityPage, host, &navigator, &view);
    dlg = static_cast<CActivityPageDlg*>(page->Panes()[1].widget);
  }
  ~FramedActivityPage() {
    page.reset();
    window.reset();
  }

  FakePageHost host;
  std::unique_ptr<QWidget> window;
  QWidget* navigator = nullptr;
  QWidget* view = nullptr;
  std::unique_ptr<PageObj_V> page;
  CActivityPageDlg* dlg = nullptr;
};

// One broadcast of the view hub with its sender.
struct SentEvent {
  int32_t sender = 0;
  int32_t code = 0;
  int32_t kind = -1;
  vrkObj_C* object = nullptr;
  CSportTrack* activity = nullptr;  // 306's activity, or 302's
};

// Keeps the view hub's broadcasts, with their senders, while it lives.
class SenderRecorder {
 public:
  SenderRecorder() { m_id = GetAppMsgHub().Register(&Record, this); }
  ~SenderRecorder() { GetAppMsgHub().Unregister(m_id); }
  SenderRecorder(const SenderRecorder&) = delete;
  SenderRecorder& operator=(const SenderRecorder&) = delete;

  std::vector<SentEvent> Of(int32_t code) const {
    std::vector<SentEvent> found;
    for (const SentEvent& e : events)
      if (e.code == code) found.push_back(e);
    return found;
  }
  void Clear() { events.clear(); }

  std::vector<SentEvent> events;

 private:
  static int32_t Record(int32_t sender, int32_t code, utHubParam_C param, void* user) {
    SentEvent event{sender, code};
    if (code == kAppHubSportDataChanged && param) {
      const auto* change = param.Get(kAppHubSportDataChanged);
      event.kind = change->kind;
      event.object = change->object;
      event.activity = change->activity;
    } else if (code == kAppHubActivitySelected) {
      event.activity = param.Read(kAppHubActivitySelected);
    }
    static_cast<SenderRecorder*>(user)->events.push_back(event);
    return 0;
  }

  int32_t m_id = 0;
};

// The command fixture's database, texts and message box answers, stored activities found by name,
// the view hub's broadcasts, and a handler for the next modal window that is not a message box.
class ActivityFixture : public CommandsFixture {
 protected:
  ActivityFixture() {
    // The replay's speedometer reports a dial it cannot load in a box.
    std::filesystem::copy(std::filesystem::path(VELORIT_ART_DIR) / "bitmap", tempPath() / "bitmap",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    QObject::connect(&m_modalWatch, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !m_onModal || qobject_cast<CXDialogTemplate*>(modal)) return;
      auto handle = std::move(m_onModal);
      m_onModal = nullptr;
      handle(modal);
    });
    m_modalWatch.start(10);
  }

  template <typename Pred>
  static bool waitFor(Pred pred, int timeoutMs = 10000) {
    return ActivityQtApp::waitFor(pred, timeoutMs);
  }

  // Runs handle on the next modal window (it must close it).
  void OnNextModal(std::function<void(QWidget*)> handle) { m_onModal = std::move(handle); }

  // Reloads the workspace so the stored activities are built.
  void Load() { ASSERT_EQ(SaveAndReopen(), 0); }
  CSportTrack* Track(const char16_t* name) const {
    utList_C<CSportTrack*> list;
    user->QueryTracks(CSportTrackFilter(), list, false);
    for (utListNode_S* pos = list.GetHeadPosition(); pos;) {
      CSportTrack* track = utList_C<CSportTrack*>::GetNext(pos);
      if (Str(track->GetTrackName()) == name) return track;
    }
    return nullptr;
  }

  // The texts of an item and its children, nested in brackets: "Ann[Cycling[2008/5[A,B]]]".
  static std::string Dump(const QTreeWidgetItem* item) {
    std::string text = item->text(0).toStdString();
    if (item->childCount() == 0) return text;
    text += "[";
    for (int i = 0; i < item->childCount(); ++i) text += (i ? "," : "") + Dump(item->child(i));
    return text + "]";
  }
  static void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  SenderRecorder sent;

 private:
  QTimer m_modalWatch;
  std::function<void(QWidget*)> m_onModal;
};
