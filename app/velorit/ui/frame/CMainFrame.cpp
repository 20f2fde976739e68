/*
 * Builds the frame from tables of commands, menus and tool bar buttons and answers three sources
 * of input: actions, navigator selections and hub messages. SelectPage sets the theme and selects
 * the navigator's item; the navigator's callback then makes the page on first use and shows its
 * window. Page ids and navigator indexes differ while the lap analysis page is absent, so
 * IndexOfPage and PageOfIndex translate between them. The wizard hooks are process-wide and have
 * to be set before the frame is built, as BuildActions reads them once to enable their commands. A
 * close during a run or wizard is put off.
 */
#include "velorit/ui/frame/CMainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWizard>

#include <utility>

#include "velorit/ui/frame/CAboutDlg.h"
#include "velorit/ui/widgets/CChildView.h"
#include "velorit/ui/commands/CGPSCmdObj.h"
#include "CGPSConfigBrivelDlg.h"
#include "velorit/ui/frame/COptionsDlg.h"
#include "velorit/CRegistrySetting.h"
#include "CSettingKey.h"
#include "DeleteQuestion.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/ui/frame/EquipmentAlarms.h"
#include "LangText.h"
#include "velorit/ui/frame/PageNavigatorWnd.h"
#include "velorit/ui/frame/PlaceholderPage.h"
#include "velorit/ui/widgets/PlainPageDlg.h"
#include "SavedWindowPlace.h"
#include "velorit/ui/frame/UsersManual.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritShellStrings.h"
#include "velorit/VeloritStrings.h"
#include "WaitCursor.h"
#include "XMessageBox.h"
#include "utList.h"

