#pragma once

#include <memory>

#include "velorit/ui/activity/dialogs/CActivityWorkDlg.h"
#include "utMsgHub.h"

class ActivityMapTab;
class CMarkersInfoWeb;
class CTabPageWnds;
class TrackFileNote;

// The map of the activity page's "Graph" page: the selected activity on a map page that shows the
// marks of the activity chart, with the "Markers Info" pane beside it.
class CActivityMapDlg : public CActivityWorkDlg {
 public:
  // The map type of the activity map's page.
  static constexpr int32_t kMapType = 3;

  explicit CActivityMapDlg(QWidget* parent = nullptr);
  ~CActivityMapDlg() override;

  // Takes the activity; map and pane show it now when forced or when the page is shown.
  void Refresh(CSportTrack* track, bool force);
  void RebuildMapTab(bool show);

  ActivityMapTab* MapTab() const { return m_map.get(); }
  CMarkersInfoWeb* MarkersPane() const { return m_markers; }
  TrackFileNote* Note() const { return m_note; }

 protected:
  void OnHub(int32_t code, utHubParam_C param) override;
  void Refresh() override { Refresh(GetTrack(), true); }

 private:
  TrackFileNote* m_note;
  std::unique_ptr<ActivityMapTab> m_map;
  CTabPageWnds* m_markersContainer;
  CMarkersInfoWeb* m_markers;
};
