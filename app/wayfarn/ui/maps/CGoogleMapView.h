#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>

#include "MapPageCommand.h"
#include "oxWebBrowser.h"
#include "utMsgHub.h"

class MapZoomModel;
class QWidget;
struct vrkLine_C;
struct vrkObj_C;
struct vrkPOI_C;

// Wayfarn's online map: the trip on a map page in the embedded browser. The view writes its own
// page (TripMapPage.h) into the run's private page folder, gives the page the trip's lines and
// placemarks when it asks ("GenerateData"), turns the page's commands into program actions and
// forwards what the project hub reports (selections, edits, photos, replay positions, zoom) to
// page functions. Commands are taken only from the page the view wrote. User-interface thread.
class CGoogleMapView : public oxWebBrowser {
 public:
  // What the view asks of the program around it; each has a default but the location text.
  struct Hosts_S {
    // The status bar's location pane.
    std::function<void(const QString& text)> setLocationText;
    // The track list's globe mode.
    std::function<void(bool earth)> setEarthView;
    // The placemark property dialog, modal; true for OK.
    std::function<bool(vrkPOI_C* poi)> editPlacemark;
    // The destination property dialog, modal (newMode for a new one); true for OK.
    std::function<bool(vrkPOI_C* poi, bool newMode)> editDestination;
    // The map editor, modal.
    std::function<void()> openMapEditor;
  };
  static Hosts_S& Hosts();

  CGoogleMapView();
  ~CGoogleMapView() override;

  QWidget* Create(int32_t engine, QWidget* parent) override;
  bool OnPageCommand(const QString& text, int32_t* handled) override;
  bool OnReloadPage() override;

  void ResetOptions();
  // Writes and shows the page, or only reloads its data once the page has them.
  void ShowMapPage(const QString* status, bool reloadChinaSetting);
  void ShowStartEndMarker(bool show, double startLat, double startLon, double endLat, double endLon);
  void RestoreView() {}

  void SelectPOI(vrkPOI_C* poi);
  void SelectLine(vrkLine_C* line);
  void ZoomTo(double latitude, double longitude, int32_t zoom);
  bool IsChinaMapActive() const;

  void SetZoomSync(bool on) { m_bZoomSync = on; }
  void SetEnableEarthView(bool on) { m_bEnableEarthView = on; }
  void SetEnableEditMap(bool on) { m_bEnableEditMap = on; }

  vrkPOI_C* SelectedPOI() const { return m_pSelPOI; }
  vrkLine_C* SelectedLine() const { return m_pSelLine; }
  bool IsDataLoaded() const { return m_bDataLoaded; }
  const QString& Status() const { return m_strStatus; }
  int32_t HubId() const { return m_nHubId; }
  const QString& PageFile() const { return m_pageFile; }
  static const QString& LastMapType() { return s_strLastMapType; }

 protected:
  // The page functions go through here (tests record them).
  virtual void Call(const QString& function, const QStringList& args = {});
  virtual bool HasEngine() const { return GetControl() != nullptr; }
  // True while the page shown is the one the view wrote last.
  virtual bool ShowsOwnPage() const;
  virtual QSize MapSize() const;

 private:
  using Handler = bool (CGoogleMapView::*)(const QStringList& fields);
  static const MapPageCommandRow_S<Handler> kCommands[14];
  struct HubRow_S;
  static const HubRow_S kHubRows[];

  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void OnHub(int32_t code, utHubParam_C param);
  void OnTripChanged(utHubParam_C param);
  void OnPhotosChanged(utHubParam_C param);
  void OnPhotoPicked(utHubParam_C param);
  void OnMediaChanged(utHubParam_C param);
  void OnMediaPicked(utHubParam_C param);
  void OnPlacemarkSelected(utHubParam_C param);
  void OnTrackSelected(utHubParam_C param);
  void OnObjectChanged(utHubParam_C param);
  void OnPosition(utHubParam_C param);
  void OnPhotoBalloon(utHubParam_C param);
  void OnMapView(utHubParam_C param);
  void OnProjectClosed(utHubParam_C param);
  void ReloadOrShow(vrkPOI_C* selected);

  void WritePage();
  // Tells the user why the page is missing or incomplete (a folder or file and the reason).
  void ShowPageProblem(const QString& text);
  void SendZoom(double latitude, double longitude, int32_t zoom);
  // The page's arguments of one placemark: its object and the table of its icon.
  QStringList MarkerArgs(vrkPOI_C* poi) const;
  QString LineText(vrkLine_C* line) const;

  bool OnMapMouseMove(const QStringList& fields);
  bool OnMapTypeChanged(const QStringList& fields);
  bool OnSelectObject(const QStringList& fields);
  bool OnWndZoomTo(const QStringList& fields);
  bool OnRefreshStatus(const QStringList& fields);
  bool OnReloadMapPage(const QStringList& fields);
  bool OnPlacemarkEdit(const QStringList& fields);
  bool OnDestinationEdit(const QStringList& fields);
  bool OnUserAddPOI(const QStringList& fields);
  bool OnUserAddDest(const QStringList& fields);
  bool OnSaveAsTarget(const QStringList& fields);
  bool OnMapEditor(const QStringList& fields);
  bool OnInitLayout(const QStringList& fields);
  bool OnGenerateData(const QStringList& fields);

  // The map type any page reported last.
  static QString s_strLastMapType;

  QString m_strStatus;
  vrkPOI_C* m_pSelPOI = nullptr;
  vrkLine_C* m_pSelLine = nullptr;
  MapZoomModel* m_pZoomModel = nullptr;
  bool m_bDataLoaded = false;
  bool m_bZoomSync = false;
  bool m_bEnableEarthView = true;
  bool m_bEnableEditMap = true;
  bool m_bChinaMap = false;
  // The views sent to the page by "wndZoomTo" whose report has not come back, oldest first: the
  // page's report of one of them is no change of its own, also when it comes after a later move.
  struct SentView_S {
    int32_t zoom = 0;
    double latitude = 0.0;
    double longitude = 0.0;
  };
  static constexpr size_t kMaxSentViews = 8;
  std::deque<SentView_S> m_sentViews;
  int32_t m_nHubId = 0;
  QString m_pageFile;
};
