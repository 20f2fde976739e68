#include "dokka/ui/widgets/CDokkaDlg.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>

#include "dokka/ui/widgets/CAboutDlg.h"
#include "dokka/ui/widgets/COptionDlg.h"
#include "dokka/ui/widgets/CSelectProgramDlg.h"
#include "dokka/ui/widgets/DokkaIcons.h"
#include "dokka/DokkaLog.h"
#include "dokka/DokkaPlug.h"
#include "dokka/DokkaSettings.h"
#include "dokka/DokkaStrings.h"
#include "LangText.h"
#include "dokka/RestartSelf.h"

namespace {

QAction* AddCommand(QMenu& menu, int id, uint32_t textId) {
  QAction* action = menu.addAction(LangText(textId));
  action->setData(id);
  return action;
}

void AddSeparator(QMenu& menu) { menu.addSeparator()->setData(static_cast<int>(CDokkaDlg::ID_SEPARATOR)); }

}  // namespace

CDokkaDlg::CDokkaDlg(Services services)
    : m_services(std::move(services)),
      m_programs(m_services.dokkaFolder, m_services.snapshot),
      m_trayIconId(IDI_NO_LOGGER),
      m_restartLock(kRestartLockName),
      m_worker(m_services.probe, [this](DokkaPortWatch::Event event) {
        // Handed to the interface thread without waiting for it.
        m_reports.Hand([this, event] { OnPassDone(event); });
      }) {
  setWindowTitle(QStringLiteral("Dokka"));
  setWindowIcon(DokkaIcon(IDR_MAINFRAME));
  m_restartTimer.setSingleShot(true);
  m_portTimer.setSingleShot(true);
  connect(&m_restartTimer, &QTimer::timeout, this, [this] { OnTimer(kRestartTimer); });
  connect(&m_portTimer, &QTimer::timeout, this, [this] { OnTimer(kPortTimer); });
  m_reportTimer.setInterval(kReportMs);
  connect(&m_reportTimer, &QTimer::timeout, this, [this] {
    while (m_reports.RunNext()) {
    }
  });
  connect(&m_tray, &QSystemTrayIcon::activated, this, &CDokkaDlg::OnTrayNotify);
}

// Destroying the dialog removes the tray icon with it.
CDokkaDlg::~CDokkaDlg() { m_tray.hide(); }

void CDokkaDlg::OnInitDialog() {
  m_tray.setIcon(DokkaIcon(IDI_NO_LOGGER));
  m_tray.setToolTip(QStringLiteral("Dokka"));
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    m_tray.show();
  } else {
    DokkaLog(
        "the desktop has no notification area; Dokka runs without its icon and goes on watching the ports");
  }
  m_portTimer.start(kPortMs);
  m_restartTimer.start(kRestartMs);
}

void CDokkaDlg::OnTimer(int id) {
  switch (id) {
    case kRestartTimer:
      m_restartTimer.stop();
      // A failed restart is not tried again in this run.
      if (RestartSelf(m_restartLock, m_services.programFile)) QCoreApplication::exit(0);
      break;
    case kPortTimer:
      m_portTimer.stop();
      if (m_passRunning) break;
      if (GetStopMonitorPorts()) {
        m_portTimer.start(kPortMs);
      } else {
        // The probes take seconds on a silent port: the pass runs on the worker, and the timer
        // starts again when it reports.
        m_passRunning = true;
        m_reportTimer.start();
        m_worker.RequestPass();
      }
      break;
  }
}

void CDokkaDlg::OnPassDone(DokkaPortWatch::Event event) {
  m_passRunning = false;
  m_reportTimer.stop();
  if (m_services.refusedPort)
    if (const std::optional<std::u16string> refused = m_services.refusedPort())
      TellUser(QString::fromStdU16String(*refused));
  switch (event) {
    case DokkaPortWatch::Event::kLoggerFound:
      OnLoggerFound();
      break;
    case DokkaPortWatch::Event::kLoggerGone:
      OnLoggerGone();
      break;
    case DokkaPortWatch::Event::kNone:
      break;
  }
  // The interval counts from the end of the pass.
  m_portTimer.start(kPortMs);
}

void CDokkaDlg::TellUser(const QString& text) {
  if (m_tray.isVisible()) {
    m_tray.showMessage(QStringLiteral("Dokka"), text, QSystemTrayIcon::Warning);
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Dokka"), text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

void CDokkaDlg::OnLoggerFound() {
  SetTrayIcon(IDR_MAINFRAME);
  StartProgramForPlug(m_programs, [this]() -> std::optional<int32_t> {
    CSelectProgramDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.m_nSelection;
  });
}

void CDokkaDlg::OnLoggerGone() { SetTrayIcon(IDI_NO_LOGGER); }

void CDokkaDlg::SetTrayIcon(int id) {
  m_trayIconId = id;
  m_tray.setIcon(DokkaIcon(id));
}

void CDokkaDlg::OnTrayNotify(QSystemTrayIcon::ActivationReason reason) {
  if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context) return;
  // A fault while the menu is built or a command runs ends that command only.
  try {
    QMenu menu;
    BuildTrayMenu(menu);
    if (QAction* chosen = menu.exec(QCursor::pos())) OnMenuCommand(chosen->data().toInt());
  } catch (const char16_t*) {
    DokkaLog("CDokkaDlg::OnTrayNotify:\tCustom Exception Caught.");
  } catch (...) {
    DokkaLog("CDokkaDlg::OnTrayNotify:\tException Caught.");
  }
}

void CDokkaDlg::BuildTrayMenu(QMenu& menu) {
  ApplyDisplayLanguage();
  AddCommand(menu, ID_RUN_WAYFARN, IDS_RUN_WAYFARN)->setEnabled(!m_programs.IsWayfarnRunning());
  AddCommand(menu, ID_RUN_VELORIT, IDS_RUN_VELORIT)->setEnabled(!m_programs.IsVeloritRunning());
  if (!GetRacingProgramPath().IsEmpty()) {
    AddCommand(menu, ID_RUN_SPRINTA, IDS_RUN_SPRINTA)->setEnabled(!m_programs.IsSprintaRunning());
  }
  AddSeparator(menu);
  QAction* stop = AddCommand(menu, ID_STOP_MONITOR, IDS_STOP_MONITORING);
  stop->setCheckable(true);
  stop->setChecked(GetStopMonitorPorts());
  AddCommand(menu, ID_SETTING, IDS_SETTING);
  AddSeparator(menu);
  AddCommand(menu, ID_APP_ABOUT, IDS_ABOUT_DOKKA);
  AddSeparator(menu);
  AddCommand(menu, ID_APP_EXIT, IDS_EXIT);
}

void CDokkaDlg::OnMenuCommand(int id) {
  switch (id) {
    case ID_SETTING: {
      COptionDlg dialog;
      dialog.exec();
      break;
    }
    case ID_APP_ABOUT:
      OnAppAbout();
      break;
    case ID_APP_EXIT:
      QCoreApplication::exit(0);
      break;
    case ID_RUN_WAYFARN:
      m_programs.LaunchProgram(false, kProgramWayfarn);
      break;
    case ID_RUN_VELORIT:
      m_programs.LaunchProgram(false, kProgramVelorit);
      break;
    case ID_RUN_SPRINTA:
      m_programs.LaunchProgram(false, kProgramSprinta);
      break;
    case ID_STOP_MONITOR:
      SetStopMonitorPorts(!GetStopMonitorPorts());
      break;
  }
}

void CDokkaDlg::OnAppAbout() {
  CAboutDlg dialog(this);
  dialog.exec();
}