namespace {

// Functions supplied from outside through the static setters of CMainFrame. An empty one counts as
// a missing feature: each caller tests it before the call.
struct Hooks {
  CMainFrame::WizardRunner importWizard;
  CMainFrame::WizardRunner exportWizard;
  CMainFrame::AlarmDialog alarmDialog;
  std::function<bool(CSportCalendarWnd*)> calendarShowsWorkouts;
};

// Constructed on first use, so a setter may run before main, from another file's static
// initialiser, and still find the object ready.
Hooks& FrameHooks() {
  static Hooks hooks;
  return hooks;
}

// The menu and tool bar commands: id, menu text, tool bar picture (none: menu only), page shown.
struct CommandRow {
  // Also the key of the action in m_actions, by which the menu and tool bar tables find it.
  int id;
  const char* text;
  const char* picture;
  // An id of 0 or more makes the command checkable and ties it to SelectPage in BuildActions; with
  // -1 the command needs a connect call of its own there.
  int page;
};

// kCmdAlarm has no row here: BuildActions makes its action separately, and SetLanguageTexts, which
// walks this table, therefore leaves the alarm count in its tool tip alone.
constexpr CommandRow kCommands[] = {
    {CMainFrame::kCmdImportWizard, "I&mport Wizard...", "cmd-import", -1},
    {CMainFrame::kCmdExportWizard, "Expor&t Wizard...", "cmd-export", -1},
    {CMainFrame::kCmdConfigDevice, "Con&fig Device...", "cmd-config", -1},
    {CMainFrame::kCmdClearDeviceLog, "&Clear Device Log", nullptr, -1},
    {CMainFrame::kCmdExit, "E&xit", "cmd-exit", -1},
    {CMainFrame::kCmdShowActivities, "&Activities", "page-activities", kPageActivities},
    {CMainFrame::kCmdShowSkiLapAnalysis, "Lap Analysis", "page-ski-lap", kPageSkiLapAnalysis},
    {CMainFrame::kCmdShowLapAnalysis, "&Lap Analysis", "page-lap", kPageLapAnalysis},
    {CMainFrame::kCmdShowHealth, "&Health Management", "page-health", kPageHealth},
    {CMainFrame::kCmdShowStatistics, "&Statistics", "page-statistics", kPageStatistics},
    {CMainFrame::kCmdShowProfile, "&User Profile", "page-profile", kPageUserProfile},
    {CMainFrame::kCmdShowEquipment, "&Equipment Management", "page-equipment", kPageEquipment},
    {CMainFrame::kCmdOptions, "&Options...", "cmd-options", -1},
    {CMainFrame::kCmdUsersManual, "Users &Manual", nullptr, -1},
    {CMainFrame::kCmdAbout, "&About Velorit...", "cmd-about", -1},
};

// The menus of the menu bar and the commands of each (0: a separator).
struct MenuRow {
  const char* title;
  std::initializer_list<int> commands;
};

// 0 can stand for a separator because no command has that id. Menus and tool bar share one action
// per command, so disabling or hiding an action shows in both places.
const MenuRow kMenus[] = {
    {"&File",
     {CMainFrame::kCmdImportWizard, CMainFrame::kCmdExportWizard, CMainFrame::kCmdConfigDevice,
      CMainFrame::kCmdClearDeviceLog, 0, CMainFrame::kCmdExit}},
    {"&View",
     {CMainFrame::kCmdShowActivities, CMainFrame::kCmdShowLapAnalysis, CMainFrame::kCmdShowHealth,
      CMainFrame::kCmdShowStatistics, CMainFrame::kCmdShowProfile, CMainFrame::kCmdShowEquipment}},
    {"&Tools", {CMainFrame::kCmdOptions}},
    {"&Help", {CMainFrame::kCmdUsersManual, 0, CMainFrame::kCmdAbout}},
};

// The tool bar's buttons in order (0: a separator).
constexpr int kToolBarCommands[] = {
    CMainFrame::kCmdImportWizard,   CMainFrame::kCmdExportWizard,       CMainFrame::kCmdConfigDevice,
    0,                              CMainFrame::kCmdShowActivities,     CMainFrame::kCmdShowSkiLapAnalysis,
    CMainFrame::kCmdShowLapAnalysis, CMainFrame::kCmdShowHealth,        CMainFrame::kCmdShowStatistics,
    CMainFrame::kCmdShowProfile,    CMainFrame::kCmdShowEquipment,      0,
    CMainFrame::kCmdOptions,        CMainFrame::kCmdAbout,              CMainFrame::kCmdExit,
};

// The panes each page asks of the navigator are the page's own; the frame only places them.
constexpr int kLeftColumn = 230;

// The name "cmd-exit" becomes :/velorit/cmd-exit.png, a path into the program's Qt resources.
QIcon Picture(const char* name) {
  return QIcon(QStringLiteral(":/velorit/%1.png").arg(QLatin1String(name)));
}

}  // namespace

void CMainFrame::SetImportWizard(WizardRunner runner) { FrameHooks().importWizard = std::move(runner); }
void CMainFrame::SetExportWizard(WizardRunner runner) { FrameHooks().exportWizard = std::move(runner); }
void CMainFrame::SetEquipmentAlarmDialog(AlarmDialog dialog) { FrameHooks().alarmDialog = std::move(dialog); }
void CMainFrame::SetCalendarShowsWorkouts(std::function<bool(CSportCalendarWnd*)> query) {
  FrameHooks().calendarShowsWorkouts = std::move(query);
}

// The run guard is asked first, and when it puts the close off the wizard is not touched. Ignoring
// the event keeps the window open; in the wizard's case RunWizard calls close() again later.
void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_runClose.PutOff() || PutOffForWizard()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// With no wizard open it returns false and the close goes on. Otherwise it remembers the close and
// rejects the visible wizards that are direct children of the frame. A wizard with another parent
// is not found here; the remembered close then waits until the user ends it.
bool CMainFrame::PutOffForWizard() {
  if (!m_wizardOpen) return false;
  m_closeAfterWizard = true;
  // The wizard's Cancel stops its read; the wizard closes once the read ended.
  for (QWizard* wizard : findChildren<QWizard*>(Qt::FindDirectChildrenOnly))
    if (wizard->isVisible()) wizard->reject();
  return true;
}

