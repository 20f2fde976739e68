/*
 * Shows a logger's record as editable settings and turns them back into a parameter record for the
 * host dialog. ShowDevice() loads the controls and sets the flags for optional features;
 * FillParams() checks the name and collects the values. One set of criteria fields serves all
 * activities: m_perActivity holds the values, m_shownActivity names the entry on screen, and
 * StoreCriteria() must save the fields before ShowCriteria() loads another entry. The pane itself
 * sends no settings; it reconnects and clears the log through the commands object and reports a
 * clear by signal.
 */
#include "CGPSConfigPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "DeleteQuestion.h"
#include "GPSConfigParams.h"
#include "LoggerConfigCommands_V.h"
#include "LoggerDeviceInfo.h"
#include "LoggerGuiText.h"
#include "LoggerOperation.h"
#include "XMessageBox.h"

namespace {

// The order matters: a row's position is sent as params.activity and also indexes m_perActivity.
constexpr LoggerDialogText kActivities[] = {
    LoggerDialogText::kCycling,      LoggerDialogText::kRunning,   LoggerDialogText::kHiking,
    LoggerDialogText::kMotorCycling, LoggerDialogText::kRowing,    LoggerDialogText::kSkiing,
    LoggerDialogText::kMultiSport,   LoggerDialogText::kCarRacing, LoggerDialogText::kOtherSport};
// Must equal the number of entries in kActivities. It is also the row of the smart log entry,
// which is appended after them as row 9.
constexpr int kActivityCount = 9;
// For the speed band option this value hides the bands; any other value, 0 included, shows them.
constexpr uint8_t kNotRead = 255;
// Indexes into the device record's option bytes (fields 26..33).
constexpr int kOverwriteOption = 1;   // field 27
// The name field appears only when this byte is exactly 1.
constexpr int kDeviceNameOption = 5;  // field 31
// Has three outcomes: kNotRead hides the bands, 1 shows them and selects the smart log activity,
// and other values just show them.
constexpr int kSpeedBandOption = 6;   // field 32
// Settings (fields 14..25) of the speed bands.
constexpr int kLowSpeedSetting = 10;
constexpr int kHighSpeedSetting = 11;

// Takes the title of the enclosing window, so messages match whichever dialog hosts the pane.
std::u16string caption(const QWidget* widget) { return widget->window()->windowTitle().toStdU16String(); }

}  // namespace

