/*
 * Wraps the settings pages in tabs and runs them around one device read: exec() fills the pages
 * from the logger's record and starts the modal loop only if that worked. The schedule page is
 * created by that read, so m_schedule is null until a record reports schedules, and accept() has
 * to test it. accept() gathers the pages into one parameter record and lets the answer of
 * m_configure pick the dialog result.
 */
#include "CConfigDeviceTXDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "CConfigDeviceScheduleDlg.h"
#include "CGPSConfigTXDlg.h"
#include "CParamLoggerSession.h"
#include "GPSConfigParams.h"
#include "LoggerConfigCommands_V.h"
#include "LoggerGuiText.h"
#include "LoggerOperation.h"
#include "LoggerResult.h"
#include "SavedWindowPlace.h"
#include "XMessageBox.h"

namespace {
// Compared with >, so 99 percent still leaves room and 100 is the first value treated as full.
constexpr int kFullPercent = 99;
}  // namespace

// The default command holds commands by reference, so that object must outlive the dialog.
CConfigDeviceTXDlg::CConfigDeviceTXDlg(LoggerConfigCommands_V& commands, QWidget* parent)
    : CConfigDeviceTXDlg(
          commands,
          [&commands](const GPSConfigParams_S& params) { return commands.ConfigDevice(params)->status == 1; },
          parent) {}

CConfigDeviceTXDlg::CConfigDeviceTXDlg(LoggerConfigCommands_V& commands, ConfigureCommand configure,
                                       QWidget* parent)
    : QDialog(parent),
      m_configure(std::move(configure)),
      m_tabs(new QTabWidget(this)),
      m_general(new CGPSConfigTXDlg(commands, this)),
      m_buttons(new QDialogButtonBox(this)) {
  setWindowTitle(QStringLiteral("Config Device"));
  m_tabs->addTab(m_general, LoggerGuiText(LoggerDialogText::kGeneral));
  m_ok = m_buttons->addButton(LoggerGuiText(LoggerDialogText::kOk), QDialogButtonBox::AcceptRole);
  m_ok->setDefault(true);
  m_buttons->addButton(LoggerGuiText(LoggerDialogText::kCancel), QDialogButtonBox::RejectRole);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &CConfigDeviceTXDlg::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &CConfigDeviceTXDlg::reject);
  // Ends through done(), not accept(), so the entries on the pages are not written after a clear.
  connect(m_general, &CGPSConfigTXDlg::logCleared, this, [this] { done(QDialog::Accepted); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addWidget(m_buttons);
  new SavedWindowPlace(this, u"CConfigDeviceTXDlg");
}

bool CConfigDeviceTXDlg::ReadDevice() {
  const int32_t result = RunLoggerOperation(
      this, [this](CParamLoggerSession& session) { return session.ReadDeviceInfo(m_info); });
  if (result != LoggerResult::kOk) return false;
  m_general->ShowDevice(m_info);
  if (const QString caption = CGPSConfigPane::ModelCaption(m_info); !caption.isEmpty())
    setWindowTitle(caption);
  // The null test keeps a repeated read from adding a second tab.
  if (m_info.schedules.present == 1 && !m_schedule) {
    m_schedule = new CConfigDeviceScheduleDlg(this);
    m_tabs->addTab(m_schedule, QStringLiteral("Schedule"));
    m_schedule->ShowSchedules(m_info.schedules);
  }
  if (m_info.memoryUsedPercent > kFullPercent) {
    XMessageBox(this, LoggerDialogString(LoggerDialogText::kMemoryFull).GetStr(), u"Config Device",
                XMB::kOk | XMB::kIconExclamation, nullptr);
    okButton()->setEnabled(false);
  }
  return true;
}

int CConfigDeviceTXDlg::exec() {
  if (!ReadDevice()) return kFailed;
  return QDialog::exec();
}

void CConfigDeviceTXDlg::accept() {
  // accept() is public and can be called without the button, so the full-memory block is tested
  // here too.
  if (!okButton()->isEnabled()) return;
  GPSConfigParams_S params;
  // A refusal by either page returns before anything is sent and leaves the dialog open for
  // correction.
  if (m_schedule && !m_schedule->CollectSchedules(params.schedules)) return;
  if (!m_general->FillParams(params)) return;
  done(m_configure(params) ? QDialog::Accepted : kFailed);
}
