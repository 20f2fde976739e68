#pragma once

#include <QWidget>

#include <cstdint>

#include "velorit/CSportDate.h"
#include "utMsgHub.h"

class CItemInfoWeb;
class CSportCalendarWnd;
class CSportDateRecord;
class CTabPageWnds;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The health calendar work area: a control bar (view mode, go-to date, today), the month
// calendar of the active user and beside it the page of the selected day, whose two links open
// the day's health diary and diet record table. A refresh rebuilds at once when forced, without a
// host tab or while its own tab is shown; otherwise it waits until the work area gets the focus.
class CWeightCtrlCalenderDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CWeightCtrlCalenderDlg(QWidget* parent = nullptr);
  ~CWeightCtrlCalenderDlg() override;

  // The tab window of the page that shows this work area, and its own tab there.
  void SetHostTab(QTabWidget* host, int ownIndex);
  void Refresh(bool force);
  bool IsRefreshPending() const { return m_refreshPending; }
  void UpdateTexts();
  void ShowSelectedDay();

  CSportCalendarWnd* GetCalendar() const { return m_calendar; }
  CItemInfoWeb* pane() const { return m_pane; }
  QPushButton* todayButton() const { return m_today; }
  QDateEdit* datePicker() const { return m_picker; }
  QRadioButton* workoutButton() const { return m_workout; }
  QRadioButton* fitnessButton() const { return m_fitness; }
  int32_t GetHubId() const { return m_hubId; }

  // Opens the health diary of the record over this work area; true when it ended with OK.
  bool EditDiary(CSportDateRecord* record);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  static int32_t HubCallback(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void OnHub(int32_t code, utHubParam_C param);
  bool IsOwnTabActive() const;
  void SyncViewButtons();
  // The shown day's record, opened in a dialog; an OK rebuilds the page and repaints the calendar.
  void RunDayDialog(const CSportDate& day, bool diary);

  CSportCalendarWnd* m_calendar;
  QPushButton* m_today;
  QLabel* m_gotoLabel;
  QDateEdit* m_picker;
  CTabPageWnds* m_tabs;
  CItemInfoWeb* m_pane;
  QLabel* m_viewLabel;
  QRadioButton* m_workout;
  QRadioButton* m_fitness;
  QTabWidget* m_host = nullptr;
  int m_ownIndex = -1;
  bool m_refreshPending = true;
  int32_t m_hubId = 0;
};
