#include "dokka/ui/widgets/CDokkaDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

#include "dokka/ui/widgets/CAboutDlg.h"
#include "dokka/ui/widgets/COptionDlg.h"
#include "dokka/ui/widgets/CSelectProgramDlg.h"
#include "dokka/ui/widgets/DokkaIcons.h"
#include "dokka/DokkaSettings.h"
#include "dokka/ui/widgets/tests/DokkaUiFixture.h"
#include "ModalWatch.h"

namespace {

// One menu item as the user sees it.
struct Item {
  int id;
  QString text;
  bool enabled;
  bool checked;
  bool operator==(const Item&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Item& item) {
  return out << item.id << " \"" << item.text.toStdString() << "\"" << (item.enabled ? "" : " grayed")
             << (item.checked ? " checked" : "");
}

class CDokkaDlgTest : public DokkaUiFixture {
 protected:
  std::unique_ptr<CDokkaDlg> makeDialog() {
    return std::make_unique<CDokkaDlg>(CDokkaDlg::Services{[this](uint32_t port, const std::atomic<bool>*) {
                                                             ++probes_;
                                                             return loggers_.count(port) != 0;
                                                           },
                                                           [this](std::vector<std::string>& names) {
                                                             if (fault_) fault_();
                                                             names = running_;
                                                             return true;
                                                           },
                                                           dokkaFolder(),
                                                           (dokkaFolder() / "Dokka").string()});
  }

  static std::vector<Item> items(CDokkaDlg& dialog) {
    QMenu menu;
    dialog.BuildTrayMenu(menu);
    std::vector<Item> out;
    for (QAction* action : menu.actions()) {
      out.push_back({action->data().toInt(), action->text(), action->isEnabled(), action->isChecked()});
    }
    return out;
  }

  // One tick of the port timer, and the pass it starts on the worker, waited for by its report.
  static void runPass(CDokkaDlg& dialog) {
    dialog.OnTimer(CDokkaDlg::kPortTimer);
    EXPECT_TRUE(waitFor([&] { return !dialog.IsPassRunning(); }, 10000)) << "the pass never reported";
  }

