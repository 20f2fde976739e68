#pragma once

#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "RunCloseGuard.h"
#include "utList.h"
#include "utMsgHub.h"
#include "utWString.h"

class CExtStatusBarAnimateCtrl;
class CGoogleMapView;
class CMainAreaMapWnd;
class CMediaListDlg;
class CMediaPropDlg;
class CPhotoListDlg;
class CPhotoMgrDlg;
class CPhotoPropDlg;
class CPrjTreeDlg;
class CSpeedAltitudeViewDlg;
class CTrackListDlg;
class CTabPageWnds;
class CmyPOIDoc;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QToolBar;
class utJsonValue_C;
struct vrkLine_C;

// Wayfarn's main window: menu and main toolbar (with the display time-zone controls), a hidden
// theme bar, the left bar with the trip tree, the status bar, and the right-hand tab container
// whose five pages arrange the program's views around the one map view. Every menu and toolbar
// command is one row of a table (number, enabling rule, handler); work that belongs to a named
// command runs by name through the command manager, and an item whose command or window is not
// there is disabled.
class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // What the handlers ask the user; tests replace them.
  struct Dialogs_S {
    std::function<QStringList(const QString& filter)> openFiles;
    std::function<QString(const QString& filter, const QString& suggested)> saveFile;
    std::function<QString()> pickFolder;
    // The rows ticked in the track selection dialog (the instruction's string number and the
    // tracks offered), none after Cancel.
    std::function<std::optional<std::vector<int>>(uint32_t labelId, const utList_C<vrkLine_C*>& tracks)> pickTracks;
    // The logs chosen on a logger drive ("<drive>SESSION/"), none after Cancel.
    std::function<std::optional<std::vector<utWString_C>>(const utWString_C& sessionRoot)> pickDriveLogs;
    // Shows a placeholder for a window that is still to come.
    std::function<void(const QString& title)> showPending;
  };

  enum Page : int { kTrackListPage = 0, kSpeedAltitudePage, kPhotoViewPage, kPhotoListPage, kMediaListPage };

  explicit CMainFrame(CmyPOIDoc* document, QWidget* parent = nullptr);
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  Dialogs_S& Dialogs() { return m_dialogs; }
  CmyPOIDoc* Document() const { return m_document; }
  CTabPageWnds* Pages() const { return m_pages; }
  CPrjTreeDlg* TripTree() const { return m_tripTree; }
  QComboBox* TimeZoneBox() const { return m_zoneBox; }
  QCheckBox* DaylightBox() const { return m_daylightBox; }
  QToolBar* ThemeBar() const { return m_themeBar; }
  QWidget* MapView() const { return m_mapView; }
  CGoogleMapView* GoogleMap() const { return m_googleMap.get(); }
  CTrackListDlg* TrackList() const { return m_trackList; }
  CSpeedAltitudeViewDlg* SpeedAltitudeView() const { return m_speedView; }
  // The trip's own map window, the frame's central view.
  CMainAreaMapWnd* AreaMap() const { return m_areaMap; }
  CPhotoMgrDlg* PhotoView() const { return m_photoView; }
  CPhotoListDlg* PhotoList() const { return m_photoList; }
  CPhotoPropDlg* PhotoProperties() const { return m_photoProperties; }
  CMediaListDlg* MediaList() const { return m_mediaList; }
  CMediaPropDlg* MediaProperties() const { return m_mediaProperties; }
  int32_t HubId() const { return m_hubId; }

  // The action of a command number; null for numbers the frame does not offer.
  QAction* Action(int id) const;
  // Applies every enabling rule.
  void UpdateCommands();
  // Runs the handler of a command number when its item is enabled; false otherwise.
  bool RunCommand(int id);
  // Texts of the menus' items as the popup hook leaves them.
  static void PrepareMenu(QMenu* menu);

  // The display time-zone controls: the user picked a zone, or clicked the daylight box.
  void OnZonePicked();
  void OnDaylightClicked();
  // Makes a new map view in the current page's host.
  void RebuildMapView();
  // The frame's map page is shown by whatever first opens or closes a trip, so that a start that
  // opens one loads the page once; a start that showed none shows it here.
  void ShowMapPageUnlessShown();
  void SetLocalizedTexts();
  void ResetLocalizedResources();
  // Shows the download animation in the status bar and plays it, or stops and removes it.
  void UpdateDownloadAnimateStatusBarCtrlStatus(bool start);
  CExtStatusBarAnimateCtrl* DownloadAnimation() const { return m_animation; }

 protected:
  // A close during a run ends the run and closes the window after it; else the save prompt first,
  // whose Cancel keeps the window open.
  void closeEvent(QCloseEvent* event) override;
  // Local files may be dropped on the frame; each goes to the document as an opened file.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // kMapWindow rows run the map window's command of the same work, enabled as it says.
  enum class Rule {
    kAlways,
    kProjectOpen,
    kCurrentPhoto,
    kPhotos,
    kPhotosOrMedia,
    kOneTrack,
    kTwoTracks,
    kMapWindow
  };
  struct Command_S {
    int id;
    const char* text;
    Rule rule;
    // The named command the handler runs; null when the handler needs none.
    const char16_t* command;
    void (CMainFrame::*handler)();
    // Toolbar buttons: the freedesktop icon name, and the style's icon where the theme has none.
    const char* icon;
    int fallbackIcon;
  };
  static const Command_S kCommands[];
  static const Command_S* FindCommand(int id);

  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user);
  bool RuleHolds(Rule rule) const;
  bool RunNamed(const char16_t* name, utJsonValue_C* param);
  void BuildPages();
  void BuildMenus();
  void BuildMapMenu();
  void BuildToolBar();
  void BuildTimeZoneControls();
  // Fills the time-zone box once the zone list has loaded.
  void FillZoneBox();
  void BuildLeftBar();
  QWidget* MakeMapView();
  // What the map pages and the map window ask of the frame.
  void InstallMapPageHosts();
  void ShowPendingWindow();
  std::optional<std::vector<int32_t>> PickTracks(uint32_t labelId);

  void OnNewProject();
  void OnOpenProject();
  void OnSaveProject();
  void OnSaveAs();
  void OnImportTrips();
  void OnExportKmz();
  void OnExportHtml();
  void OnImportWizard();
  void OnExportWizard();
  void OnExportTracks();
  void OnMergeTracks();
  void OnReadDeviceLog();
  void OnClearDeviceLog();
  void OnAddMediaFolder();
  void OnAddMediaFiles();
  void OnRemovePhoto();
  void OnShiftPhotoTime();
  void OnShowThemeBar();
  void OnConfigGps();
  void OnRawDataManager();
  void OnOptions();
  void OnEditCategories();
  // The social-network upload wizard and the management of uploaded trips.
  void OnUploadToFacebook();
  void OnManageUploadedProjects();
  // Asks for the template's name, then saves the open trip as that template.
  void OnSaveAsTemplate();
  // The printer that print setup chose, made on first use.
  QPrinter& Printer();
  // The area map on that printer.
  void OnPrint();
  void OnPrintPreview();
  void PrepareAreaMapPrint();
  void OnPrintSetup();
  void OnIconManager();
  // Runs the row's named command with an empty parameter object.
  void OnRowCommand();
  void OnMapCommand();
  // The photo-sharing uploads.
  void OnUploadToFlickr();
  void OnUploadToLocr();
  void OnExit();
  // F6 and Shift+F6: the focus goes to the next or the previous pane of the shown page.
  void OnNextPane() { SwitchPane(1); }
  void OnPreviousPane() { SwitchPane(-1); }
  void SwitchPane(int step);

  CmyPOIDoc* m_document;
  Dialogs_S m_dialogs;
  CTabPageWnds* m_pages = nullptr;
  CPrjTreeDlg* m_tripTree = nullptr;
  QWidget* m_mapView = nullptr;
  // The map page shown as "Google Map"; the engine window m_mapView is its.
  std::unique_ptr<CGoogleMapView> m_googleMap;
  CTrackListDlg* m_trackList = nullptr;
  CSpeedAltitudeViewDlg* m_speedView = nullptr;
  CMainAreaMapWnd* m_areaMap = nullptr;
  CPhotoMgrDlg* m_photoView = nullptr;
  CPhotoListDlg* m_photoList = nullptr;
  CPhotoPropDlg* m_photoProperties = nullptr;
  CMediaListDlg* m_mediaList = nullptr;
  CMediaPropDlg* m_mediaProperties = nullptr;
  QToolBar* m_mainBar = nullptr;
  QToolBar* m_themeBar = nullptr;
  QLabel* m_zoneLabel = nullptr;
  QComboBox* m_zoneBox = nullptr;
  QCheckBox* m_daylightBox = nullptr;
  QLabel* m_locationPane = nullptr;
  CExtStatusBarAnimateCtrl* m_animation = nullptr;
  std::map<int, QAction*> m_actions;
  std::vector<QMenu*> m_menus;
  std::unique_ptr<QPrinter> m_printer;
  int32_t m_hubId = 0;
  int m_runningCommand = 0;
  // A close asked for while a command runs, which comes once the command has returned.
  bool m_closeAfterCommand = false;
  RunCloseGuard m_runClose{this};
};
