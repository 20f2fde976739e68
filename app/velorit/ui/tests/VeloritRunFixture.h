#pragma once

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWizard>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "velorit/ui/activity/dialogs/ActivityMapTab.h"
#include "velorit/ui/activity/CActivityPageDlg.h"
#include "velorit/ui/activity/dialogs/CActivitySummaryDlg.h"
#include "velorit/ui/dialogs/CAddNewUserDlg.h"
#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/ui/wizards/CImportWizard.h"
#include "velorit/ui/frame/CMainFrame.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/CSportUser.h"
#include "CXDialogTemplate.h"
#include "velorit/ui/frame/DiruzeziDar.h"
#include "LoggerDialogFixture.h"
#include "ModalGuard.h"
#include "velorit/ui/frame/PageNavigatorWnd.h"
#include "velorit/ui/dialogs/ProfileUserForm.h"
#include "ScopedEnv.h"
#include "velorit/ui/VeloritParts.h"
#include "velorit/VeloritStrings.h"
#include "WorkspaceMgr.h"

// Hands every modal window but the message boxes (which the logger fixture answers) to the first
// handler that takes its kind, once per window, from the event loop; a handler may open further
// modal windows, which are handed on in turn.
class ModalDriver {
 public:
  using Handler = std::function<bool(QWidget* modal)>;
  ModalDriver() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // A window a handler took is not handed again: a handler that leaves it open (for a quit)
      // would act on it once more at every tick.
      if (!modal || dynamic_cast<CXDialogTemplate*>(modal) || m_busy.count(modal) || m_taken.contains(modal)) return;
      m_busy.insert(modal);
      bool taken = false;
      for (size_t i = 0; i < m_handlers.size() && !taken; ++i) {
        // A copy: a handler may add handlers.
        const Handler handler = m_handlers[i];
        taken = handler(modal);
      }
      m_busy.erase(modal);
      if (taken)
        m_taken.push_back(modal);
      else if (!m_taken.contains(modal))
        m_refused = modal;
    });
  }
  // Once the application object exists.
  void Start() { m_timer.start(20); }
  void Add(Handler handler) { m_handlers.push_back(std::move(handler)); }
  // Before every handler added so far: a test's own answer to a kind the fixture answers.
  void Prepend(Handler handler) { m_handlers.insert(m_handlers.begin(), std::move(handler)); }

 private:
  QTimer m_timer;
  std::vector<Handler> m_handlers;
  std::set<QWidget*> m_busy;
  // The windows a handler took, and the last one that none took: a ModalGuard leaves the first to
  // the driver, but not the last.
  QList<QPointer<QWidget>> m_taken;
  QPointer<QWidget> m_refused;
  testsupport::ModalGuard::Answerer m_answerer{
      [this](QWidget* modal) { return !dynamic_cast<CXDialogTemplate*>(modal) && modal != m_refused; }};
};

// One activity as the user sees its figures.
struct ShownActivity {
  std::u16string name;
  double distance = 0.0;
  int64_t totalTime = 0;
  int64_t movingTime = 0;
  double maxSpeed = 0.0;
  int32_t points = 0;
  bool operator==(const ShownActivity&) const = default;
  friend void PrintTo(const ShownActivity& a, std::ostream* os) {
    *os << QString::fromStdU16String(a.name).toStdString() << " " << a.distance << " km " << a.totalTime << " "
        << a.movingTime << " " << a.maxSpeed << " km/h " << a.points << " points";
  }
};

// Velorit as a user runs it: the program object started on a workspace of the test's own, with
// every page and wizard registered as the program does, the fake parameter logger on the logger
// port, the first user typed into the add-user dialog and every message box answered with its
// first button.
class VeloritRunFixture : public LoggerDialogFixture {
 protected:
  void SetUp() override {
    LoggerDialogFixture::SetUp();
    modals.Start();
    // Three tracks of a thousand points.
    FakeParamLogger::State state = logger_->state();
    state.records = 3000;
    logger_->setState(state);
    // What the program's main function does before the start-up.
    InstallVeloritStrings();
    RegisterVeloritParts();
    m_data.emplace("XDG_DATA_HOME", (runFolder() / "share").string());
    std::filesystem::create_directories(runFolder() / "share" / "Velorit");
    CRegistrySetting::g_SetWorkspaceLocation(Wide(runFolder() / "ws"));
    modals.Add([](QWidget* modal) {
      auto* dialog = dynamic_cast<CAddNewUserDlg*>(modal);
      if (!dialog) return false;
      dialog->form()->nameEdit()->setText(QStringLiteral("Cleo"));
      dialog->form()->birthDateEdit()->setDate(QDate(1990, 4, 2));
      dialog->form()->heightEdit()->setText(QStringLiteral("170"));
      dialog->form()->weightEdit()->setText(QStringLiteral("60"));
      dialog->okButton()->click();
      return true;
    });
  }