  std::set<uint32_t> loggers_;
  std::vector<std::string> running_;
  // Thrown from the process list while set.
  std::function<void()> fault_;
  int probes_ = 0;
};

TEST_F(CDokkaDlgTest, MenuItemsFollowTheStateOfTheMoment) {
  const Item separator{100, "", true, false};
  struct Case {
    const char* name;
    std::u16string racingPath;
    std::vector<std::string> running;
    const char16_t* stop;
    std::vector<Item> items;
  };
  const Case cases[] = {
      {"nothing runs",
       u"",
       {},
       u"0",
       {{104, "Run Wayfarn", true, false},
        {105, "Run Velorit", true, false},
        separator,
        {106, "Stop monitoring USB ports", true, false},
        {101, "Setting...", true, false},
        separator,
        {102, "About Dokka", true, false},
        separator,
        {103, "Exit", true, false}}},
      {"Velorit runs, racing program installed, watch off",
       u"/opt/Sprinta",
       {"Velorit", "Sprinta"},
       u"1",
       {{104, "Run Wayfarn", true, false},
        {105, "Run Velorit", false, false},
        {107, "Run Sprinta", false, false},
        separator,
        {106, "Stop monitoring USB ports", true, true},
        {101, "Setting...", true, false},
        separator,
        {102, "About Dokka", true, false},
        separator,
        {103, "Exit", true, false}}},
  };
  for (const Case& c : cases) {
    setRacingProgramPath(c.racingPath);
    running_ = c.running;
    setUserValue(u"StopMonitorPorts", c.stop);
    auto dialog = makeDialog();
    EXPECT_EQ(items(*dialog), c.items) << c.name;
  }
}

TEST_F(CDokkaDlgTest, MenuTakesTheLanguageOfEachOpening) {
  auto dialog = makeDialog();
  EXPECT_EQ(items(*dialog).back().text, "Exit");
  setUserValue(u"DisplayLanguage", u"1028");
  setRacingProgramPath(u"/opt/Sprinta");
  std::vector<QString> texts;
  for (const Item& item : items(*dialog)) texts.push_back(item.text);
  EXPECT_EQ(texts, (std::vector<QString>{"執行 Wayfarn", "執行 Velorit", "執行Sprinta", "", "停止監視USB埠",
                                         "設定...", "", "關於 Dokka", "", "結束程式"}));
}

TEST_F(CDokkaDlgTest, StopMonitoringTogglesTheStoredFlag) {
  auto dialog = makeDialog();
  dialog->OnMenuCommand(CDokkaDlg::ID_STOP_MONITOR);
  EXPECT_EQ(storedUserValue(u"StopMonitorPorts").second, u"1");
  EXPECT_TRUE(items(*dialog)[3].checked);
  dialog->OnMenuCommand(CDokkaDlg::ID_STOP_MONITOR);
  EXPECT_EQ(storedUserValue(u"StopMonitorPorts").second, u"0");
  EXPECT_FALSE(items(*dialog)[3].checked);
}

TEST_F(CDokkaDlgTest, ProgramsStartedFromTheMenuGetNoReadLog) {
  const std::filesystem::path velorit = installProgram("Velorit");
  const std::filesystem::path wayfarn = installProgram("Wayfarn");
  const std::filesystem::path sprinta = installStub(tempPath() / "Kestav Racing" / "Sprinta");
  setRacingProgramPath(sprinta.u16string());
  auto dialog = makeDialog();
  dialog->OnMenuCommand(CDokkaDlg::ID_RUN_VELORIT);
  dialog->OnMenuCommand(CDokkaDlg::ID_RUN_WAYFARN);
  dialog->OnMenuCommand(CDokkaDlg::ID_RUN_SPRINTA);
  EXPECT_EQ(argumentsOf(velorit), std::vector<std::string>{velorit.string()});
  EXPECT_EQ(argumentsOf(wayfarn), std::vector<std::string>{wayfarn.string()});
  EXPECT_EQ(argumentsOf(sprinta), std::vector<std::string>{sprinta.string()});
}

TEST_F(CDokkaDlgTest, PortTimerRecognisesTheLoggerAndStartsTheDefaultProgramOnce) {
  const std::filesystem::path velorit = installProgram("Velorit");
  SetDefaultProgramForPlug(kProgramVelorit);
  auto dialog = makeDialog();
  testing::internal::CaptureStderr();
  dialog->OnInitDialog();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("no notification area"), std::string::npos) << "offscreen there is none: " << log;
  EXPECT_TRUE(dialog->IsPortTimerActive());
  EXPECT_TRUE(dialog->IsRestartTimerActive());
  EXPECT_EQ(dialog->GetTrayIconId(), IDI_NO_LOGGER);

  loggers_ = {plugAdapter("ttyUSB0", "1-1")};
  runPass(*dialog);
  EXPECT_EQ(dialog->GetTrayIconId(), IDR_MAINFRAME);
  EXPECT_EQ(argumentsOf(velorit), (std::vector<std::string>{velorit.string(), "/readLog"}));
  EXPECT_TRUE(dialog->IsPortTimerActive()) << "armed again after the pass";

  std::filesystem::remove(velorit.string() + ".argv");
  runPass(*dialog);
  runPass(*dialog);
  EXPECT_EQ(probes_, 1);
  EXPECT_FALSE(wasStarted(velorit)) << "a logger that stays plugged in starts the program once";

