/*
 * Edits a logger's unit system, weight, time zone and logging interval in one dialog. ReadDevice()
 * loads the values and remembers the time zone as read; accept() turns the entries back into
 * kilograms, minutes and seconds and writes them in one session. m_imperialShown records the unit
 * of the number now in the weight field, and the conversions on a unit change depend on it staying
 * in step with that text. Clearing the log is a separate operation that takes effect at once and
 * leaves the dialog open.
 */
#include "CGPSConfigBrivelDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CParamLoggerSession.h"
#include "DeleteQuestion.h"
#include "LoggerGuiText.h"
#include "LoggerOperation.h"
#include "LoggerResult.h"
#include "SavedWindowPlace.h"
#include "duUnits.h"

namespace {

// The list runs from +12 down to -12, which gives the 25 rows of kTimeZoneEntries. Row and hours
// convert by row = 12 - hours: +12 is row 0, 0 is row 12 and -12 is row 24.
constexpr int kMaxTimeZoneHours = 12;

QString memoryText(int percent) { return LoggerGuiText(LoggerDialogText::kMemoryUsed, {percent, u"%"}); }

int rounded(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

CGPSConfigBrivelDlg::CGPSConfigBrivelDlg(QWidget* parent, Rules rules)
    : QDialog(parent),
      m_rules(rules),
      m_metric(new QRadioButton(QStringLiteral("Metric"), this)),
      m_imperial(new QRadioButton(QStringLiteral("Imperial"), this)),
      m_weight(new QLineEdit(this)),
      m_weightUnit(new QLabel(LoggerGuiText(LoggerDialogText::kKg), this)),
      m_timeZone(new QComboBox(this)),
      m_interval(new QLineEdit(this)),
      m_memoryText(new QLabel(memoryText(0), this)),
      m_memoryBar(new QProgressBar(this)),
      m_clearLog(new QPushButton(LoggerGuiText(LoggerDialogText::kClearLog), this)) {
  setWindowTitle(LoggerGuiText(LoggerDialogText::kConfigureGps));
  // Checked before the toggled signal is connected, so no conversion runs; it matches the initial
  // m_imperialShown of false.
  m_metric->setChecked(true);
  // The validator limits what can be typed but still lets the field be emptied; toInt() then
  // yields 0.
  m_weight->setValidator(new QIntValidator(0, 9999, m_weight));
  m_interval->setValidator(new QIntValidator(0, 99999, m_interval));
  m_weight->setMaximumWidth(80);
  m_interval->setMaximumWidth(80);
  // Counts downwards because ReadDevice() and accept() rely on row = 12 - hours; another order
  // would shift the zones.
  for (int hours = kMaxTimeZoneHours; hours >= -kMaxTimeZoneHours; --hours)
    m_timeZone->addItem(hours > 0 ? QStringLiteral("+%1").arg(hours) : QString::number(hours));
  m_memoryText->setAlignment(Qt::AlignCenter);
  m_memoryBar->setRange(0, 100);
  m_memoryBar->setTextVisible(false);

  auto* units = new QHBoxLayout;
  units->addWidget(m_metric);
  units->addWidget(m_imperial);
  units->addStretch();
  auto* weight = new QHBoxLayout;
  weight->addWidget(m_weight);
  weight->addWidget(m_weightUnit);
  weight->addStretch();
  auto* interval = new QHBoxLayout;
  interval->addWidget(m_interval);
  interval->addWidget(new QLabel(LoggerGuiText(LoggerDialogText::kSeconds), this));
  interval->addStretch();
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Unit:"), units);
  form->addRow(QStringLiteral("Weight:"), weight);
  form->addRow(QStringLiteral("Time Zone:"), m_timeZone);
  form->addRow(LoggerGuiText(LoggerDialogText::kLogEvery), interval);

  auto* memory = new QGroupBox(QStringLiteral("Data Log Memory"), this);
  auto* memoryLayout = new QVBoxLayout(memory);
  memoryLayout->addWidget(m_memoryText);
  memoryLayout->addWidget(m_memoryBar);
  auto* clearRow = new QHBoxLayout;
  clearRow->addStretch();
  clearRow->addWidget(m_clearLog);
  memoryLayout->addLayout(clearRow);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(LoggerGuiText(LoggerDialogText::kOk), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(LoggerGuiText(LoggerDialogText::kCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CGPSConfigBrivelDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CGPSConfigBrivelDlg::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(memory);
  layout->addWidget(buttons);
  // Ties the dialog to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Both radio buttons share a parent and exclude each other, so choosing either one toggles
  // m_metric; connecting m_imperial as well would report each change twice.
  connect(m_metric, &QRadioButton::toggled, this, &CGPSConfigBrivelDlg::OnUnitChanged);
  connect(m_clearLog, &QPushButton::clicked, this, &CGPSConfigBrivelDlg::OnClearLog);
  new SavedWindowPlace(this, u"CGPSConfigBrivelDlg");
}

bool CGPSConfigBrivelDlg::ReadDevice() {
  LoggerDeviceInfo info;
  int32_t timeZoneMinutes = 0;
  double weightKg = 0.0;
  int32_t imperial = 0;
  int32_t unitFlag2 = 0;
  const int32_t result = RunLoggerOperation(this, [&](CParamLoggerSession& session) {
    return session.ReadSettings(info, timeZoneMinutes, weightKg, imperial, unitFlag2);
  });
  if (result != LoggerResult::kOk) return false;

  // Set before the buttons change, so that the flag already describes the weight written below.
  // The blocker keeps OnUnitChanged() from converting the old text as if the user had switched
  // units.
  m_imperialShown = imperial == 1;
  {
    const QSignalBlocker blockMetric(m_metric);
    (m_imperialShown ? m_imperial : m_metric)->setChecked(true);
  }
  // The field holds whole numbers: 70 kg is about 154.3 pounds and shows as 154.
  m_weight->setText(m_imperialShown ? QString::number(rounded(duUnits_C::KgToLbs(weightKg)))
                                    : QString::asprintf("%.0f", weightKg));
  ShowWeightUnit();

  m_readTimeZoneMinutes = timeZoneMinutes;
  // Division drops the minutes: 330 gives 12 - 5 = row 7, "+5", and -300 gives row 17, "-5". An
  // offset of 780 gives -1, which is not a row.
  const int index = kMaxTimeZoneHours - timeZoneMinutes / 60;
  const bool listed = index >= 0 && index < kTimeZoneEntries;
  m_readTimeZoneIndex = listed ? index : (m_rules.outsideZoneShowsZero ? kMaxTimeZoneHours : -1);
  // The remembered minutes must follow the row shown: OK on an untouched list then writes 0.
  // Without this rule the unlisted offset is kept and written back as read.
  if (!listed && m_rules.outsideZoneShowsZero) m_readTimeZoneMinutes = 0;
  m_timeZone->setCurrentIndex(m_readTimeZoneIndex);

  m_interval->setText(QString::number(info.GetLogMode()));
  const int percent = std::clamp(info.memoryUsedPercent, 0, 100);
  m_memoryBar->setValue(percent);
  m_memoryText->setText(memoryText(percent));
  return true;
}

int CGPSConfigBrivelDlg::exec() {
  if (!ReadDevice()) {
    // QDialog::exec() is skipped here, so the result is set by hand to make result() agree with
    // the returned value.
    setResult(QDialog::Accepted);
    return QDialog::Accepted;
  }
  return QDialog::exec();
}

void CGPSConfigBrivelDlg::ShowWeightUnit() {
  m_weightUnit->setText(LoggerGuiText(m_imperialShown ? LoggerDialogText::kLbs : LoggerDialogText::kKg));
}

// Converts the number in the field, not the weight once read, and rounds it to a whole number: 154
// pounds is about 69.85 kg and becomes 70.
void CGPSConfigBrivelDlg::OnUnitChanged() {
  const bool imperial = !m_metric->isChecked();
  // Text already in the chosen unit must not be converted a second time.
  if (imperial == m_imperialShown) return;
  m_imperialShown = imperial;
  const int weight = m_weight->text().toInt();
  const double converted = imperial ? duUnits_C::KgToLbs(weight) : duUnits_C::LbsToKg(weight);
  m_weight->setText(QString::number(rounded(converted)));
  ShowWeightUnit();
}

void CGPSConfigBrivelDlg::accept() {
  LoggerDeviceInfo wanted;
  const bool imperial = !m_metric->isChecked();
  double weightKg = m_weight->text().toInt();
  // The converted weight is not rounded, so 154 pounds goes out as about 69.85 kg.
  if (imperial) weightKg = duUnits_C::LbsToKg(weightKg);
  // The list holds whole hours only: a zone the user left as read keeps its minutes.
  const int index = m_timeZone->currentIndex();
  // With 330 minutes read, row 7 is selected: left there, 330 is written back, while moving to row
  // 6 writes 6 * 60 = 360. The clamp keeps a missing selection (-1) within +12 hours.
  const int32_t timeZoneMinutes =
      index == m_readTimeZoneIndex
          ? m_readTimeZoneMinutes
          : std::clamp(kMaxTimeZoneHours - index, -kMaxTimeZoneHours, kMaxTimeZoneHours) * 60;
  // An empty interval is 0 seconds.
  wanted.SetLogMode(m_interval->text().toInt());
  // Passed for both unit arguments of WriteSettings(), so the two cannot disagree.
  const int32_t flag = imperial ? 1 : 0;
  RunLoggerOperation(this, [&](CParamLoggerSession& session) {
    return session.WriteSettings(wanted, timeZoneMinutes, weightKg, flag, flag);
  });
  QDialog::accept();
}

void CGPSConfigBrivelDlg::OnClearLog() {
  if (!AskDefaultNo(this, LoggerDialogString(LoggerDialogText::kConfigureGps).GetStr(),
                    LoggerDialogString(LoggerDialogText::kClearAllData)))
    return;
  const int32_t result =
      RunLoggerOperation(this, [](CParamLoggerSession& session) { return session.ClearLog(); });
  if (result != LoggerResult::kOk) return;
  // Shown as empty without another read, which would also replace entries the user has not saved
  // yet.
  m_memoryBar->setValue(0);
  m_memoryText->setText(memoryText(0));
}
