#include "CConfigDeviceScheduleDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>

#include "CRegistry.h"
#include "LoggerSchedules.h"
#include "XMessageBox.h"
#include "utClock.h"

namespace {

constexpr const char16_t* kOptionsKey = u"Software\\Kestav Applications\\Velorit\\OptionsSetting";
constexpr int kFirstValidYear = 2009;
constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

QComboBox* numberList(QWidget* parent, int count) {
  auto* list = new QComboBox(parent);
  for (int i = 0; i < count; ++i) list->addItem(QString::asprintf("%02d", i));
  return list;
}

// Days of a week bit set moved by one day (forward or back), Saturday and Sunday wrapping.
uint8_t rotateDays(uint8_t days, int step) {
  const unsigned bits = days & 0x7F;
  return static_cast<uint8_t>(step > 0 ? ((bits << 1) | (bits >> 6)) & 0x7F
                                       : ((bits >> 1) | (bits << 6)) & 0x7F);
}

// A start minute moved out of its day comes back into it, the days moving with it.
void wrapToDay(int& start, uint8_t& days) {
  constexpr int kDay = CConfigDeviceScheduleDlg::kMinutesPerDay;
  if (start < 0) {
    start += kDay;
    days = rotateDays(days, -1);
  } else if (start >= kDay) {
    start -= kDay;
    days = rotateDays(days, 1);
  }
}

}  // namespace

CConfigDeviceScheduleDlg::CConfigDeviceScheduleDlg(QWidget* parent)
    : QWidget(parent),
      m_timeZone(new QComboBox(this)),
      m_daylightSaving(new QCheckBox(QStringLiteral("Daylight Saving Time"), this)) {
  auto* dated = new QGroupBox(QStringLiteral("Turn on log at the following time (on specific date)"), this);
  auto* datedGrid = new QGridLayout(dated);
  for (int i = 0; i < kDateRows; ++i) {
    DateRow& row = m_dates[static_cast<size_t>(i)];
    static_cast<TimeRow&>(row) = MakeTimeRow(QStringLiteral("Schedule %1").arg(i + 1));
    row.date = new QDateEdit(QDateTime::fromSecsSinceEpoch(utClockNow()).date(), this);
    row.date->setCalendarPopup(true);
    row.date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    datedGrid->addWidget(row.enabled, i, 0);
    datedGrid->addWidget(row.date, i, 1);
    datedGrid->addWidget(row.startHour, i, 2);
    datedGrid->addWidget(row.startMinute, i, 3);
    datedGrid->addWidget(new QLabel(QStringLiteral("-"), this), i, 4);
    datedGrid->addWidget(row.endHour, i, 5);
    datedGrid->addWidget(row.endMinute, i, 6);
  }
  datedGrid->setColumnStretch(7, 1);
  auto* weekly = new QGroupBox(QStringLiteral("Turn on log at the following time. (periodic)"), this);
  auto* weeklyGrid = new QGridLayout(weekly);
  for (int i = 0; i < kWeekRows; ++i) {
    WeekRow& row = m_weeks[static_cast<size_t>(i)];
    static_cast<TimeRow&>(row) = MakeTimeRow(QStringLiteral("Schedule %1").arg(kDateRows + i + 1));
    auto* days = new QHBoxLayout;
    for (size_t d = 0; d < row.days.size(); ++d) {
      row.days[d] = new QCheckBox(QString::fromLatin1(kDayNames[d]), this);
      days->addWidget(row.days[d]);
    }
    weeklyGrid->addWidget(row.enabled, 2 * i, 0);
    weeklyGrid->addLayout(days, 2 * i, 1, 1, 6);
    auto* times = new QHBoxLayout;
    times->addWidget(row.startHour);
    times->addWidget(row.startMinute);
    times->addWidget(new QLabel(QStringLiteral("-"), this));
    times->addWidget(row.endHour);
    times->addWidget(row.endMinute);
    times->addStretch();
    weeklyGrid->addLayout(times, 2 * i + 1, 1, 1, 6);
  }

  for (const TimeZoneEntry* zone : CTimeZoneList::Loaded().DisplayOrder()) m_timeZone->addItem(zone->displayName, zone->standardName);
  QString zoneName;
  bool daylight = false;
  CRegistry registry(0);
  if (registry.Open(kOptionsKey, platform::RegKey::currentUser(), platform::kKeyQueryValue)) {
    CRegEntry& zone = registry[u"PresetScheduleTimeZone"];
    if (zone.IsPresent()) zoneName = QString::fromUtf16(zone.GetText());
    CRegEntry& saving = registry[u"ScheduleDaylightSaving"];
    daylight = saving.IsPresent() && saving.ToBool();
  }
  if (zoneName.isEmpty()) zoneName = CTimeZoneList::CurrentStdName();
  m_timeZone->setCurrentIndex(m_timeZone->findData(zoneName));
  m_daylightSaving->setChecked(daylight);

  auto* zoneRow = new QHBoxLayout;
  zoneRow->addWidget(m_timeZone, 1);
  zoneRow->addWidget(m_daylightSaving);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dated);
  layout->addWidget(weekly);
  layout->addLayout(zoneRow);
}