  unplug("ttyUSB0");
  runPass(*dialog);
  EXPECT_EQ(dialog->GetTrayIconId(), IDI_NO_LOGGER);
}

TEST_F(CDokkaDlgTest, NoPassWhileMonitoringIsStopped) {
  const std::filesystem::path velorit = installProgram("Velorit");
  SetDefaultProgramForPlug(kProgramVelorit);
  SetStopMonitorPorts(true);
  loggers_ = {plugAdapter("ttyUSB0", "1-1")};
  auto dialog = makeDialog();
  runPass(*dialog);
  EXPECT_EQ(probes_, 0);
  EXPECT_EQ(dialog->GetTrayIconId(), IDI_NO_LOGGER);
  EXPECT_TRUE(dialog->IsPortTimerActive()) << "the timer still runs";
  SetStopMonitorPorts(false);
  runPass(*dialog);
  EXPECT_EQ(probes_, 1);
  EXPECT_EQ(dialog->GetTrayIconId(), IDR_MAINFRAME);
}

TEST_F(CDokkaDlgTest, AskEveryTimeShowsTheSelectionDialog) {
  const std::filesystem::path velorit = installProgram("Velorit");
  const std::filesystem::path wayfarn = installProgram("Wayfarn");
  struct Case {
    const char* name;
    int choose;  // 0: leave Wayfarn, the pre-selected one
    bool ok;
    std::filesystem::path started;
  };
  const Case cases[] = {
      {"Velorit chosen", CSelectProgramDlg::IDC_RADIO_VELORIT, true, velorit},
      {"pre-selected Wayfarn", 0, true, wayfarn},
      {"no program", CSelectProgramDlg::IDC_RADIO_NO_PROGRAM, true, {}},
      {"cancelled", CSelectProgramDlg::IDC_RADIO_VELORIT, false, {}},
  };
  loggers_ = {plugAdapter("ttyUSB0", "1-1")};
  for (const Case& c : cases) {
    for (const auto& stub : {velorit, wayfarn}) std::filesystem::remove(stub.string() + ".argv");
    auto dialog = makeDialog();
    whenModal<CSelectProgramDlg>([&](CSelectProgramDlg& select) {
      EXPECT_EQ(select.parentWidget(), dialog.get());
      // The hidden main dialog gives no place: the choice opens in the middle of the screen.
      const QPoint middle = select.screen()->availableGeometry().center();
      // Within the window frame's margins; the hidden dialog's middle lies a hundred pixels away.
      EXPECT_LE((select.geometry().center() - middle).manhattanLength(), 10) << c.name;
      if (c.choose != 0) select.Choice(c.choose)->click();
      if (c.ok) {
        select.findChild<QPushButton*>("1")->click();
      } else {
        select.reject();
      }
    });
    runPass(*dialog);
    EXPECT_EQ(dialog->GetTrayIconId(), IDR_MAINFRAME) << c.name;
    for (const auto& stub : {velorit, wayfarn}) {
      if (stub == c.started) {
        EXPECT_EQ(argumentsOf(stub), (std::vector<std::string>{stub.string(), "/readLog"})) << c.name;
      } else {
        EXPECT_FALSE(wasStarted(stub)) << c.name << ": " << stub;
      }
    }
  }
}

TEST_F(CDokkaDlgTest, EitherButtonOnTheIconOpensTheMenu) {
  auto dialog = makeDialog();
  struct Case {
    QSystemTrayIcon::ActivationReason reason;
    bool opens;
  };
  const Case cases[] = {{QSystemTrayIcon::Trigger, true},
                        {QSystemTrayIcon::Context, true},
                        {QSystemTrayIcon::DoubleClick, false},
                        {QSystemTrayIcon::MiddleClick, false}};
  for (const Case& c : cases) {
    bool opened = false;
    // The look goes with the case: where no menu opened it must not close the next case's menu.
    QObject lookOfTheCase;
    QTimer::singleShot(0, &lookOfTheCase, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        opened = menu->actions().size() == 9;
        menu->close();
      }
    });
    dialog->OnTrayNotify(c.reason);
    waitFor([] { return QApplication::activePopupWidget() == nullptr; });
    EXPECT_EQ(opened, c.opens) << c.reason;
  }
}

TEST_F(CDokkaDlgTest, AnExceptionInTheMenuIsLoggedAndDokkaGoesOn) {
  auto dialog = makeDialog();
  struct Case {
    const char* label;
    std::function<void()> fault;
    std::string logged;
  };
  const Case cases[] = {
      {"wide text", [] { throw u"no process list"; },
       "Dokka: CDokkaDlg::OnTrayNotify:\tCustom Exception Caught.\n"},
      {"other kind", [] { throw std::runtime_error("no process list"); },
       "Dokka: CDokkaDlg::OnTrayNotify:\tException Caught.\n"},
  };
  for (const Case& c : cases) {
    fault_ = c.fault;
    testing::internal::CaptureStderr();
    dialog->OnTrayNotify(QSystemTrayIcon::Context);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.logged) << c.label;
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.label;
  }
  fault_ = nullptr;
  bool opened = false;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      opened = true;
      menu->close();
    }
  });
  dialog->OnTrayNotify(QSystemTrayIcon::Context);
  EXPECT_TRUE(opened) << "the next click opens the menu";
}