  void TearDown() override {
    Stop();
    LoggerDialogFixture::TearDown();
  }

  // The folder of a run's workspace and data folder; a child run takes its parent's.
  virtual std::filesystem::path runFolder() const { return tempPath(); }

  // Starts the program as its main function does; false when the start-up ended it.
  bool Start() {
    CSportTrack::CloseTrackFiles();
    WorkspaceMgr::Instance().CloseProject(false);
    m_argv = {m_name.data()};
    app = std::make_unique<DiruzeziDar>(1, m_argv.data());
    return app->InitInstance() && frame();
  }

  // Ends the program as it ends when its window closes.
  void Stop() {
    if (!app) return;
    app->DestroyMainFrame();
    app->DoExit(0);
    app.reset();
    CSportTrack::CloseTrackFiles();
    WorkspaceMgr::Instance().CloseProject(false);
  }

  CMainFrame* frame() const { return app ? app->MainFrame() : nullptr; }

  // The frame's visible widget of the type; null when none shows. Most page classes have no meta
  // object: the frame's widgets are looked through by their C++ type.
  template <class Widget>
  Widget* Shown() const {
    for (QWidget* widget : frame()->findChildren<QWidget*>())
      if (auto* found = dynamic_cast<Widget*>(widget); found && found->isVisible()) return found;
    return nullptr;
  }

  // Triggers a frame command and waits until the event loop has run its modal windows.
  void Trigger(int command) {
    QAction* action = frame()->Action(command);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << command;
    action->trigger();
  }

  // Clicks the navigator item as the user does; false when no button selected it. Items of the
  // same caption are told apart by their order.
  bool ClickNavigatorItem(int index) {
    PageNavigatorWnd* navigator = frame()->Navigator();
    int sameBefore = 0;
    for (int item = 0; item < index; ++item) sameBefore += navigator->ItemCaption(item) == navigator->ItemCaption(index);
    for (QToolButton* button : navigator->findChildren<QToolButton*>(QStringLiteral("NavigatorItem"))) {
      if (button->text() != navigator->ItemCaption(index) || sameBefore-- > 0) continue;
      button->click();
      return navigator->SelectedIndex() == index;
    }
    return false;
  }

  // Runs the map page's own command that opens the Map Editor on the activity the page shows.
  static void RunMapEditorCommand(CActivityPageDlg* page) {
    auto* summary = dynamic_cast<CActivitySummaryDlg*>(page->GetSummaryDlg());
    ASSERT_NE(summary, nullptr);
    CGoogleMapHtmlCtrl* mapPage = summary->MapTab()->Map();
    ASSERT_NE(mapPage, nullptr);
    mapPage->OnPageCommand(QStringLiteral("cmd:MapEditor"), nullptr);
  }

  // Reads the logger through the frame's import wizard and finishes it with every track checked.
  void Download() {
    auto finished = std::make_shared<bool>(false);
    modals.Add([finished](QWidget* modal) {
      auto* wizard = dynamic_cast<CImportWizard*>(modal);
      if (!wizard || *finished) return false;
      wizard->next();
      const bool read = QtApp::waitFor(
          [&] { return !wizard->Reader().IsBusy() && wizard->currentId() != CImportWizard::kProgressPage; }, 120000);
      EXPECT_TRUE(read);
      EXPECT_EQ(wizard->currentId(), CImportWizard::kSelectionPage);
      wizard->button(QWizard::FinishButton)->click();
      *finished = true;
      return true;
    });
    Trigger(CMainFrame::kCmdImportWizard);
    EXPECT_TRUE(*finished);
  }

  // The active user's activities in the order the database gives them.
  static std::vector<CSportTrack*> Activities() {
    std::vector<CSportTrack*> out;
    CSportUser* user = CSportDB::Instance().GetActiveUser();
    if (!user) return out;
    CSportTrackFilter filter;
    filter.Clear();
    utList_C<CSportTrack*> tracks;
    user->QueryTracks(filter, tracks, false);
    for (utListNode_S* pos = tracks.GetHeadPosition(); pos;) out.push_back(utList_C<CSportTrack*>::GetNext(pos));
    return out;
  }

  static std::vector<ShownActivity> ShownActivities() {
    std::vector<ShownActivity> shown;
    for (CSportTrack* track : Activities()) {
      const utWString_C name = track->GetTrackName();
      shown.push_back({name.GetStr() ? name.GetStr() : u"", track->GetTotalDistance(), track->GetTotalTime(),
                       track->GetTotalMovingTime(), track->GetMaxSpeed(), track->GetPointCount()});
    }
    return shown;
  }

  static utWString_C Wide(const std::filesystem::path& path) { return utWString_C(path.u16string().c_str()); }

  std::unique_ptr<DiruzeziDar> app;
  ModalDriver modals;

 private:
  std::string m_name = "Velorit";
  std::vector<char*> m_argv;
  std::optional<testsupport::ScopedEnv> m_data;
};