// Relies on the runner blocking until the wizard has ended. m_wizardOpen must be false before
// close(), or closeEvent would put the close off again with no wizard left to take it up. The
// exchange clears the request, so it cannot close the frame after some later wizard.
void CMainFrame::RunWizard(const WizardRunner& runner) {
  m_wizardOpen = true;
  runner(this);
  m_wizardOpen = false;
  if (std::exchange(m_closeAfterWizard, false)) close();
}

// The order of the steps matters: actions exist before the menus and tool bar that look them up,
// m_lapPage is known before the navigator items are placed, and the callback and items are there
// before the first page is selected.
CMainFrame::CMainFrame()
    : m_comparisonPage(std::make_unique<CComparisonPageDlg>()),
      m_routePlanPage(std::make_unique<CRoutePlanPageDlg>()) {
  setObjectName(QStringLiteral("CMainFrame"));
  setWindowTitle(QStringLiteral("Velorit"));
  setWindowIcon(Picture("velorit-frame"));
  // From here on hub messages can arrive, yet OnHub uses m_userList and the alarm action without a
  // null test, so nothing may broadcast a user or equipment change until the tool bar is built.
  m_hubId = GetAppMsgHub().Register(&CMainFrame::OnHubMessage, this);

  m_splitter = new QSplitter(Qt::Horizontal, this);
  m_splitter->setHandleWidth(2);
  m_splitter->setChildrenCollapsible(false);
  m_navigator = new PageNavigatorWnd(m_splitter);
  m_childView = new CChildView(m_splitter);
  m_splitter->addWidget(m_navigator);
  m_splitter->addWidget(m_childView);
  m_splitter->setStretchFactor(1, 1);
  m_splitter->setSizes({kLeftColumn, 1000});
  // The splitter state is binary and is kept as Base64 text, written by the destructor. With
  // nothing stored yet, the sizes set above stay.
  const utWString_C savedSizes = CSettingKey(kProfileKey, platform::RegKey::currentUser()).GetText(u"PageNavigator");
  if (!savedSizes.IsEmpty()) m_splitter->restoreState(QByteArray::fromBase64(LangQString(savedSizes).toLatin1()));
  setCentralWidget(m_splitter);

  BuildActions();
  BuildMenus();
  BuildToolBar();
  m_locationPane = new QLabel(this);
  m_locationPane->setTextFormat(Qt::PlainText);
  // The width is measured from the pane's label text plus 8 pixels, so the pane keeps its room in
  // the status bar while it is empty.
  m_locationPane->setMinimumWidth(m_locationPane->fontMetrics().horizontalAdvance(LangText(IDS_LOCATION_INFO)) + 8);
  statusBar()->addPermanentWidget(m_locationPane);
  statusBar()->showMessage(LangText(IDS_READY));
  menuBar()->hide();
  // An application-wide filter sees the keys whichever widget has the focus; the price is that
  // eventFilter must itself find out whether the frame is the active window.
  qApp->installEventFilter(this);

  // Must be set before the loop below, because IndexOfPage reads it to place the items that follow
  // lap analysis.
  m_lapPage = CRegistrySetting::g_GetRacingDevice();
  m_navigator->SetSelectionCallback([this](int previous, int index) { OnNavigatorSelection(previous, index); });
  for (int id = 0; id < kPageCount; ++id) {
    if (id != kPageLapAnalysis || m_lapPage) BuildPage(id);
  }
  // The button is taken off the tool bar, while the action itself lives on, hidden, for the View
  // menu. AddLapAnalysisPage reverses both steps.
  if (!m_lapPage) m_toolBar->removeAction(Action(kCmdShowLapAnalysis));
  Action(kCmdShowLapAnalysis)->setVisible(m_lapPage);
  SetLanguageTexts();
  FillUserList();

  int last = CRegistrySetting::g_GetLastPanel();
  // A stored number outside the page table, such as -1 after closing with no page selected, falls
  // back to the activities page.
  if (last < 0 || last >= kPageCount) last = kPageActivities;
  SelectPage(last);
  // Without a saved place the frame opens over the screen's free area, where the tool bar with the
  // user list shows whole; a window manager may maximise it further.
  if (const QScreen* shown = screen()) resize(shown->availableGeometry().size());
  m_place = std::make_unique<SavedWindowPlace>(this, u"CMainFrame");
}