CConfigDeviceScheduleDlg::TimeRow CConfigDeviceScheduleDlg::MakeTimeRow(const QString& caption) {
  return TimeRow{new QCheckBox(caption, this), numberList(this, 24), numberList(this, 60),
                 numberList(this, 24), numberList(this, 60)};
}

int CConfigDeviceScheduleDlg::Start(const TimeRow& row) {
  return row.startHour->currentIndex() * 60 + row.startMinute->currentIndex();
}

int CConfigDeviceScheduleDlg::End(const TimeRow& row) {
  return row.endHour->currentIndex() * 60 + row.endMinute->currentIndex();
}

void CConfigDeviceScheduleDlg::SetTimes(TimeRow& row, int startMinute, int lengthMinutes) {
  const int end = ((startMinute + lengthMinutes) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
  row.startHour->setCurrentIndex(startMinute / 60);
  row.startMinute->setCurrentIndex(startMinute % 60);
  row.endHour->setCurrentIndex(end / 60);
  row.endMinute->setCurrentIndex(end % 60);
  row.enabled->setChecked(true);
}

int CConfigDeviceScheduleDlg::BiasMinutes() const {
  const TimeZoneEntry* zone =
      m_timeZone->currentIndex() >= 0 ? CTimeZoneList::Loaded().FindByStdName(m_timeZone->currentData().toString()) : nullptr;
  const int bias = zone ? zone->zone.Bias : 0;
  return m_daylightSaving->isChecked() ? bias - 60 : bias;
}

void CConfigDeviceScheduleDlg::ShowSchedules(const LoggerSchedules& schedules) {
  const int bias = BiasMinutes();
  for (int i = 0; i < std::min(schedules.GetDateCount(), kDateRows); ++i) {
    const LoggerDateSchedule* schedule = schedules.GetDateAt(i);
    const QDateTime local =
        QDateTime::fromSecsSinceEpoch(schedule->startTime - int64_t{bias} * 60, QTimeZone::utc());
    DateRow& row = m_dates[static_cast<size_t>(i)];
    row.date->setDate(local.date());
    SetTimes(row, local.time().hour() * 60 + local.time().minute(), schedule->value);
  }
  for (int i = 0; i < std::min(schedules.GetWeekCount(), kWeekRows); ++i) {
    const LoggerWeekSchedule* schedule = schedules.GetWeekAt(i);
    // Back from UTC to the zone's local time, the days with it.
    int start = schedule->hour * 60 + schedule->minute - bias;
    uint8_t days = schedule->daySet;
    wrapToDay(start, days);
    WeekRow& row = m_weeks[static_cast<size_t>(i)];
    for (size_t d = 0; d < row.days.size(); ++d) row.days[d]->setChecked(days & (1u << d));
    SetTimes(row, start, schedule->value);
  }
}

bool CConfigDeviceScheduleDlg::CollectSchedules(LoggerSchedules& schedules) {
  schedules.Clear();
  const int bias = BiasMinutes();
  for (int i = 0; i < kDateRows; ++i) {
    const DateRow& row = m_dates[static_cast<size_t>(i)];
    if (!row.enabled->isChecked()) continue;
    if (row.date->date().year() < kFirstValidYear) {
      const std::u16string message =
          QStringLiteral("Schedule %1 - Invalide Date").arg(i + 1).toStdU16String();
      XMessageBox(this, message.c_str(), u"Schedule", XMB::kOk | XMB::kIconExclamation, nullptr);
      return false;
    }
    int length = End(row) - Start(row);
    if (length <= 0) length += kMinutesPerDay;
    const QDateTime start(row.date->date(), QTime(0, 0), QTimeZone::utc());
    schedules.AddDateSchedule(start.toSecsSinceEpoch() + (int64_t{Start(row)} + bias) * 60, length);
  }
  for (const WeekRow& row : m_weeks) {
    if (!row.enabled->isChecked()) continue;
    uint8_t days = 0;
    for (size_t d = 0; d < row.days.size(); ++d)
      if (row.days[d]->isChecked()) days |= static_cast<uint8_t>(1u << d);
    int start = Start(row) + bias;
    wrapToDay(start, days);
    int length = End(row) - Start(row);
    if (length < 0) length += kMinutesPerDay;
    schedules.AddWeekSchedule(days, static_cast<uint8_t>(start / 60), static_cast<uint8_t>(start % 60),
                              length);
  }

  CRegistry registry(CRegistry::kCreate);
  if (registry.Open(kOptionsKey, platform::RegKey::currentUser(), platform::kKeyRead | platform::kKeyWrite)) {
    if (m_timeZone->currentIndex() >= 0)
      registry[u"PresetScheduleTimeZone"] =
          reinterpret_cast<const char16_t*>(m_timeZone->currentData().toString().utf16());
    registry[u"ScheduleDaylightSaving"].SetInt(m_daylightSaving->isChecked() ? 1 : 0);
  }
  return true;
}
