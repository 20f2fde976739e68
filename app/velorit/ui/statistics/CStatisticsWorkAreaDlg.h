#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

#include "velorit/CSportDate.h"
#include "utMsgHub.h"

class CChartViewsTabPageWnds;
class CChartWnd;
class CSportStatTableWnd;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The work area of the statistics page: what to show, the sport type, the From and To dates and
// the time unit, handed to the bar chart ("Chart View") and the report table ("Table View"); the
// statistics page sets preset periods through SetPeriod. "Export Report..." sends the table's
// chosen columns to a spreadsheet. Owns its controls, the tabs, the chart and the table; listens
// on the application hub from construction to destruction.
class CStatisticsWorkAreaDlg : public QWidget {
 public:
  // The time-unit buttons in the order of their units: day, week, month, activity.
  static constexpr int kUnitCount = 4;

  explicit CStatisticsWorkAreaDlg(QWidget* parent = nullptr);
  ~CStatisticsWorkAreaDlg() override;

  // Shows the span in From and To and, unless the unit is -1, takes the unit; then Apply.
  void SetPeriod(const CSportDateSpan& span, int32_t timeUnit);
  // The current selection to the chart and the table; nothing while a list has no selection.
  void Apply();
  // Apply, then the radio buttons from the unit.
  void Refresh();
  // Tab 0 enables "Show:" and its list, tab 1 disables them, others change nothing.
  void EnableShowList(int tabIndex);
  // Every text in the display language; both lists refilled at their selected positions.
  void LoadTexts();
  // Runs the export dialog over the table.
  void OnExport();

  int32_t GetTimeUnit() const { return m_timeUnit; }
  CChartWnd* chart() const { return m_chart; }
  CSportStatTableWnd* table() const { return m_table; }
  CChartViewsTabPageWnds* tabs() const { return m_tabs; }
  QComboBox* showList() const { return m_showList; }
  QComboBox* sportTypeList() const { return m_sportTypeList; }
  QLabel* showLabel() const { return m_showLabel; }
  QDateEdit* fromDate() const { return m_fromDate; }
  QDateEdit* toDate() const { return m_toDate; }
  QRadioButton* unitButton(int32_t unit) const { return m_unitButtons[static_cast<size_t>(unit)]; }
  QPushButton* exportButton() const { return m_exportButton; }
  int32_t GetListenerId() const { return m_listenerId; }

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void UpdateUnitButtons();
  void OnUnitClicked(int32_t unit);

  QGroupBox* m_optionsGroup;
  QLabel* m_showLabel;
  QComboBox* m_showList;
  QLabel* m_sportTypeLabel;
  QComboBox* m_sportTypeList;
  QLabel* m_fromLabel;
  QDateEdit* m_fromDate;
  QLabel* m_toLabel;
  QDateEdit* m_toDate;
  QGroupBox* m_unitGroup;
  std::array<QRadioButton*, kUnitCount> m_unitButtons{};
  QPushButton* m_exportButton;
  CChartViewsTabPageWnds* m_tabs;
  CChartWnd* m_chart;
  CSportStatTableWnd* m_table;
  int32_t m_timeUnit = 0;
  int32_t m_listenerId = 0;
};
