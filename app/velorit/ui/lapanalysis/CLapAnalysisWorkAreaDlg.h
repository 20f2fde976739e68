#pragma once

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/ui/lapanalysis/LapAnalysisVariant.h"
#include "velorit/ui/lapanalysis/LapTexts.h"
#include "velorit/SpreadsheetExport.h"
#include "utMsgHub.h"

class CHtmlInfoPane;
class LapInfoPublisher;
class CMainAreaMapWnd;
class CSportLapValue;
class CSportTrack;
class CTabPageWnds;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The work area of a lap analysis page: the lap options (by distance, by time, between the user's
// lap points), the lap list, the offline and the web map of the activity and the lap tables, with
// comparison, ignoring laps and the lap export. It follows the selected activity (306) while its
// page is shown; a change while hidden waits for the next show. The chosen lap is kept as (track,
// lap position) and made the reference lap again before every use, since any fill, on this page
// or the other one, rebuilds the analyses it points into. CSkiLapAnalysisWorkAreaDlg is the same
// class with the skiing variant.
class CLapAnalysisWorkAreaDlg : public QWidget {
 public:
  // A lap of the list: the track index (0 current, i for Ci) and the lap's position in its laps.
  using LapEntry_S = LapRowRef_S;

  CLapAnalysisWorkAreaDlg(const LapAnalysisVariant_S& variant, std::function<int()> activePage,
                          QWidget* parent = nullptr);
  ~CLapAnalysisWorkAreaDlg() override;

  void SetTrack(CSportTrack* track, bool force);
  // Rebuilds the analyses and the lap list; the index of the entry to select or -1.
  int FillLapList();
  void UpdateOptionControls();
  void ReloadTexts();
  void CreateGoogleMapPage(bool showTrack);
  bool IsPageActive() const;
  // Runs the update that waits for the page to be shown, once the shown page has been laid out.
  void RunPendingUpdate();

  void OnByDistance() { OnMode(0); }
  void OnByTime() { OnMode(1); }
  void OnByLapPoints() { OnMode(2); }
  void OnComparison();
  void OnUpdateLapInfo();
  void OnSelectLap(int index);
  void OnExportLapInfo();
  void OnIgnoreLap();
  void OnSwitchToOfflineMap();
  void OnSwitchToGoogleMap();

  // The current track's laps and its compared tracks', with the chosen lap as reference lap.
  LapTrackSet_S CurrentLaps();
  // The lap of a list entry, or null.
  CSportLapValue* LapOf(const LapEntry_S& entry) const;

  CSportTrack* GetTrack() const { return m_track; }
  bool IsUpdatePending() const { return m_pending; }
  int32_t GetActiveMap() const { return m_activeMap; }
  int32_t ListenerId() const { return m_listener; }
  const LapAnalysisVariant_S& Variant() const { return m_variant; }
  QRadioButton* modeRadio(int mode) const { return m_modes[mode]; }
  QLineEdit* distanceEdit() const { return m_distEdit; }
  QLabel* distanceUnit() const { return m_distUnit; }
  QLineEdit* timeEdit() const { return m_timeEdit; }
  QComboBox* lapList() const { return m_lapList; }
  QPushButton* updateButton() const { return m_update; }
  QPushButton* ignoreButton() const { return m_ignore; }
  QPushButton* comparisonButton() const { return m_comparison; }
  QPushButton* exportButton() const { return m_export; }
  CTabPageWnds* mapContainer() const { return m_maps; }
  CMainAreaMapWnd* offlineMap() const { return m_offlineMap; }
  CGoogleMapHtmlCtrl& webMap() { return m_webMap; }
  CHtmlInfoPane* lapPane() const { return m_lapPane; }
  LapInfoPublisher& lapInfo() const { return *m_lapInfo; }

  // What the buttons open; tests replace them. selectTracks: the tracks to choose from and those
  // checked at start, the chosen ones after OK. selectIgnored: the rows' texts and flags, the new
  // flags after OK. Each returns false for Cancel.
  std::function<bool(const std::vector<CSportTrack*>& tracks, std::vector<CSportTrack*>& chosen)> selectTracks;
  std::function<bool(const QStringList& texts, std::vector<bool>& flags)> selectIgnored;
  // Hands the export's cells on; by default into a workbook of the workspace folder.
  std::function<void(const std::vector<CExportExcelCell>& cells)> exportCells;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self);
  void OnMode(int32_t mode);
  int AddTrackLaps(CSportTrack* track, size_t trackIndex);
  // Writes the list's labels again from the laps, which are not rebuilt.
  void RelabelLapList();
  void SelectEntry(int index);
  void BuildLayout();
  QWidget* BuildOptions();
  // The variant's colour for the texts of labels, radios and the group box drawn on its background.
  void SetTextColour(QWidget* widget) const;

  const LapAnalysisVariant_S& m_variant;
  std::function<int()> m_activePage;
  QPixmap m_bannerStrip;
  QPixmap m_bannerTitle;
  QGroupBox* m_options = nullptr;
  QRadioButton* m_modes[3] = {};
  QLineEdit* m_distEdit = nullptr;
  QLabel* m_distUnit = nullptr;
  QLineEdit* m_timeEdit = nullptr;
  QLabel* m_timeUnit = nullptr;
  QLabel* m_pointsLabel = nullptr;
  QPushButton* m_ignore = nullptr;
  QPushButton* m_comparison = nullptr;
  QPushButton* m_update = nullptr;
  QLabel* m_selectLabel = nullptr;
  QComboBox* m_lapList = nullptr;
  QPushButton* m_export = nullptr;
  CTabPageWnds* m_maps = nullptr;
  CGoogleMapHtmlCtrl m_webMap;
  QWidget* m_webWindow = nullptr;
  CMainAreaMapWnd* m_offlineMap = nullptr;
  int32_t m_activeMap = 0;
  CTabPageWnds* m_tables = nullptr;
  CHtmlInfoPane* m_lapPane = nullptr;
  std::unique_ptr<LapInfoPublisher> m_lapInfo;
  bool m_pending = false;
  CSportTrack* m_track = nullptr;
  // The tracks of the list's entries: the current one, then its compared ones at the last fill.
  std::vector<CSportTrack*> m_listTracks;
  // The chosen lap: its track and position; no track for none.
  CSportTrack* m_chosenTrack = nullptr;
  size_t m_chosenLap = 0;
  int32_t m_listener = 0;
};

using CSkiLapAnalysisWorkAreaDlg = CLapAnalysisWorkAreaDlg;
