#pragma once

#include "velorit/ui/activity/dialogs/CActivityWorkDlg.h"
#include "utMsgHub.h"

class CSportGraphWnd;
class ChartAxisButtons;
class QComboBox;
class QScrollBar;
class QToolButton;
class TrackFileNote;

// The lower half of the activity page's "Graph" page: the selected activity's chart with two
// series chosen in two lists, the x axis by time or distance, zoom buttons and a scroll bar.
class CActivityGraphDlg : public CActivityWorkDlg {
 public:
  explicit CActivityGraphDlg(QWidget* parent = nullptr);

  // Takes the activity; the chart gets its line now when forced or when the page is shown.
  void SetTrack(CSportTrack* track, bool force);
  void ReloadTexts();

  CSportGraphWnd* Chart() const { return m_chart; }
  QComboBox* SeriesList(int index) const { return index == 0 ? m_series0 : m_series1; }
  ChartAxisButtons* AxisButtons() const { return m_axis; }
  TrackFileNote* Note() const { return m_note; }

 protected:
  void OnHub(int32_t code, utHubParam_C param) override;
  void Refresh() override { SetTrack(GetTrack(), true); }

 private:
  void OnSeriesChange();

  TrackFileNote* m_note;
  CSportGraphWnd* m_chart;
  QScrollBar* m_scrollBar;
  QToolButton* m_zoomIn;
  QToolButton* m_zoomOut;
  QComboBox* m_series0;
  QComboBox* m_series1;
  ChartAxisButtons* m_axis;
};
