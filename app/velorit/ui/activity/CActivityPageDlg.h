#pragma once

#include <QDate>
#include <QWidget>

#include <cstdint>

#include "utMsgHub.h"

class CActivityCalendar;
class CActivityCmdDlg;
class CActivityTreeCtrl;
class CTabPageWnds;
class QSplitter;
enum class ActivityWindow_E;

// The "Activities" page: the calendar, this tree pane and the command panel in the navigator, and
// the work area of three pages ("Summary", "Graph" with the map over the graph, "Play") for the
// activity selected in the tree. The views follow one another through the view hub only; the page
// itself listens for the display language.
class CActivityPageDlg : public QWidget {
 public:
  // The calendar and the command panel are made as children of the navigator too.
  explicit CActivityPageDlg(QWidget* navigator);
  ~CActivityPageDlg() override;

  // Makes the work area and its windows as children of the parent, once; false without a parent
  // or when it exists already.
  bool CreateWorkArea(QWidget* parent);
  bool CreatePage(QWidget* parent) { return CreateWorkArea(parent); }
  // Selects the first activity of the day in the tree; a day without one changes nothing.
  void SelectDate(const QDate& date);
  void SelectDay(const QDate& date) { SelectDate(date); }
  // The user picked a day in the calendar.
  void OnDateSelection();
  void ReloadTexts();

  CActivityCalendar* calendar() const { return m_calendar; }
  CActivityTreeCtrl* tree() const { return m_tree; }
  CActivityCmdDlg* commandPanel() const { return m_commands; }
  CTabPageWnds* workArea() const { return m_workArea; }
  QSplitter* splitter() const { return m_splitter; }
  QWidget* GetSummaryDlg() const { return m_summary; }
  // The Graph and Play tabs' windows, made on first use (at the latest when their tab shows); null
  // before the work area exists.
  QWidget* GetMapDlg();
  QWidget* GetGraphDlg();
  QWidget* GetTrackPlayDlg();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MakeGraphPanes();
  // A container without tab strip in the splitter, holding the window in a thin frame as its one
  // page.
  CTabPageWnds* MakeFramedPane(ActivityWindow_E which, const QString& title, QWidget*& window);
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self);

  CActivityCalendar* m_calendar;
  CActivityTreeCtrl* m_tree;
  CActivityCmdDlg* m_commands;
  CTabPageWnds* m_workArea = nullptr;
  QWidget* m_summary = nullptr;
  QSplitter* m_splitter = nullptr;
  CTabPageWnds* m_mapContainer = nullptr;
  QWidget* m_map = nullptr;
  CTabPageWnds* m_graphContainer = nullptr;
  QWidget* m_graph = nullptr;
  QWidget* m_replayPage = nullptr;
  QWidget* m_replay = nullptr;
  int32_t m_listener = 0;
};