// A logger that never answers keeps its probe busy for seconds; the pass runs on the worker, so the
// tray menu opens within 100 ms while that probe is still under way, and the pass reports once the
// probe gives up.
TEST_F(CDokkaDlgTest, TheMenuAnswersWhileASilentLoggerIsProbed) {
  std::mutex lock;
  std::condition_variable wake;
  bool entered = false;
  bool released = false;
  bool finished = false;
  auto dialog = std::make_unique<CDokkaDlg>(CDokkaDlg::Services{
      [&](uint32_t, const std::atomic<bool>*) {
        std::unique_lock<std::mutex> hold(lock);
        entered = true;
        wake.wait_for(hold, std::chrono::seconds(5), [&] { return released; });
        finished = true;
        return false;
      },
      [](std::vector<std::string>& names) {
        names.clear();
        return true;
      },
      dokkaFolder(), (dokkaFolder() / "Dokka").string()});
  auto probing = [&] {
    std::lock_guard<std::mutex> hold(lock);
    return entered && !finished;
  };
  plugAdapter("ttyUSB0", "1-1");
  // The port timer fires from the event loop, as the tray click does.
  QTimer::singleShot(0, dialog.get(), [&] { dialog->OnTimer(CDokkaDlg::kPortTimer); });
  ASSERT_TRUE(waitFor([&] {
    std::lock_guard<std::mutex> hold(lock);
    return entered;
  }));

  const auto clicked = std::chrono::steady_clock::now();
  std::optional<std::chrono::milliseconds> shownAfter;
  bool probeRunningMeanwhile = false;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      shownAfter = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked);
      probeRunningMeanwhile = probing();
      menu->close();
    }
  });
  dialog->OnTrayNotify(QSystemTrayIcon::Context);
  ASSERT_TRUE(shownAfter.has_value()) << "no menu";
  // The probe is held until released below, so a menu shown while it runs did not wait for it.
  EXPECT_TRUE(probeRunningMeanwhile) << "the menu waited for the probe (" << shownAfter->count() << " ms)";
  EXPECT_TRUE(dialog->IsPassRunning());
  EXPECT_FALSE(dialog->IsPortTimerActive()) << "the next pass waits for this one";

  {
    std::lock_guard<std::mutex> hold(lock);
    released = true;
  }
  wake.notify_all();
  EXPECT_TRUE(waitFor([&] { return !dialog->IsPassRunning(); }, 10000));
  EXPECT_TRUE(dialog->IsPortTimerActive()) << "armed again after the report";
  EXPECT_EQ(dialog->GetTrayIconId(), IDI_NO_LOGGER);
}

// Closing Dokka while a silent logger is probed raises the probe's stop flag, so the close does not
// wait out the probe's seconds.
TEST_F(CDokkaDlgTest, ClosingDuringASilentProbeStopsTheProbe) {
  std::atomic<bool> entered{false};
  std::atomic<bool> stoppedByFlag{false};
  auto dialog = std::make_unique<CDokkaDlg>(CDokkaDlg::Services{
      [&](uint32_t, const std::atomic<bool>* stop) {
        entered = true;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stop->load() && std::chrono::steady_clock::now() < giveUp) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stoppedByFlag = stop->load();
        return false;
      },
      [](std::vector<std::string>& names) {
        names.clear();
        return true;
      },
      dokkaFolder(), (dokkaFolder() / "Dokka").string()});
  plugAdapter("ttyUSB0", "1-1");
  dialog->OnTimer(CDokkaDlg::kPortTimer);
  ASSERT_TRUE(waitFor([&] { return entered.load(); }));
  dialog.reset();
  EXPECT_TRUE(stoppedByFlag) << "the close waited for the probe to give up by itself";
}

