#pragma once

#include <QDialog>
#include <QSystemTrayIcon>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "dokka/DokkaPortWorker.h"
#include "dokka/DokkaPrograms.h"
#include "HandOverQueue.h"
#include "InstanceLock.h"

class QMenu;

// The hidden main dialog. It owns the tray icon and its menu, the port timer, the worker that runs
// the port watch's passes, and the restart timer. Never shown: where the desktop has no notification area, Dokka runs on
// without an icon and still watches the ports.
class CDokkaDlg : public QDialog {
  Q_OBJECT
 public:
  // What the dialog works with; tests hand in their own probe, process list and folders.
  struct Services {
    DokkaPortWorker::Probe probe;
    ProcessSnapshot snapshot;
    // Dokka's own program folder and program file.
    std::filesystem::path dokkaFolder;
    std::string programFile;
    // The text of a port refused for lack of rights since the last call, once; may be empty.
    std::function<std::optional<std::u16string>()> refusedPort;
  };

  static constexpr int kRestartTimer = 550;
  static constexpr int kPortTimer = 551;
  static constexpr int kRestartMs = 30 * 60 * 1000;
  static constexpr int kPortMs = 2000;
  static constexpr int kReportMs = 50;

  // Tray menu commands.
  enum CommandId {
    ID_SEPARATOR = 100,
    ID_SETTING = 101,
    ID_APP_ABOUT = 102,
    ID_APP_EXIT = 103,
    ID_RUN_WAYFARN = 104,
    ID_RUN_VELORIT = 105,
    ID_STOP_MONITOR = 106,
    ID_RUN_SPRINTA = 107,
  };

  explicit CDokkaDlg(Services services);
  ~CDokkaDlg() override;

  // Adds the tray icon and starts both timers.
  void OnInitDialog();
  void OnTimer(int id);
  // A click on the tray icon: either button opens the menu. An exception while the menu is built or
  // a command runs is written to Dokka's log, and Dokka goes on.
  void OnTrayNotify(QSystemTrayIcon::ActivationReason reason);
  // Fills an empty menu with the items of the moment, in the display language of the moment.
  void BuildTrayMenu(QMenu& menu);
  void OnMenuCommand(int id);
  void OnAppAbout();

  // The tray icon's picture: 128 while a logger is recognised, 130 otherwise.
  int GetTrayIconId() const { return m_trayIconId; }
  const QSystemTrayIcon& GetTrayIcon() const { return m_tray; }
  bool IsPortTimerActive() const { return m_portTimer.isActive(); }
  // A pass of the port watch runs on the worker; the port timer waits for its report.
  bool IsPassRunning() const { return m_passRunning; }
  bool IsRestartTimerActive() const { return m_restartTimer.isActive(); }

 private:
  void OnPassDone(DokkaPortWatch::Event event);
  void OnLoggerFound();
  void OnLoggerGone();
  void SetTrayIcon(int id);
  // Tells the user in the tray's message, or in a box of its own where there is no tray.
  void TellUser(const QString& text);

  Services m_services;
  DokkaPrograms m_programs;
  QSystemTrayIcon m_tray;
  int m_trayIconId;
  QTimer m_restartTimer;
  QTimer m_portTimer;
  // While a pass runs: looks for its report, which the worker hands over without waiting.
  QTimer m_reportTimer;
  HandOverQueue m_reports;
  platform::InstanceLock m_restartLock;
  bool m_passRunning = false;
  // Last: it goes first, its pass ended, while everything its reports reach is still there.
  DokkaPortWorker m_worker;
};
