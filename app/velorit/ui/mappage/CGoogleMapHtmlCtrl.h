#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "MapPageCommand.h"
#include "MarkerInfo.h"
#include "oxWebBrowser.h"
#include "utMsgHub.h"

class CSportLapPoint;
class CSportTrack;
class QWidget;
struct vrkLine_C;

// The program's map page of one activity: writes the page file with its language script into the
// workspace folder, shows it, answers the page's commands and hands the page what the application
// hub reports (cursor positions, chart markers, zoom, line edits, lap points). The page loads only
// the program's own web files and the tiles of the tile server. User-interface thread only.
class CGoogleMapHtmlCtrl : public oxWebBrowser {
 public:
  CGoogleMapHtmlCtrl();
  ~CGoogleMapHtmlCtrl() override;

  // Resets the options, then makes the engine window.
  QWidget* Create(int32_t engine, QWidget* parent) override;
  bool OnPageCommand(const QString& text, int32_t* cancel) override;
  bool OnReloadPage() override;

  void ResetOptions();
  // Shows the track (none: an empty map); a loaded page only reloads its data.
  void ShowObject(CSportTrack* track);
  void ReloadPageData();

  void SetSyncZoom(bool on) { m_syncZoom = on; }
  void SetEnableEarthView(bool on) { m_enableEarthView = on; }
  void SetEnableEditMap(bool on) { m_enableEditMap = on; }
  void SetShowOfflineBtn(bool on) { m_showOfflineBtn = on; }
  void SetEnableGraphMarker(bool on) { m_enableGraphMarker = on; }
  void SetEnableLapAnalysis(bool on) { m_enableLapAnalysis = on; }
  void SetEnableSkiLapAnalysis(bool on) { m_enableSkiLapAnalysis = on; }
  void SetListenTrackCommands(bool on) { m_listenTrackCommands = on; }
  void SetMapType(int32_t type) { m_mapType = type; }
  // What the page's Offline Map button runs; ResetOptions clears it.
  void SetOfflineMapCallback(std::function<void()> callback) { m_offlineMapCallback = std::move(callback); }

  bool IsLoaded() const { return m_loaded; }
  CSportTrack* GetCurrentTrack() const { return m_currentTrack; }
  int32_t ListenerId() const { return m_hubListenerId; }
  // The page file last written; empty before.
  const QString& PageFile() const { return m_pageFile; }

  // The map page language for the display language setting and the desktop's language.
  static int32_t LanguageIndex();
  static QString LanguageScriptName(int32_t index);
  static QString LanguageCode(int32_t index);

 protected:
  // Only with its engine window does the control write pages and talk to the page.
  virtual bool HasEngine() const { return GetControl() != nullptr; }
  virtual void ShowPage(const QString& path);
  // The size the page's map has, for the zoom that fits the tracks.
  virtual QSize MapSize() const;

 private:
  using Handler = void (CGoogleMapHtmlCtrl::*)(const QStringList& tokens);
  static const struct MapPageCommandRow_S<Handler> kCommands[20];

  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void HubMessage(int32_t code, utHubParam_C param);

  void WritePage();
  void Call(const char16_t* function, const QStringList& args = {});
  void ZoomToFromApp(double latitude, double longitude, int32_t zoom);
  void UpdateMarkers();
  void AddLapPointToPage(CSportLapPoint* lapPoint);
  void SendLineEdit(vrkLine_C* line);
  // The lines of the shown tracks; false when a track has none.
  bool CollectLines(std::vector<vrkLine_C*>& lines, int32_t& iconSportType) const;

  void OnMapMouseMove(const QStringList& tokens);
  void OnMapTypeChanged(const QStringList& tokens);
  void OnIgnored(const QStringList& tokens);
  void OnWndZoomTo(const QStringList& tokens);
  void OnRefresh(const QStringList& tokens);
  void OnAfterInitGData(const QStringList& tokens);
  void OnMapEditor(const QStringList& tokens);
  void OnAddStartFinishPoint(const QStringList& tokens);
  void OnAddSplitPoint(const QStringList& tokens);
  void OnMoveLapPoint(const QStringList& tokens);
  void OnRemoveLapPoint(const QStringList& tokens);
  void OnShowOfflineMap(const QStringList& tokens);
  void OnGenerateData(const QStringList& tokens);

  bool m_loaded = false;
  bool m_syncZoom = false;
  bool m_enableEarthView = true;
  bool m_enableEditMap = true;
  bool m_showOfflineBtn = false;
  bool m_enableGraphMarker = false;
  bool m_enableLapAnalysis = false;
  bool m_enableSkiLapAnalysis = false;
  bool m_listenTrackCommands = false;
  int32_t m_mapType = 0;
  CSportTrack* m_currentTrack = nullptr;
  std::vector<CSportTrack*> m_objects;
  bool m_markersValid = false;
  MarkerInfo_S m_markers;
  std::function<void()> m_offlineMapCallback;
  int32_t m_hubListenerId = 0;
  QString m_pageFile;
};