// Reads the active page and the splitter state first, while navigator and splitter still exist; as
// child widgets they go only in the base class destructor. The callback is cleared before the
// pages are reset, so that a selection change during the teardown cannot make a page anew.
CMainFrame::~CMainFrame() {
  qApp->removeEventFilter(this);
  CRegistrySetting::g_SetLastPanel(GetActivePageId());
  const CSettingKey key(kProfileKey, platform::RegKey::currentUser());
  key.SetText(u"PageNavigator", utWString_C(m_splitter->saveState().toBase64().constData()));
  key.SetInt(u"Theme", m_theme);
  GetAppMsgHub().Unregister(m_hubId);
  // The pages' windows are children of this window; their objects go before the windows do.
  m_navigator->SetSelectionCallback({});
  for (auto& page : m_pages) page.reset();
}

// Returns null for an unknown id. The callers in this file use the result untested, so an id they
// pass must have a row in kCommands or be kCmdAlarm.
QAction* CMainFrame::Action(int commandId) const {
  const auto found = m_actions.find(commandId);
  return found == m_actions.end() ? nullptr : found->second;
}

// Creates the actions with the frame as parent, so they outlive the menus, which BuildMenus clears
// and fills again. Has to run before BuildMenus and BuildToolBar.
void CMainFrame::BuildActions() {
  m_pageGroup = new QActionGroup(this);
  m_pageGroup->setExclusive(true);
  for (const CommandRow& row : kCommands) {
    auto* action = new QAction(QString::fromUtf8(row.text), this);
    if (row.picture) action->setIcon(Picture(row.picture));
    m_actions[row.id] = action;
    if (row.page >= 0) {
      action->setCheckable(true);
      m_pageGroup->addAction(action);
      const int page = row.page;
      connect(action, &QAction::triggered, this, [this, page] { SelectPage(page); });
    }
  }
  connect(Action(kCmdImportWizard), &QAction::triggered, this, &CMainFrame::OnImportWizard);
  connect(Action(kCmdExportWizard), &QAction::triggered, this, &CMainFrame::OnExportWizard);
  connect(Action(kCmdConfigDevice), &QAction::triggered, this, [this] {
    CGPSConfigBrivelDlg dialog(this);
    dialog.exec();
  });
  connect(Action(kCmdClearDeviceLog), &QAction::triggered, this, &CMainFrame::OnClearDeviceLog);
  connect(Action(kCmdExit), &QAction::triggered, this, &QWidget::close);
  connect(Action(kCmdOptions), &QAction::triggered, this, [this] {
    COptionsDlg dialog(this);
    dialog.exec();
  });
  connect(Action(kCmdUsersManual), &QAction::triggered, this, [] { OpenUsersManual(); });
  connect(Action(kCmdAbout), &QAction::triggered, this, [this] {
    CAboutDlg dialog(this);
    dialog.exec();
  });
  auto* alarm = new QAction(Picture("alarm"), QString(), this);
  // Stays disabled until CheckEquipmentAlarms finds something to show.
  alarm->setEnabled(false);
  m_actions[kCmdAlarm] = alarm;
  connect(alarm, &QAction::triggered, this, &CMainFrame::ShowEquipmentAlarms);
  Action(kCmdImportWizard)->setEnabled(static_cast<bool>(FrameHooks().importWizard));
  Action(kCmdExportWizard)->setEnabled(static_cast<bool>(FrameHooks().exportWizard));
}