// The criteria table gets ten entries: nine for the fixed activities and one for the smart log
// row, so that row has a valid entry as soon as it is added.
CGPSConfigPane::CGPSConfigPane(LoggerConfigCommands_V& commands, QWidget* parent)
    : QWidget(parent),
      m_commands(commands),
      m_autoScan(new QRadioButton(QStringLiteral("Auto Scan GPS Module"), this)),
      m_manual(new QRadioButton(QStringLiteral("Manual Setting"), this)),
      m_port(new QComboBox(this)),
      m_reconnect(new QPushButton(QStringLiteral("Reconnect..."), this)),
      m_reset(new QPushButton(QStringLiteral("Reset Device"), this)),
      m_deviceName(new QLineEdit(this)),
      m_deviceNameLabel(new QLabel(QStringLiteral("GPS Device Name:"), this)),
      m_activity(new QComboBox(this)),
      m_logEvery(new QCheckBox(QStringLiteral("Log every"), this)),
      m_seconds(NumberEdit(this)),
      m_logDistance(new QCheckBox(QStringLiteral("Log over"), this)),
      m_meters(NumberEdit(this)),
      m_logSpeed(new QCheckBox(QStringLiteral("Log over"), this)),
      m_speed(NumberEdit(this)),
      m_criteria(new QWidget(this)),
      m_speedBands(new QWidget(this)),
      m_lowSpeed(new QSlider(Qt::Horizontal, this)),
      m_highSpeed(new QSlider(Qt::Horizontal, this)),
      m_lowSpeedLabel(new QLabel(this)),
      m_highSpeedLabel(new QLabel(this)),
      m_memoryText(new QLabel(this)),
      m_memoryBar(new QProgressBar(this)),
      m_clearLog(new QPushButton(QStringLiteral("Clear Log"), this)),
      m_overwrite(new QRadioButton(QStringLiteral("Overwrite"), this)),
      m_stopLog(new QRadioButton(QStringLiteral("Stop log"), this)),
      m_perActivity(kActivityCount + 1) {
  // Row 0 is COM1, so code that reads the row adds 1 and code that sets it subtracts 1.
  for (int port = 1; port <= kPorts; ++port) m_port->addItem(QStringLiteral("COM%1").arg(port));
  for (const LoggerDialogText activity : kActivities) m_activity->addItem(LoggerGuiText(activity));
  m_deviceName->setMaxLength(64);
  // The two slider ranges do not overlap (3 to 14 and 20 to 119), so the low speed stays below the
  // high one without a cross-check.
  m_lowSpeed->setRange(3, 14);
  m_highSpeed->setRange(20, 119);
  m_memoryBar->setRange(0, 100);
  m_memoryBar->setTextVisible(false);
  m_memoryText->setAlignment(Qt::AlignCenter);

  auto* connection = new QGroupBox(QStringLiteral("Connection Setting"), this);
  auto* connectionLayout = new QGridLayout(connection);
  connectionLayout->addWidget(m_autoScan, 0, 0, 1, 2);
  connectionLayout->addWidget(m_reconnect, 0, 2);
  connectionLayout->addWidget(m_manual, 1, 0, 1, 2);
  connectionLayout->addWidget(m_reset, 1, 2);
  connectionLayout->addWidget(new QLabel(QStringLiteral("COM port:"), this), 2, 0);
  connectionLayout->addWidget(m_port, 2, 1);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(m_deviceNameLabel);
  nameRow->addWidget(m_deviceName, 1);

  auto* criteriaGrid = new QGridLayout(m_criteria);
  criteriaGrid->setContentsMargins(0, 0, 0, 0);
  criteriaGrid->addWidget(m_logEvery, 0, 0);
  criteriaGrid->addWidget(m_seconds, 0, 1);
  criteriaGrid->addWidget(new QLabel(QStringLiteral("seconds"), this), 0, 2);
  criteriaGrid->addWidget(m_logDistance, 1, 0);
  criteriaGrid->addWidget(m_meters, 1, 1);
  criteriaGrid->addWidget(new QLabel(QStringLiteral("meters"), this), 1, 2);
  criteriaGrid->addWidget(m_logSpeed, 2, 0);
  criteriaGrid->addWidget(m_speed, 2, 1);
  criteriaGrid->addWidget(new QLabel(QStringLiteral("km/h"), this), 2, 2);
  criteriaGrid->setColumnStretch(3, 1);

  auto* bands = new QGridLayout(m_speedBands);
  bands->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    m_bandTexts[i] = new QLabel(this);
    bands->addWidget(m_bandTexts[i], i, 0, 1, 3);
  }
  bands->addWidget(m_lowSpeed, 3, 0);
  bands->addWidget(m_lowSpeedLabel, 3, 1);
  bands->addWidget(m_highSpeed, 4, 0);
  bands->addWidget(m_highSpeedLabel, 4, 1);
  // Stays hidden until ShowDevice() finds a logger that reports the speed band option.
  m_speedBands->hide();

  auto* logMode = new QGroupBox(QStringLiteral("GPS Log Mode Setting"), this);
  m_logModeLayout = new QVBoxLayout(logMode);
  m_logModeLayout->addWidget(m_activity);
  m_logModeLayout->addWidget(new QLabel(QStringLiteral("Log Criteria:"), this));
  m_logModeLayout->addWidget(m_criteria);
  m_logModeLayout->addWidget(m_speedBands);
  // The device status ends the group, its values in one row with its label.
  auto* status = new QWidget(this);
  auto* statusRow = new QHBoxLayout(status);
  statusRow->setContentsMargins(0, 0, 0, 0);
  statusRow->addWidget(new QLabel(QStringLiteral("Device status:"), status));
  for (QLabel*& value : m_status) {
    value = new QLabel(status);
    // By default a label guesses whether its text is rich text; device strings have to appear
    // exactly as reported, even if they contain markup characters.
    value->setTextFormat(Qt::PlainText);
    statusRow->addWidget(value);
  }
  statusRow->addStretch();
  m_logModeLayout->addWidget(status);

  auto* memory = new QGroupBox(QStringLiteral("Data Log Memory"), this);
  auto* memoryLayout = new QGridLayout(memory);
  memoryLayout->addWidget(m_memoryText, 0, 0, 1, 3);
  memoryLayout->addWidget(m_memoryBar, 1, 0, 1, 3);
  memoryLayout->addWidget(new QLabel(QStringLiteral("When data logger memory is full:"), this), 2, 0, 1, 3);
  memoryLayout->addWidget(m_overwrite, 3, 0);
  memoryLayout->addWidget(m_stopLog, 3, 1);
  memoryLayout->addWidget(m_clearLog, 3, 2);

  m_layout = new QVBoxLayout(this);
  m_layout->addWidget(connection);
  m_layout->addLayout(nameRow);
  m_layout->addWidget(logMode);
  m_layout->addWidget(memory);

  // Connected after the list is filled, so adding the rows does not trigger it. The old entry must
  // be stored first, because ShowCriteria() overwrites both the fields and m_shownActivity: going
  // from row 0 to row 2 saves entry 0, then loads entry 2.
  connect(m_activity, &QComboBox::currentIndexChanged, this, [this](int activity) {
    StoreCriteria(m_shownActivity);
    ShowCriteria(activity);
  });
  connect(m_lowSpeed, &QSlider::valueChanged, this, &CGPSConfigPane::ShowSpeedTexts);
  connect(m_highSpeed, &QSlider::valueChanged, this, &CGPSConfigPane::ShowSpeedTexts);
  connect(m_clearLog, &QPushButton::clicked, this, &CGPSConfigPane::OnClearLog);
  // The record can be local because Reconnect() copies what the pane needs into its controls and
  // table.
  connect(m_reconnect, &QPushButton::clicked, this, [this] {
    LoggerDeviceInfo info;
    Reconnect(info);
  });
  // Radio buttons are checked once they sit in their groups.
  const LoggerLinkSettings settings = LoggerLinkSettings::Read();
  (settings.autoScan ? m_autoScan : m_manual)->setChecked(true);
  // A stored port outside the list is moved to the nearest one: 0 selects COM1.
  m_port->setCurrentIndex(std::clamp(settings.comPort, 1, kPorts) - 1);
  m_stopLog->setChecked(true);
  // Setting the slider ranges happened before the signals were connected, so the texts need this
  // first update.
  ShowSpeedTexts();
}

