#pragma once

#include <QWidget>

#include <array>

#include "CTimeZoneList.h"

class LoggerSchedules;
class QCheckBox;
class QComboBox;
class QDateEdit;

// The "Schedule" page of the device settings: three dated and three weekly logging schedules,
// entered in a chosen time zone (with or without daylight saving) and stored in UTC.
class CConfigDeviceScheduleDlg : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDateRows = 3;
  static constexpr int kWeekRows = 3;
  static constexpr int kMinutesPerDay = 1440;

  struct TimeRow {
    QCheckBox* enabled;
    QComboBox* startHour;
    QComboBox* startMinute;
    QComboBox* endHour;
    QComboBox* endMinute;
  };
  struct DateRow : TimeRow {
    QDateEdit* date;
  };
  struct WeekRow : TimeRow {
    // Sunday first.
    std::array<QCheckBox*, 7> days;
  };

  // The zone list shows the setting PresetScheduleTimeZone, the check box ScheduleDaylightSaving.
  explicit CConfigDeviceScheduleDlg(QWidget* parent = nullptr);

  // Fills one row per schedule of the record, in the chosen zone's local time.
  void ShowSchedules(const LoggerSchedules& schedules);
  // Collects the checked rows into the record (cleared first) and stores the zone settings; false
  // after a message when a row is refused.
  bool CollectSchedules(LoggerSchedules& schedules);

  // Minutes to add to local time to get UTC: the zone's bias, 60 less with daylight saving.
  int BiasMinutes() const;

  DateRow& dateRow(int index) { return m_dates[static_cast<size_t>(index)]; }
  WeekRow& weekRow(int index) { return m_weeks[static_cast<size_t>(index)]; }
  QComboBox* timeZoneList() const { return m_timeZone; }
  QCheckBox* daylightSaving() const { return m_daylightSaving; }

 private:
  TimeRow MakeTimeRow(const QString& caption);
  static int Start(const TimeRow& row);
  static int End(const TimeRow& row);
  static void SetTimes(TimeRow& row, int startMinute, int lengthMinutes);

  std::array<DateRow, kDateRows> m_dates;
  std::array<WeekRow, kWeekRows> m_weeks;
  QComboBox* m_timeZone;
  QCheckBox* m_daylightSaving;
};
