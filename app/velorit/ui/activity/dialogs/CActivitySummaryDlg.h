#pragma once

#include <memory>

#include "velorit/ui/activity/CActSummaryPropWnd.h"
#include "velorit/ui/activity/dialogs/CActivityWorkDlg.h"
#include "utMsgHub.h"

class ActivityMapTab;
class CSportGraphWnd;
class ChartAxisButtons;
class CTabPageWnds;
class TrackFileNote;

// The activity page's "Summary" page: the HTML summary pages on the left, the activity on a map
// page at the top right and a chart below it whose series follow the summary tab shown.
class CActivitySummaryDlg : public CActivityWorkDlg, public SummaryPageOwner_V {
 public:
  explicit CActivitySummaryDlg(QWidget* parent = nullptr);
  ~CActivitySummaryDlg() override;

  // Takes the activity and shows it in the three panes, the map only with updateMap.
  void ShowTrack(CSportTrack* track, bool force, bool updateMap);
  void SetPage(int pageIndex) override;
  int GetPage() const { return m_page; }
  void RebuildMapTab(bool show);
  void ReloadTexts();
  void SyncAxisButtons();

  // The chart's two series for a summary tab and axis.
  static std::pair<int, int> SeriesFor(int pageIndex, bool timeAxis);

  CActSummaryPropWnd* SummaryWnd() const { return m_summary; }
  CSportGraphWnd* Chart() const { return m_chart; }
  TrackFileNote* Note() const { return m_note; }
  ActivityMapTab* MapTab() const { return m_map.get(); }
  ChartAxisButtons* AxisButtons() const { return m_axis; }

 protected:
  void OnHub(int32_t code, utHubParam_C param) override;
  void Refresh() override { ShowTrack(GetTrack(), true, true); }

 private:
  CTabPageWnds* m_summaryContainer;
  CActSummaryPropWnd* m_summary;
  TrackFileNote* m_note;
  std::unique_ptr<ActivityMapTab> m_map;
  CSportGraphWnd* m_chart;
  ChartAxisButtons* m_axis;
  int m_page = 0;
};