// The validator is a child of the edit and is deleted with it. It admits 0 to 99999, but the field
// can still be left empty, which StoreCriteria() treats as no value.
QLineEdit* CGPSConfigPane::NumberEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setValidator(new QIntValidator(0, 99999, edit));
  edit->setMaximumWidth(70);
  return edit;
}

// Relies on the status row being the last item. With the five items built by the constructor the
// new row goes in at index 4 and pushes the status to 5; repeated calls therefore keep their
// order.
void CGPSConfigPane::AddLogModeRow(QWidget* row) {
  // Above the device status, which ends the group.
  m_logModeLayout->insertWidget(m_logModeLayout->count() - 1, row);
}

void CGPSConfigPane::AddRow(QWidget* row) { m_layout->addWidget(row); }

// Affects input only: StoreCriteria() still reads disabled fields, so their values continue to
// reach the parameter record.
void CGPSConfigPane::SetCriteriaEnabled(bool enabled) {
  for (QWidget* widget :
       std::initializer_list<QWidget*>{m_logEvery, m_seconds, m_logDistance, m_meters, m_logSpeed, m_speed})
    widget->setEnabled(enabled);
}

// Hidden fields, too, keep their values and are still stored.
void CGPSConfigPane::SetCriteriaShown(bool shown) { m_criteria->setVisible(shown); }

// An empty result means that no model is known and leaves the choice of title to the caller.
QString CGPSConfigPane::ModelCaption(const LoggerDeviceInfo& info) {
  if (info.modelName.IsEmpty()) return QString();
  return LoggerGuiText(LoggerDialogText::kConfigureGps) + QStringLiteral(": ") +
         QString::fromUtf16(info.modelName.GetStr(), info.modelName.GetLength());
}

