#pragma once

#include <QTimer>

#include <memory>

#include "velorit/ui/activity/dialogs/CActivityWorkDlg.h"
#include "velorit/CSportPointInfo.h"
#include "utMsgHub.h"

class ActivityMapTab;
class CSpeedWnd;
class CSportGraphWnd;
class CTabPageWnds;
class CTrackPlayPropWeb;
class CTrackSlider;
class ChartAxisButtons;
class QComboBox;
class QGroupBox;
class QPushButton;

// The activity page's "Play" page: replays the selected activity with a Play button and a slider.
// The point played travels on the view hub (310, 311) to the map page's marker, the "Track Play
// Properties" pane, the chart's cursor and the speedometer. A tick every 200 ms moves the slider
// by 6 of its 1000 steps; the tick after the end moves it back to 0 and stops.
class CActivityTrackPlayDlg : public CActivityWorkDlg {
 public:
  static constexpr int kTickMs = 200;
  static constexpr int kStep = 6;

  explicit CActivityTrackPlayDlg(QWidget* parent = nullptr);
  ~CActivityTrackPlayDlg() override;

  // Takes the activity; a running replay goes on over it from the same position.
  void SetTrack(CSportTrack* track, bool force);
  // While a map page shows its Earth type, Play and the slider are disabled.
  void SetEarthViewActive(bool active);
  void OnPlay();
  void OnTimer();
  // Sends the point at the slider's position.
  void SyncToSlider();
  void OnPointInfo(const TrackPointInfo_S* point);
  void UpdatePlayControls();
  void RebuildMapTab(bool show);
  void ReloadTexts();

  bool IsPlaying() const { return m_timer.isActive(); }
  bool IsEarthViewActive() const { return m_earthView; }
  QPushButton* PlayButton() const { return m_play; }
  CTrackSlider* Slider() const { return m_slider; }
  QComboBox* SeriesList() const { return m_series; }
  CSportGraphWnd* Chart() const { return m_chart; }
  CTrackPlayPropWeb* PropertiesPane() const { return m_properties; }
  ActivityMapTab* MapTab() const { return m_map.get(); }
  ChartAxisButtons* AxisButtons() const { return m_axis; }

 protected:
  void OnHub(int32_t code, utHubParam_C param) override;
  void Refresh() override { SetTrack(GetTrack(), true); }

 private:
  void OnSeriesChange();

  QGroupBox* m_playGroup;
  QPushButton* m_play;
  CTrackSlider* m_slider;
  std::unique_ptr<ActivityMapTab> m_map;
  CSpeedWnd* m_speed;
  CTabPageWnds* m_propertiesContainer;
  CTrackPlayPropWeb* m_properties;
  CSportGraphWnd* m_chart;
  QComboBox* m_series;
  ChartAxisButtons* m_axis;
  QTimer m_timer;
  bool m_earthView = false;
};
