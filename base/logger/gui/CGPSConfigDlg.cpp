/*
 * Puts the shared settings pane into a dialog of its own and connects its outcome to the logger
 * commands. The pane holds the entries and fills the parameter record; this class decides when the
 * record is sent and with which result the dialog ends. exec() needs a successful ReadDevice()
 * before it shows anything. OK and Apply take the same path through FillParams() and
 * ConfigDevice() and differ in whether the dialog closes.
 */
#include "CGPSConfigDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "CGPSConfigPane.h"
#include "DeleteQuestion.h"
#include "GPSConfigParams.h"
#include "LoggerConfigCommands_V.h"
#include "LoggerDeviceInfo.h"
#include "LoggerGuiText.h"
#include "SavedWindowPlace.h"

CGPSConfigDlg::CGPSConfigDlg(LoggerConfigCommands_V& commands, QWidget* parent)
    : QDialog(parent), m_commands(commands), m_pane(new CGPSConfigPane(commands, this)) {
  setWindowTitle(LoggerGuiText(LoggerDialogText::kConfigureGps));
  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(LoggerGuiText(LoggerDialogText::kOk), QDialogButtonBox::AcceptRole);
  m_ok->setDefault(true);
  buttons->addButton(LoggerGuiText(LoggerDialogText::kCancel), QDialogButtonBox::RejectRole);
  m_apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CGPSConfigDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CGPSConfigDlg::reject);
  // A button with ApplyRole does not raise accepted(), so it needs its own connection.
  connect(m_apply, &QPushButton::clicked, this, &CGPSConfigDlg::Apply);
  connect(m_pane->resetButton(), &QPushButton::clicked, this, &CGPSConfigDlg::OnResetDevice);
  // Uses done() so that the entries are not written to the logger after a clear.
  connect(m_pane, &CGPSConfigPane::logCleared, this, [this] { done(QDialog::Accepted); });
  // The dialog's own margins frame the pane.
  m_pane->layout()->setContentsMargins(0, 0, 0, 0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pane);
  layout->addWidget(buttons);
  new SavedWindowPlace(this, u"CGPSConfigDlg");
}

bool CGPSConfigDlg::ReadDevice() {
  LoggerDeviceInfo info;
  // Reconnect() has already put the record on the pane when it succeeds, so only the title remains
  // to be set.
  if (!m_pane->Reconnect(info)) return false;
  ShowCaption(info);
  return true;
}

void CGPSConfigDlg::ShowDevice(const LoggerDeviceInfo& info) {
  m_pane->ShowDevice(info);
  ShowCaption(info);
}

void CGPSConfigDlg::ShowCaption(const LoggerDeviceInfo& info) {
  const QString caption = CGPSConfigPane::ModelCaption(info);
  // Falling back to the general title keeps the name of a previously shown model from lingering.
  setWindowTitle(caption.isEmpty() ? LoggerGuiText(LoggerDialogText::kConfigureGps) : caption);
}

int CGPSConfigDlg::exec() {
  if (!ReadDevice()) return kFailed;
  return QDialog::exec();
}

void CGPSConfigDlg::accept() {
  GPSConfigParams_S params;
  // A refused entry keeps the dialog open, whereas a failed command below closes it with kFailed.
  if (!m_pane->FillParams(params)) return;
  done(m_commands.ConfigDevice(params)->status == 1 ? QDialog::Accepted : kFailed);
}

bool CGPSConfigDlg::Apply() {
  GPSConfigParams_S params;
  // The && keeps the command from running when the pane refuses its entries.
  return m_pane->FillParams(params) && m_commands.ConfigDevice(params)->status == 1;
}

void CGPSConfigDlg::OnResetDevice() {
  if (!AskDefaultNo(this, LoggerDialogString(LoggerDialogText::kConfigureGps).GetStr(),
                    LoggerDialogString(LoggerDialogText::kResetDevice)))
    return;
  // Rows count from 0 and ports from 1: row 2 stands for COM3.
  if (m_commands.ResetDevice(m_pane->portList()->currentIndex() + 1)->status != 1) return;
  // The outcome is not tested, since the reset has already succeeded and decides the result.
  ReadDevice();
  done(QDialog::Accepted);
}
