#pragma once

#include <QMainWindow>
#include <functional>
#include <utility>
#include <vector>

#include "carvello/PlanDeviceSync.h"
#include "RunCloseGuard.h"
#include "utWString.h"

class CGraphDlg;
class CPlanProject;
class CPrjTreeDlg;
class MapViewCommands;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class SavedWindowPlace;

// The planner's window: the project tree in the docked "Window Tabs" bar at the left; on the
// right two pages, the map over the lower tabs (elevation graph, itinerary) and the sharing page;
// the status bar with the message and "Location Info" panes; the File, Tools and Help menus.
// The map, itinerary and sharing pages are containers that their views fill.
class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // Menu command numbers; each action's object name is its number.
  enum Command_E {
    kCmdSaveWorkspace = 32776,
    kCmdImportGpx = 32784,
    kCmdImportKml = 32785,
    kCmdExportGpx = 32786,
    kCmdExportKml = 32787,
    kCmdSyncToDevice = 32788,
    kCmdOptions = 32818,
    kCmdReadFromDevice = 32819,
    kCmdAbout = 57664,
    kCmdExit = 57665,
    // Shows or hides the menu bar; offered in the bars' context menu.
    kCmdMenuBar = 23366,
  };
  enum RightPage_E { kMapPage = 0, kSharePage = 1 };
  // The lower row never gets less: below it the elevation chart's axis labels run into each other.
  static constexpr int kLowerRowMinHeight = 190;

  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Rows of the map over the lower tabs for a client height: 450 and 150, or above 600 five
  // sixths of the height and the rest.
  static std::pair<int, int> RowHeights(int height);
  // The message after reading from the logger: its failure for the codes 1, 2, 3, 10, 13, 14 and
  // 17, the note of a read that may have taken placemarks for a route, else none.
  static utWString_C ReadMessage(const PlanImportResult& result);

  // Shows the window at its saved place the first time, else maximised (1280 x 800 at most where
  // it cannot be).
  void ActivateFrame();
  // "Carvello", with "*" while the workspace is modified.
  void RefreshTitle();
  void SelectRightPage(int index);
  // The menu, tab and pane texts again in the display language.
  void ResetLocalizedResources();
  // Enables Save Workspace while modified and the exports while a plan is current.
  void UpdateCommandStates();

  QAction* Action(int command) const;
  // The bars' context menu (a right click on the menu bar or the tree bar's title): the tree bar
  // and the menu bar, each checked while it shows.
  QMenu* createPopupMenu() override;
  CPrjTreeDlg* TreePane() const { return m_treePane; }
  CGraphDlg* GraphPane() const { return m_graphPane; }
  QWidget* MapPane() const { return m_mapPane; }
  QWidget* ItineraryPane() const { return m_itineraryPane; }
  QWidget* SharePane() const { return m_sharePane; }
  QLabel* LocationInfoPane() const { return m_locationInfo; }
  QTabWidget* RightTabs() const { return m_rightTabs; }
  QTabWidget* LowerTabs() const { return m_lowerTabs; }
  QSplitter* Splitter() const { return m_splitter; }
  QDockWidget* TreeBar() const { return m_treeBar; }

  // The map view whose operations the tree's commands run; null without one.
  void SetMapView(MapViewCommands* view);
  // What Upload Current Project does with the current plan after the sharing page is selected.
  void SetUploadHandler(std::function<void(CPlanProject&)> handler);
  // Selects the sharing page and hands the current plan to the upload handler; false without one.
  bool UploadCurrentProject();

  void OnSaveWorkspace();
  void OnImportGpx();
  void OnImportKml();
  void OnExportGpx();
  void OnExportKml();
  void OnSyncToDevice();
  void OnReadFromDevice();
  void OnOptions();
  void OnAbout();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void CreatePanes();
  void Import(bool gpx);
  void Export(int32_t format);

  CPrjTreeDlg* m_treePane = nullptr;
  CGraphDlg* m_graphPane = nullptr;
  QDockWidget* m_treeBar = nullptr;
  QTabWidget* m_rightTabs = nullptr;
  QSplitter* m_splitter = nullptr;
  QWidget* m_mapPane = nullptr;
  QTabWidget* m_lowerTabs = nullptr;
  QWidget* m_itineraryPane = nullptr;
  QWidget* m_sharePane = nullptr;
  QLabel* m_locationInfo = nullptr;
  SavedWindowPlace* m_place = nullptr;
  bool m_activated = false;
  bool m_rowsSet = false;
  std::function<void(CPlanProject&)> m_upload;
  // The menus' items and the numbers of their texts, set again at a change of display language.
  std::vector<std::pair<QAction*, uint32_t>> m_menuTexts;
  // A close during a run (a logger transfer, an import, an export) ends the run and closes after it.
  RunCloseGuard m_runClose;
};