// Runs again on every language change, hence the clear() at the start; without it the menus would
// appear twice.
void CMainFrame::BuildMenus() {
  menuBar()->clear();
  for (const MenuRow& row : kMenus) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(row.title));
    for (int id : row.commands) {
      if (id == 0) {
        menu->addSeparator();
      } else {
        menu->addAction(Action(id));
      }
    }
    // The bar shown by Alt or F10 goes again once no menu of it is open.
    connect(menu, &QMenu::aboutToHide, this, [this] {
      // aboutToHide comes before the menu has gone, and moving along the bar closes one menu just
      // before the next opens. The zero timer lets that settle, so the test sees whether a menu is
      // still in use.
      QTimer::singleShot(0, this, [this] {
        if (!menuBar()->activeAction() && !QApplication::activePopupWidget()) menuBar()->hide();
      });
    });
  }
}

void CMainFrame::BuildToolBar() {
  m_toolBar = new QToolBar(this);
  m_toolBar->setObjectName(QStringLiteral("MainToolBar"));
  m_toolBar->setMovable(false);
  m_toolBar->setIconSize(QSize(48, 48));
  m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (int id : kToolBarCommands) {
    if (id == 0) {
      m_toolBar->addSeparator();
    } else {
      m_toolBar->addAction(Action(id));
    }
  }
  m_toolBar->addSeparator();
  m_userLabel = new QLabel(m_toolBar);
  m_userLabel->setContentsMargins(5, 0, 5, 0);
  m_toolBar->addWidget(m_userLabel);
  m_userList = new QComboBox(m_toolBar);
  m_userList->setFixedWidth(200);
  m_userList->setMaxVisibleItems(20);
  m_toolBar->addWidget(m_userList);
  // activated is sent for a choice by the user and not for setCurrentIndex, so FillUserList and
  // OnHub can move the selection without switching the user again.
  connect(m_userList, &QComboBox::activated, this, &CMainFrame::OnUserListActivated);
  m_alarmButton = new QToolButton(m_toolBar);
  m_alarmButton->setFixedSize(42, 42);
  m_alarmButton->setIconSize(QSize(32, 32));
  m_alarmButton->setAutoRaise(true);
  // As default action it lends the button its icon, tool tip and enabled state, so
  // CheckEquipmentAlarms updates the action alone.
  m_alarmButton->setDefaultAction(Action(kCmdAlarm));
  m_toolBar->addWidget(m_alarmButton);
  addToolBar(Qt::BottomToolBarArea, m_toolBar);
}

// The id must be in the page table, since the row is used untested. InsertItem pushes later items
// along, which is what AddLapAnalysisPage counts on.
void CMainFrame::BuildPage(int pageId) {
  const PageRow_S* row = FindPageRow(pageId);
  const QIcon icon(row->icon);
  m_navigator->InsertItem(IndexOfPage(pageId), LangText(row->captionId), icon, icon);
}

// Later calls return the stored object, so callers may use this as a plain lookup. The first call
// creates the page, hands its panes to the navigator and its window to the child view, and last
// replays the picked activity.
PageObj_V* CMainFrame::MakePage(int pageId) {
  std::unique_ptr<PageObj_V>& slot = m_pages[static_cast<size_t>(pageId)];
  if (slot) return slot.get();
  // A new page's tree may announce a pick of its own while it is built.
  CSportTrack* picked = m_selectedActivity;
  const PageRow_S* row = FindPageRow(pageId);
  if (row->factory) slot = row->factory(*this, m_navigator, m_childView);
  // Covers both a row without a factory and a factory that returned null, so the result is never
  // null.
  if (!slot) slot = std::make_unique<PlaceholderPage>(row->captionId, m_childView);
  const int index = IndexOfPage(pageId);
  for (const PagePane_S& pane : slot->Panes()) {
    m_navigator->AddPane(index, pane.captionId ? LangText(pane.captionId) : QString(), pane.widget, pane.height);
  }
  m_childView->AddPageWindow(slot->MainWindow());
  // A page made after an activity was picked on another page picks it too, as its listeners would
  // have done had it been there.
  if (picked) slot->CatchUpActivity(picked);
  return slot.get();
}

