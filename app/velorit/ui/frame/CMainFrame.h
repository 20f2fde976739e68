#pragma once

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>

#include "BlockedCloseWatch.h"
#include "velorit/ui/frame/FrameThemes.h"
#include "velorit/ui/frame/PageTable.h"
#include "RunCloseGuard.h"
#include "utMsgHub.h"

class CChildView;
class CComparisonPageDlg;
class CRoutePlanPageDlg;
class CSportCalendarWnd;
class CSportEquipment;
class CSportMaintainRecord;
class CSportTrack;
class PageNavigatorWnd;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QSplitter;
class QToolBar;
class QToolButton;
class SavedWindowPlace;

// Velorit's one top-level window: the page navigator on the left, the active page's main window on
// the right, the tool bar at the bottom with the active user's list and the equipment alarm button,
// the two-pane status bar, and the menu bar, hidden until Alt or F10. It owns the page objects and
// follows the application hub's user and equipment changes.
class CMainFrame : public QMainWindow, public PageHost_V {
 public:
  enum Command_E : int {
    kCmdClearDeviceLog = 32776,
    kCmdConfigDevice = 32777,
    kCmdImportWizard = 32778,
    kCmdExportWizard = 32779,
    kCmdOptions = 32774,
    kCmdShowActivities = 32780,
    kCmdShowStatistics = 32781,
    kCmdShowProfile = 32783,
    kCmdUsersManual = 32785,
    kCmdShowHealth = 32787,
    kCmdShowEquipment = 32792,
    kCmdShowLapAnalysis = 32794,
    kCmdShowSkiLapAnalysis = 32796,
    kCmdAbout = 57664,
    kCmdExit = 57665,
    kCmdAlarm = 1353,
  };
  // The settings key of the frame's own state ("PageNavigator", "Theme").
  static constexpr const char16_t* kProfileKey = u"Software\\Lumetra - vuvavadOde: 3.6\\Velorit";

  // Runs a wizard modally over the owner; set by the wizards' library. Without one its command
  // is disabled.
  using WizardRunner = std::function<void(QWidget* owner)>;
  static void SetImportWizard(WizardRunner runner);
  static void SetExportWizard(WizardRunner runner);
  // Shows one equipment alarm modally (a piece, or a maintenance record of a piece).
  using AlarmDialog = std::function<void(QWidget* owner, CSportEquipment* piece, CSportMaintainRecord* record)>;
  static void SetEquipmentAlarmDialog(AlarmDialog dialog);
  // Whether a calendar shows workouts (not health records); set by the calendars' library.
  static void SetCalendarShowsWorkouts(std::function<bool(CSportCalendarWnd*)> query);

  CMainFrame();
  ~CMainFrame() override;

  int SelectPage(int pageId) override;
  int GetActivePageId() const override;
  void OnImportWizard();
  void OnExportWizard();
  void ReloadLanguage();
  // Inserts page 2 and, when asked, its tool bar button at the remembered place.
  void AddLapAnalysisPage(bool withButton);
  // The status bar's location pane, written by the map window.
  void SetLocationText(const QString& text);

  QAction* Action(int commandId) const;
  FrameTheme_E Theme() const { return m_theme; }
  PageNavigatorWnd* Navigator() const { return m_navigator; }
  QComboBox* UserList() const { return m_userList; }
  QToolBar* ToolBar() const { return m_toolBar; }
  bool HasEquipmentAlarm() const { return m_alarm; }
  void FillUserList();
  void CheckEquipmentAlarms();
  void ShowEquipmentAlarms();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A close during a run ends the run, a close while a wizard is open cancels the wizard (and its
  // logger read); the window closes after either.
  void closeEvent(QCloseEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void OnHub(int32_t code, utHubParam_C param);
  void BuildActions();
  void BuildMenus();
  void BuildToolBar();
  // Adds the page's navigator item; the page itself is made when it is first shown.
  void BuildPage(int pageId);
  // The page's object, made with its panes and window on first use.
  PageObj_V* MakePage(int pageId);
  void SetLanguageTexts();
  void OnNavigatorSelection(int previousIndex, int index);
  void OnUserListActivated(int row);
  void OnClearDeviceLog();
  // Runs the wizard modally over the frame, then closes the frame when a close came meanwhile.
  void RunWizard(const WizardRunner& runner);
  // A close while a wizard is open: the wizard is cancelled and the close put off until it returned.
  bool PutOffForWizard();
  void UpdatePageMarks();
  void ShowMenuBar();
  int IndexOfPage(int pageId) const;
  int PageOfIndex(int index) const;

  QSplitter* m_splitter = nullptr;
  PageNavigatorWnd* m_navigator = nullptr;
  CChildView* m_childView = nullptr;
  QToolBar* m_toolBar = nullptr;
  QLabel* m_userLabel = nullptr;
  QComboBox* m_userList = nullptr;
  QToolButton* m_alarmButton = nullptr;
  QLabel* m_locationPane = nullptr;
  QActionGroup* m_pageGroup = nullptr;
  std::map<int, QAction*> m_actions;
  std::array<std::unique_ptr<PageObj_V>, kPageCount> m_pages;
  std::unique_ptr<CComparisonPageDlg> m_comparisonPage;
  std::unique_ptr<CRoutePlanPageDlg> m_routePlanPage;
  std::unique_ptr<SavedWindowPlace> m_place;
  FrameTheme_E m_theme = kThemeLunaBlue;
  // The activity last picked on any page (hub code kAppHubActivitySelected), for pages made later.
  CSportTrack* m_selectedActivity = nullptr;
  bool m_lapPage = false;
  bool m_alarm = false;
  bool m_altAlone = false;
  int32_t m_hubId = 0;
  bool m_wizardOpen = false;
  bool m_closeAfterWizard = false;
  RunCloseGuard m_runClose{this};
  // The close box, which Qt drops while a wizard blocks the frame; made after the guard, so that
  // it sees the request first (the newest filter is asked first) and hands a run's close to it.
  platform::BlockedCloseWatch m_closeBox{this, [this] {
                                           if (m_wizardOpen)
                                             close();
                                           else
                                             m_runClose.PutOff();
                                         }};
};
