/*
 * Adds option switches to the shared pane and carries them between device record and configure
 * parameters. ShowDevice turns option bytes into widget state, and FillParams reads that state
 * back, so whether a box is hidden or disabled is part of the data. UpdateSwitches ties the other
 * controls to the 5 Hz and alarm boxes, on their toggles and after a device is shown.
 */
#include "CGPSConfigTXDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "GPSConfigParams.h"
#include "LoggerDeviceInfo.h"

namespace {

// An option byte of 255 hides its control, and a hidden box is later written as -1, so an option
// that was not read is not turned into an off.
constexpr uint8_t kNotRead = 255;
// Indexes into the device record's option bytes of fields 35..49.
constexpr int kBuzzer = 2;        // field 37
constexpr int kVibration = 3;     // field 38
constexpr int kFiveHzLog = 6;     // field 41
constexpr int kFiveHzSwitch = 8;  // field 43
constexpr int kSpeedAlarm = 9;    // field 44
constexpr int kTenHzModel = 4;

void showOption(QCheckBox* box, uint8_t value) {
  box->setVisible(value != kNotRead);
  box->setChecked(value == 1);
}

// Uses isHidden, not isVisible: a box on a page that is not on screen yet is not visible but not
// hidden either, and its choice still counts.
int32_t optionChoice(const QCheckBox* box) {
  if (box->isHidden() || !box->isEnabled()) return -1;
  return box->isChecked() ? 1 : 0;
}

}  // namespace

CGPSConfigTXDlg::CGPSConfigTXDlg(LoggerConfigCommands_V& commands, QWidget* parent)
    : CGPSConfigPane(commands, parent),
      m_fiveHz(new QCheckBox(QStringLiteral("Turn on 5 Hz log"), this)),
      m_fiveHzNote(new QLabel(QStringLiteral("Switch is at 5Hz mode."), this)),
      m_vibration(new QCheckBox(QStringLiteral("Turn on Vibration Detector"), this)),
      m_buzzer(new QCheckBox(QStringLiteral("Turn on Buzzer"), this)),
      m_alarm(new QCheckBox(QStringLiteral("alarm when:"), this)),
      m_alarmSpeed(NumberEdit(this)),
      m_alarmDuration(NumberEdit(this)),
      m_alarmRow(new QWidget(this)) {
  m_fiveHzNote->hide();
  AddLogModeRow(m_fiveHz);
  AddLogModeRow(m_fiveHzNote);

  auto* alarmLayout = new QHBoxLayout(m_alarmRow);
  alarmLayout->setContentsMargins(0, 0, 0, 0);
  // The layout is already set on m_alarmRow, so addWidget makes the widgets children of that row.
  // UpdateSwitches finds them through this parentage.
  alarmLayout->addWidget(m_alarm);
  alarmLayout->addWidget(new QLabel(QStringLiteral("speed over"), this));
  alarmLayout->addWidget(m_alarmSpeed);
  alarmLayout->addWidget(new QLabel(QStringLiteral("km/h"), this));
  alarmLayout->addWidget(new QLabel(QStringLiteral("continue for"), this));
  alarmLayout->addWidget(m_alarmDuration);
  alarmLayout->addWidget(new QLabel(QStringLiteral("seconds"), this));
  alarmLayout->addStretch();
  AddRow(m_vibration);
  AddRow(m_buzzer);
  AddRow(m_alarmRow);

  connect(m_fiveHz, &QCheckBox::toggled, this, &CGPSConfigTXDlg::UpdateSwitches);
  connect(m_alarm, &QCheckBox::toggled, this, &CGPSConfigTXDlg::UpdateSwitches);
  UpdateSwitches();
}

void CGPSConfigTXDlg::ShowDevice(const LoggerDeviceInfo& info) {
  CGPSConfigPane::ShowDevice(info);
  showOption(m_fiveHz, info.moreOptions[kFiveHzLog]);
  showOption(m_vibration, info.moreOptions[kVibration]);
  showOption(m_buzzer, info.moreOptions[kBuzzer]);
  const bool switchOn = info.moreOptions[kFiveHzSwitch] == 1;
  if (switchOn) {
    // showOption has just hidden the box if the log option was 255, so it is shown again here.
    m_fiveHz->show();
    m_fiveHz->setChecked(true);
    // The disabled, ticked box is how FillParams recognises the hardware switch: it then sets
    // fiveHzSwitch and leaves fiveHzLog at -1.
    m_fiveHz->setEnabled(false);
    m_fiveHzNote->setText(info.modelId == kTenHzModel ? QStringLiteral("Switch is at 10Hz Mode")
                                                      : QStringLiteral("Switch is at 5Hz mode."));
  }
  m_fiveHzNote->setVisible(switchOn);
  SetCriteriaShown(!switchOn);

  const uint8_t alarm = info.moreOptions[kSpeedAlarm];
  m_alarmRow->setVisible(alarm != kNotRead);
  m_alarm->setChecked(alarm == 1);
  if (alarm == 1) {
    m_alarmSpeed->setText(QString::number(info.alarmSpeed));
    m_alarmDuration->setText(QString::number(info.alarmDuration));
  }
  // toggled is emitted only when a tick changes, so the dependent controls are brought in line
  // here even if the ticks stayed the same.
  UpdateSwitches();
}

void CGPSConfigTXDlg::UpdateSwitches() {
  SetCriteriaEnabled(!m_fiveHz->isChecked());
  // The alarm box is itself in the row and must be skipped, or unticking it would disable it and
  // it could not be ticked again.
  for (QWidget* widget : m_alarmRow->findChildren<QWidget*>())
    if (widget != m_alarm) widget->setEnabled(m_alarm->isChecked());
}

bool CGPSConfigTXDlg::FillParams(GPSConfigParams_S& params) {
  if (!CGPSConfigPane::FillParams(params)) return false;
  params.fiveHzLog = optionChoice(m_fiveHz);
  params.vibrationDetector = optionChoice(m_vibration);
  params.buzzer = optionChoice(m_buzzer);
  params.fiveHzSwitch = m_fiveHz->isChecked() && !m_fiveHz->isEnabled();
  params.alarm = !m_alarmRow->isHidden() && m_alarm->isChecked();
  if (params.alarm) {
    // toInt gives 0 for an empty edit, so the record then keeps the value it came with: 100 for
    // speed and 1 for duration in a fresh record.
    if (m_alarmSpeed->text().toInt() > 0) params.alarmSpeed = m_alarmSpeed->text().toInt();
    if (m_alarmDuration->text().toInt() > 0) params.alarmDuration = m_alarmDuration->text().toInt();
  }
  return true;
}