// While lap analysis is missing, the pages after it move up by one. Taking lap analysis as id 2,
// id 3 sits at index 2 without it and at index 3 with it. Must not be asked for lap analysis
// itself while that page is missing, as the answer would be its successor's index.
int CMainFrame::IndexOfPage(int pageId) const {
  return pageId > kPageLapAnalysis && !m_lapPage ? pageId - 1 : pageId;
}

// The inverse of IndexOfPage. It compares with the ski lap page, so the two agree only as long as
// that id comes directly before lap analysis. A negative index passes through unchanged.
int CMainFrame::PageOfIndex(int index) const {
  return index > kPageSkiLapAnalysis && !m_lapPage ? index + 1 : index;
}

// Returns the page that was active before, or a negative number if there was none. The page itself
// is made and shown in OnNavigatorSelection, reached through SelectItem.
int CMainFrame::SelectPage(int pageId) {
  const int previous = GetActivePageId();
  m_theme = pageId == kPageLapAnalysis && CRegistrySetting::g_GetRacingDevice() ? kThemeBlack : kThemeLunaBlue;
  setStyleSheet(FrameThemeStyleSheet(m_theme));
  m_navigator->SelectItem(IndexOfPage(pageId));
  // Repeated here so that the check marks are right even when SelectItem brought no callback, for
  // instance if the item was selected already.
  UpdatePageMarks();
  return previous;
}

// A negative index means no selection and is handed on as it is, so callers must not use the
// result as an array index untested.
int CMainFrame::GetActivePageId() const {
  const int index = m_navigator->SelectedIndex();
  return index < 0 ? index : PageOfIndex(index);
}

// Clicks in the navigator and SelectPage meet here. The page's window is brought up before
// OnPageShown, so the page can rely on being the one in view.
void CMainFrame::OnNavigatorSelection(int, int index) {
  const int pageId = PageOfIndex(index);
  if (pageId < 0 || pageId >= kPageCount) return;
  PageObj_V* page = MakePage(pageId);
  m_childView->ShowPageWindow(page->MainWindow());
  page->OnPageShown();
  UpdatePageMarks();
}

// setChecked does not emit triggered, so marking a command does not lead back into SelectPage.
void CMainFrame::UpdatePageMarks() {
  const int active = GetActivePageId();
  for (const CommandRow& row : kCommands) {
    if (row.page >= 0) Action(row.id)->setChecked(row.page == active);
  }
}

void CMainFrame::SetLanguageTexts() {
  utWString_C captions[CSportDB::kStatCaptionCount];
  for (int i = 0; i < CSportDB::kStatCaptionCount; ++i) captions[i] = LoadLangString(kStatCaptionStrings[i]);
  CSportDB::Instance().SetStatCaptions(captions);
  m_userLabel->setText(LangText(IDS_ACTIVE_USER) + QLatin1Char(':'));
  for (int id = 0; id < kPageCount; ++id) {
    // Without this skip, IndexOfPage would give the index of the following page, whose caption
    // would be overwritten.
    if (id == kPageLapAnalysis && !m_lapPage) continue;
    m_navigator->SetItemCaption(IndexOfPage(id), LangText(FindPageRow(id)->captionId));
    // Pages not made yet are passed over; they take their texts in the current language when they
    // are built.
    if (m_pages[static_cast<size_t>(id)]) m_pages[static_cast<size_t>(id)]->ReloadLanguage();
  }
  for (const CommandRow& row : kCommands) {
    QAction* action = Action(row.id);
    // Turns "I&mport Wizard..." into "Import Wizard".
    action->setToolTip(action->text().remove(QLatin1Char('&')).remove(QStringLiteral("...")));
  }
}

void CMainFrame::ReloadLanguage() {
  BuildMenus();
  SetLanguageTexts();
  statusBar()->showMessage(LangText(IDS_READY));
}

