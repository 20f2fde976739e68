#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "velorit/ui/lapanalysis/LapAnalysisVariant.h"

class CActivityCalendar;
class CActivityCmdDlg;
class CActivityTreeCtrl;
class CLapAnalysisWorkAreaDlg;
class CTabPageWnds;

// A lap analysis page of the navigator: the activity calendar, this tree pane and the activity
// command panel, like the activity page's, and the lap work area in a one-page container of the
// frame's work area. A day picked in the calendar selects its first activity in the tree.
// CSkiLapAnalysisPageDlg is the same class with the skiing variant.
class CLapAnalysisPageDlg : public QWidget {
 public:
  // The calendar and the command panel are made as children of the navigator too; activePage
  // tells the page the frame shows.
  CLapAnalysisPageDlg(const LapAnalysisVariant_S& variant, std::function<int()> activePage, QWidget* navigator);
  ~CLapAnalysisPageDlg() override;

  // Makes the container (strip hidden) with the work area as its only page, "WorkArea"; false
  // without a parent or when it exists already.
  bool CreatePage(QWidget* parent);
  // The user picked a day in the calendar: its first activity in the tree.
  void OnDateSelection();

  CActivityCalendar* calendar() const { return m_calendar; }
  CActivityTreeCtrl* tree() const { return m_tree; }
  CActivityCmdDlg* commandPanel() const { return m_commands; }
  CTabPageWnds* container() const { return m_container; }
  CLapAnalysisWorkAreaDlg* workArea() const { return m_workArea; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const LapAnalysisVariant_S& m_variant;
  std::function<int()> m_activePage;
  CActivityCalendar* m_calendar;
  CActivityTreeCtrl* m_tree;
  CActivityCmdDlg* m_commands;
  QPointer<CTabPageWnds> m_container;
  QPointer<CLapAnalysisWorkAreaDlg> m_workArea;
};

using CSkiLapAnalysisPageDlg = CLapAnalysisPageDlg;