void CGPSConfigPane::ShowDevice(const LoggerDeviceInfo& info) {
  // A value the logger did not report stays empty.
  m_status[0]->setText(info.modelName.IsEmpty() ? QString::fromLatin1(info.deviceText1.GetStr())
                                                : QString::fromStdU16String(info.modelName.GetStr()));
  m_status[1]->setText(QString::fromLatin1(info.firmware.GetStr()));
  // A negative count means not reported, while 0 is a real count and shows as "0 records".
  m_status[2]->setText(info.recordsUsed >= 0 ? QStringLiteral("%1 records").arg(info.recordsUsed)
                                             : QString());
  const int percent = std::clamp(info.memoryUsedPercent, 0, 100);
  m_memoryBar->setValue(percent);
  m_memoryText->setText(LoggerGuiText(LoggerDialogText::kMemoryUsed, {percent, u"%"}));

  // Kept as a member because FillParams() uses it to decide whether the name is checked and marked
  // for writing.
  m_hasDeviceName = info.options[kDeviceNameOption] == 1;
  m_deviceName->setVisible(m_hasDeviceName);
  m_deviceNameLabel->setVisible(m_hasDeviceName);
  m_deviceName->setText(QString::fromLatin1(info.deviceName.GetStr()));

  m_hasSpeedBands = info.options[kSpeedBandOption] != kNotRead;
  m_speedBands->setVisible(m_hasSpeedBands);
  // The count is nine only before the first addition, so repeated reads do not append the entry
  // again.
  if (m_hasSpeedBands && m_activity->count() == kActivityCount)
    m_activity->addItem(LoggerGuiText(LoggerDialogText::kSmartLog));
  // A negative setting leaves the slider where it is; one outside the range is moved to its
  // nearest end, so 2 becomes 3.
  if (info.settings[kLowSpeedSetting] >= 0) m_lowSpeed->setValue(info.settings[kLowSpeedSetting]);
  if (info.settings[kHighSpeedSetting] >= 0) m_highSpeed->setValue(info.settings[kHighSpeedSetting]);
  // Must come before the table is refilled: changing the row stores the old field contents in
  // m_perActivity, and the loop below then replaces them. In the other order they would overwrite
  // values just read.
  if (m_hasSpeedBands && info.options[kSpeedBandOption] == 1) m_activity->setCurrentIndex(kActivityCount);

  // Entries beyond the record's criteria are reset to defaults, so none survive from a logger
  // shown earlier.
  for (size_t i = 0; i < m_perActivity.size(); ++i)
    m_perActivity[i] = i < static_cast<size_t>(info.criteria.GetCount())
                           ? *info.criteria.GetAt(static_cast<int32_t>(i))
                           : LogCriteriaEntry{};
  // The general logging interval stands in when the first activity has no time of its own: time -1
  // with log mode 5 shows 5 seconds.
  if (m_perActivity[0].time < 0 && info.GetLogMode() >= 0) m_perActivity[0].time = info.GetLogMode();
  // Called directly because the list signals only a change of row, and the row is often the same
  // as before.
  ShowCriteria(m_activity->currentIndex());

  (info.options[kOverwriteOption] == 1 ? m_overwrite : m_stopLog)->setChecked(true);
}

void CGPSConfigPane::ShowCriteria(int activity) {
  // The clamp turns a missing selection (-1) into entry 0. This index also decides where the next
  // StoreCriteria() writes.
  m_shownActivity = std::clamp(activity, 0, static_cast<int>(m_perActivity.size()) - 1);
  const LogCriteriaEntry& entry = m_perActivity[static_cast<size_t>(m_shownActivity)];
  // A negative value means the criterion is off and empties the field; 0 counts as set and shows a
  // checked box with "0".
  auto show = [](QCheckBox* box, QLineEdit* edit, int32_t value) {
    box->setChecked(value >= 0);
    edit->setText(value >= 0 ? QString::number(value) : QString());
  };
  show(m_logEvery, m_seconds, entry.time);
  show(m_logDistance, m_meters, entry.distance);
  show(m_logSpeed, m_speed, entry.speed);
}