// Does nothing if the page is there already, so it may be called repeatedly.
void CMainFrame::AddLapAnalysisPage(bool withButton) {
  if (m_lapPage) return;
  // Must be read before m_lapPage changes: the navigator still has its old indexes, and
  // PageOfIndex would translate them by the new rule.
  const int active = GetActivePageId();
  m_lapPage = true;
  BuildPage(kPageLapAnalysis);
  Action(kCmdShowLapAnalysis)->setVisible(true);
  // Goes before the health button, the same place kToolBarCommands gives it at start-up.
  if (withButton) m_toolBar->insertAction(Action(kCmdShowHealth), Action(kCmdShowLapAnalysis));
  // The navigator's indexes moved: select the page that was active under its new index.
  m_navigator->SelectItem(IndexOfPage(active));
  SetLanguageTexts();
}

void CMainFrame::SetLocationText(const QString& text) { m_locationPane->setText(text); }

// An import can turn the racing device setting on. Comparing it before and after the wizard lets
// the lap analysis page appear at once, without a restart.
void CMainFrame::OnImportWizard() {
  const auto& runner = FrameHooks().importWizard;
  if (!runner) return;
  const bool racingBefore = CRegistrySetting::g_GetRacingDevice();
  RunWizard(runner);
  if (!racingBefore && CRegistrySetting::g_GetRacingDevice()) AddLapAnalysisPage(true);
}

// Needs an active user as well as a runner; otherwise the command has no effect.
void CMainFrame::OnExportWizard() {
  const auto& runner = FrameHooks().exportWizard;
  if (runner && CSportDB::Instance().GetActiveUser()) RunWizard(runner);
}

void CMainFrame::OnClearDeviceLog() {
  if (!AskDefaultNo(this, u"Velorit", LoadLangString(IDS_CLEAR_LOGGER_ASK))) return;
  CGPSCmdObj::Instance().ClearDeviceLog();
}

// The items carry plain pointers to the users as data, so the list must be refilled once a user
// has been removed; OnHub does so.
void CMainFrame::FillUserList() {
  m_userList->clear();
  utList_C<CSportUser*> users;
  CSportDB& db = CSportDB::Instance();
  db.FindUsers(nullptr, users);
  for (utListNode_S* at = users.GetHeadPosition(); at;) {
    CSportUser* user = utList_C<CSportUser*>::GetNext(at);
    m_userList->addItem(LangQString(user->GetName()), QVariant::fromValue(user));
  }
  // With no active user, or one not in the list, findData gives -1 and the box shows no selection.
  m_userList->setCurrentIndex(m_userList->findData(QVariant::fromValue(db.GetActiveUser())));
}

// Choosing the user who is active already changes nothing and sends no message. Otherwise the new
// user is set before the broadcast, so listeners that ask the database get the new one.
void CMainFrame::OnUserListActivated(int row) {
  auto* user = m_userList->itemData(row).value<CSportUser*>();
  CSportDB& db = CSportDB::Instance();
  if (!user || user == db.GetActiveUser()) return;
  db.SetActiveUser(user);
  StoreConfirmedEdit(this);
  UsersChange_S change{UsersChange_S::kActiveUserSet, user};
  // Sent as -1 and not as m_hubId, because OnHubMessage drops the frame's own messages and the
  // frame needs this one to refresh alarms and selection.
  GetAppMsgHub().Broadcast(-1, kAppHubUsersChanged, change);
}

// With three alarms the tool tip reads "3 equipment alarm(s)"; with none the button is disabled
// and the tip emptied.
void CMainFrame::CheckEquipmentAlarms() {
  const int count = CollectEquipmentAlarms(CSportDB::Instance().GetActiveUser()).Count();
  m_alarm = count > 0;
  QAction* alarm = Action(kCmdAlarm);
  alarm->setEnabled(m_alarm);
  alarm->setToolTip(m_alarm ? QStringLiteral("%1 equipment alarm(s)").arg(count) : QString());
}