TEST_F(CDokkaDlgTest, ExitEndsTheEventLoopWithCodeZero) {
  auto dialog = makeDialog();
  QTimer::singleShot(0, [&] { dialog->OnMenuCommand(CDokkaDlg::ID_APP_EXIT); });
  EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(CDokkaDlgTest, RestartTimerStartsACopyAndQuits) {
  const std::filesystem::path dokka = installStub(dokkaFolder() / "Dokka");
  auto dialog = makeDialog();
  dialog->OnInitDialog();
  QTimer::singleShot(0, [&] { dialog->OnTimer(CDokkaDlg::kRestartTimer); });
  QTimer neverQuit;  // ends the loop only when the restart does not
  neverQuit.setSingleShot(true);
  QObject::connect(&neverQuit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  neverQuit.start(60000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(argumentsOf(dokka), (std::vector<std::string>{dokka.string(), "--Restart"}));
  EXPECT_FALSE(dialog->IsRestartTimerActive());
}

TEST_F(CDokkaDlgTest, FailedRestartKeepsDokkaRunningWithoutTheRestartTimer) {
  auto dialog = makeDialog();  // no program file where Dokka's should be
  dialog->OnInitDialog();
  testing::internal::CaptureStderr();
  dialog->OnTimer(CDokkaDlg::kRestartTimer);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no restart"), std::string::npos);
  EXPECT_FALSE(dialog->IsRestartTimerActive());
  EXPECT_TRUE(dialog->IsPortTimerActive());
}

TEST_F(CDokkaDlgTest, AboutDialogTexts) {
  for (const char16_t* language : {u"1033", u"1028"}) {
    setUserValue(u"DisplayLanguage", language);
    CAboutDlg about;
    const bool chinese = std::u16string(language) == u"1028";
    EXPECT_EQ(about.windowTitle(), chinese ? "關於 Dokka" : "About Dokka");
    EXPECT_EQ(about.findChild<QLabel*>("1001")->text(), chinese ? "Dokka 版本 1.0" : "Dokka Version 1.0");
    EXPECT_EQ(about.findChild<QPushButton*>("1")->text(), chinese ? "確定" : "OK");
    // The date the dialog's own file was compiled ("Dec 18 2026"), which need not be this file's.
    const QRegularExpression buildDate(QString(chinese ? "^建立日期： " : "^Build Date: ") +
                                       "[A-Z][a-z]{2} [ 123][0-9] [0-9]{4}$");
    EXPECT_TRUE(buildDate.match(about.findChild<QLabel*>("1003")->text()).hasMatch())
        << about.findChild<QLabel*>("1003")->text().toStdString();
    EXPECT_FALSE(about.findChild<QLabel*>("1002")->text().isEmpty());
    EXPECT_FALSE(about.findChild<QLabel*>("1000")->pixmap().isNull());
  }
}

// The About command of the icon's menu opens the box in the middle of the screen, though the
// dialog behind the icon is never shown.
TEST_F(CDokkaDlgTest, AboutOpensInTheMiddleOfTheScreen) {
  auto dialog = makeDialog();
  ASSERT_FALSE(dialog->isVisible());
  testsupport::ModalWatch watch;
  QPoint centre;
  QString title;
  watch.OnNextModal([&](QWidget* modal) {
    centre = modal->frameGeometry().center();
    title = modal->windowTitle();
    modal->close();
  });
  dialog->OnAppAbout();
  ASSERT_TRUE(watch.Handled());
  EXPECT_EQ(title, "About Dokka");
  const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE((centre - screen).manhattanLength(), 2) << centre.x() << "," << centre.y();
}

// A port refused for lack of rights is told to the user in Dokka itself (a box where the desktop
// has no notification area), once.
TEST_F(CDokkaDlgTest, APortWithoutRightsIsToldToTheUser) {
  std::optional<std::u16string> refused = u"No permission to open the serial port /dev/ttyUSB0.";
  auto dialog = std::make_unique<CDokkaDlg>(CDokkaDlg::Services{
      [](uint32_t, const std::atomic<bool>*) { return false; },
      [](std::vector<std::string>&) { return true; }, dokkaFolder(), (dokkaFolder() / "Dokka").string(),
      [&refused] { return std::exchange(refused, std::nullopt); }});
  const auto boxes = [&] {
    std::vector<QString> texts;
    const QList<QMessageBox*> shown = dialog->findChildren<QMessageBox*>();
    for (const QMessageBox* box : shown)
      if (box->isVisible()) texts.push_back(box->text());
    return texts;
  };
  runPass(*dialog);
  EXPECT_EQ(boxes(),
            std::vector<QString>{QStringLiteral("No permission to open the serial port /dev/ttyUSB0.")});
  runPass(*dialog);
  EXPECT_EQ(boxes().size(), 1u) << "told once";
}

}  // namespace