// The reverse of ShowCriteria(): an unchecked box or an empty field becomes -1. A number typed
// beside an unchecked box is thus dropped and the field is empty when that activity is shown
// again.
void CGPSConfigPane::StoreCriteria(int activity) {
  LogCriteriaEntry& entry = m_perActivity[static_cast<size_t>(std::clamp(activity, 0, kActivityCount))];
  auto value = [](const QCheckBox* box, const QLineEdit* edit) {
    return box->isChecked() && !edit->text().isEmpty() ? edit->text().toInt() : -1;
  };
  entry.time = value(m_logEvery, m_seconds);
  entry.distance = value(m_logDistance, m_meters);
  entry.speed = value(m_logSpeed, m_speed);
}

// Reads both sliders on each call because the middle text needs both limits: with 10 and 50 it
// names the band between 10 and 50 km/h.
void CGPSConfigPane::ShowSpeedTexts() {
  const int low = m_lowSpeed->value();
  const int high = m_highSpeed->value();
  m_bandTexts[0]->setText(QStringLiteral("Log every 30 seconds when speed below %1 km/h").arg(low));
  m_bandTexts[1]->setText(
      QStringLiteral("Log every 15 seconds when speed between %1 and %2 km/h").arg(low).arg(high));
  m_bandTexts[2]->setText(QStringLiteral("Log every   5 seconds when speed above %1 km/h").arg(high));
  m_lowSpeedLabel->setText(QStringLiteral("%1 km/h").arg(low));
  m_highSpeedLabel->setText(QStringLiteral("%1 km/h").arg(high));
}

// The name is checked before params is touched, so a refusal leaves the caller's record unchanged.
bool CGPSConfigPane::FillParams(GPSConfigParams_S& params) {
  QString name = m_deviceName->text();
  if (m_hasDeviceName) {
    // The name is later converted to Latin-1, which has no place for characters from U+0100 up:
    // "é" (U+00E9) passes, "€" (U+20AC) is refused.
    const bool narrow = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x100; });
    if (name.size() > kMaxDeviceName || !narrow) {
      const std::u16string message =
          LoggerGuiText(LoggerDialogText::kBadDeviceName, {kMaxDeviceName}).toStdU16String();
      XMessageBox(this, message.c_str(), caption(this).c_str(), XMB::kOk | XMB::kIconExclamation, nullptr);
      m_deviceName->selectAll();
      m_deviceName->setFocus();
      return false;
    }
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    // Comes after the replacement, which would otherwise turn this single space into an
    // underscore.
    if (name.isEmpty()) name = QStringLiteral(" ");
  }
  // Fields reach the table only when the activity changes, so the entry on screen has to be saved
  // here or its latest edits would be missing.
  StoreCriteria(m_shownActivity);
  params.autoScan = m_autoScan->isChecked();
  params.comPort = m_port->currentIndex() + 1;
  params.activity = m_activity->currentIndex();
  // The sense is reversed from the record read: there 1 means overwrite, here 0 does.
  params.memoryFull = m_overwrite->isChecked() ? 0 : 1;
  params.criteria.Clear();
  // Sends the whole table in row order, not just the selected activity, so edits made under other
  // activities are included.
  for (const LogCriteriaEntry& entry : m_perActivity) params.criteria.Append(entry);
  params.setDeviceName = m_hasDeviceName;
  params.deviceName.Assign(name.toLatin1().constData());
  // True only with the appended smart log row selected; the slider values below are filled in
  // either way.
  params.speedBand = m_hasSpeedBands && m_activity->currentIndex() == kActivityCount;
  params.lowSpeed = m_lowSpeed->value();
  params.highSpeed = m_highSpeed->value();
  return true;
}

// Uses the connection chosen on the pane at this moment. On failure the controls keep what they
// showed before.
bool CGPSConfigPane::Reconnect(LoggerDeviceInfo& info) {
  const cmdResult_S* outcome =
      m_commands.Reconnect(m_autoScan->isChecked(), m_port->currentIndex() + 1, info);
  if (outcome->status != 1) return false;
  ShowDevice(info);
  return true;
}

void CGPSConfigPane::OnClearLog() {
  if (!AskDefaultNo(this, caption(this).c_str(), LoggerDialogString(LoggerDialogText::kClearAllData))) return;
  if (m_commands.ClearDeviceLog()->status != 1) return;
  m_memoryBar->setValue(0);
  // Emitted last, since a host may end its dialog in response, as CGPSConfigDlg does.
  emit logCleared();
}