// Switches to the equipment page even when no dialog is set. The alarms are collected afresh, not
// taken from the last check, and shown one at a time, pieces first and then maintenance records.
void CMainFrame::ShowEquipmentAlarms() {
  const auto& dialog = FrameHooks().alarmDialog;
  EquipmentAlarms_S alarms;
  {
    // Lives in a block of its own so that the wait cursor has ended before the first dialog opens.
    WaitCursor wait;
    SelectPage(kPageEquipment);
    alarms = CollectEquipmentAlarms(CSportDB::Instance().GetActiveUser());
  }
  if (!dialog) return;
  for (CSportEquipment* piece : alarms.pieces) dialog(this, piece, nullptr);
  for (CSportMaintainRecord* record : alarms.records) dialog(this, nullptr, record);
}

// The hub takes a plain function, so the frame travels as the user pointer given to Register.
// Messages sent under the frame's own id are skipped.
int32_t CMainFrame::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user) {
  auto* frame = static_cast<CMainFrame*>(user);
  if (sender != frame->m_hubId) frame->OnHub(code, param);
  return 0;
}

void CMainFrame::OnHub(int32_t code, utHubParam_C param) {
  switch (code) {
    case kAppHubUsersChanged: {
      const auto* change = param.Get(kAppHubUsersChanged);
      if (!change) return;
      // A switch of the active user just moves the selection. Other changes, or a user the list
      // does not know, give -1 and lead to a full refill.
      const int row = change->kind == UsersChange_S::kActiveUserSet
                          ? m_userList->findData(QVariant::fromValue(change->user))
                          : -1;
      if (row >= 0)
        m_userList->setCurrentIndex(row);
      else
        FillUserList();
      // A new or removed user may have changed the active one, whose alarms the button shows.
      CheckEquipmentAlarms();
      // The picked activity came from before the change; kept, it would be replayed by MakePage to
      // pages made later.
      m_selectedActivity = nullptr;
      return;
    }
    case kAppHubActivitySelected:
      m_selectedActivity = param.Read(kAppHubActivitySelected);
      return;
    case kAppHubSportDataChanged: {
      const auto* change = param.Get(kAppHubSportDataChanged);
      // The pointer is not owned here, so it has to be dropped when its activity is removed.
      // Removing another activity leaves the pick in place.
      if (change && change->kind == SportDataChange_S::kActivityRemoved && change->activity == m_selectedActivity)
        m_selectedActivity = nullptr;
      return;
    }
    case kAppHubImportSaved:
    case kAppHubEquipmentChanged:
      CheckEquipmentAlarms();
      return;
    case kAppHubCalendarDayPicked: {
      const auto* pick = param.Get(kAppHubCalendarDayPicked);
      const auto& showsWorkouts = FrameHooks().calendarShowsWorkouts;
      // Calendars of health records send the same message; without the query they cannot be told
      // apart, so the pick is ignored.
      if (!pick || !showsWorkouts || !showsWorkouts(pick->calendar)) return;
      SelectPage(kPageActivities);
      MakePage(kPageActivities)->SelectDay(pick->day);
      return;
    }
    default:
      return;
  }
}

void CMainFrame::ShowMenuBar() {
  menuBar()->show();
  const QList<QAction*> menus = menuBar()->actions();
  if (!menus.isEmpty()) menuBar()->setActiveAction(menus.first());
}

// Shows the menu bar for F10 or for Alt pressed and released by itself. Alt down, F down, Alt up
// does not count, as the F press clears m_altAlone. Keys acted on are swallowed by returning true.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // False while a dialog is the active window or a popup is open, so their keys are left to
    // them.
    const bool inFrame = QApplication::activeWindow() == this && !QApplication::activePopupWidget();
    if (event->type() == QEvent::KeyPress) {
      // Updated on each key press, even outside the frame. Holding Alt until it repeats also
      // clears it.
      m_altAlone = key->key() == Qt::Key_Alt && !key->isAutoRepeat();
      if (inFrame && key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
        ShowMenuBar();
        return true;
      }
    } else if (key->key() == Qt::Key_Alt && m_altAlone && inFrame && menuBar()->isHidden()) {
      // Cleared so that one press of Alt cannot show the bar twice.
      m_altAlone = false;
      ShowMenuBar();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
