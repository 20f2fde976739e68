/*
 * Builds the planner's main window and carries out its menu commands. The panes and actions are
 * first made without text, then ResetLocalizedResources names them all, so a language change can
 * run the same step again. Import and device read share one pattern: remember the current project
 * and modified flag, make a new project, fill it, and take it back when nothing came in. Commands
 * act on the global current project, while the modified flag lives in the application object.
 * Commands that run for long end by calling CloseAfterRun, the counterpart of the PutOff test in
 * closeEvent.
 */
#include "carvello/ui/widgets/CMainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "carvello/ui/widgets/CAboutDlg.h"
#include "carvello/ui/widgets/CCarvelloApp.h"
#include "carvello/ui/widgets/CGraphDlg.h"
#include "carvello/ui/widgets/COptionsDlg.h"
#include "carvello/CPlanRoute.h"
#include "carvello/ui/widgets/CPrjTreeCtrl.h"
#include "carvello/ui/widgets/CPrjTreeDlg.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/CarvelloStrings.h"
#include "EditCommitter.h"
#include "FileReplace.h"
#include "LangText.h"
#include "LoggerResult.h"
#include "carvello/PlanDeviceCommands.h"
#include "carvello/PlanExport.h"
#include "carvello/PlanImport.h"
#include "carvello/PlanImportCommands.h"
#include "carvello/PlanList.h"
#include "carvello/ui/widgets/PlannerArtwork.h"
#include "carvello/ui/widgets/PlannerPrompts.h"
#include "SavedWindowPlace.h"
#include "WaitCursor.h"
#include "XMessageBox.h"
#include "XmlFileDamage.h"
#include "utFiles.h"
#include "vrkLineOps.h"

namespace {

constexpr int kSingleRowTop = 450;
constexpr int kSingleRowBottom = 150;
constexpr int kTreeBarWidth = 250;
constexpr int kTreeBarHeight = 400;
constexpr int kStatusBarMinHeight = 25;
constexpr int kFirstWidth = 1280;
constexpr int kFirstHeight = 800;

// Goes by way of UTF-16, so the path does not depend on the narrow character set of the system.
std::filesystem::path PathOf(const QString& text) { return std::filesystem::path(text.toStdU16String()); }

// Whether the XML file's prolog declares a document type, which the GPX reader refuses; read up to the root
// element only, and no outside definition is fetched.
bool DeclaresDocumentType(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader reader(&file);
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::DTD) return true;
    // A document type can only stand before the root element, so the first start tag settles the
    // answer. A parse error also ends the search with false.
    if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid) return false;
  }
  return false;
}

// Whether the GPX file holds routes (rte elements), which the GPX reader does not read; asked once
// an import failed, to tell why.
bool HoldsRoutes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader reader(&file);
  // The name is compared without its namespace prefix and at any depth. A parse error puts the
  // reader at its end, so a damaged file stops the loop as well.
  while (!reader.atEnd())
    if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("rte")) return true;
  return false;
}

// The message of a failed import or export: the program's text, then the file and why. A writer's
// own error names the file and the system's reason; otherwise the reason is read again once the
// reader or writer gave up: why the file cannot be opened, where it is damaged, or else what the
// file did not give.
enum class FileWork { kWrite, kReadGpx, kReadKml };

// Picks the reason in a fixed order: the writer's own error first, then for a read what reopening
// the file shows, and for a write what the path itself refuses. It runs after the failure, so it
// describes the file as it is now.
QString FileFailureText(const QString& failed, const QString& path, FileWork work,
                        const FileReplaceResult& written = {}) {
  const bool reading = work != FileWork::kWrite;
  QString where = path;
  QString reason;
  if (written.error) {
    where = QString::fromStdU16String(written.file.u16string());
    reason = LangQString(utGetSystemErrorText(written.error.value()));
  } else if (reading) {
    const std::u16string file = path.toStdU16String();
    // Cleared so that a value left by some earlier call is not reported as the reason for this
    // open.
    errno = 0;
    if (std::FILE* in = utFileOpen(file.c_str(), u"rb")) {
      utFileClose(in);
      // Damage is looked for first because the two checks after it stop quietly at a parse error
      // and would leave only the general text.
      const std::u16string damage = XmlFileDamage(file.c_str());
      if (!damage.empty())
        reason = QString::fromStdU16String(damage);
      else if (work == FileWork::kReadGpx && DeclaresDocumentType(path))
        reason = LangText(IDS_FILE_DECLARES_DOCTYPE);
      else if (work == FileWork::kReadGpx && HoldsRoutes(path))
        reason = LangText(IDS_FILE_HOLDS_ROUTES);
      else
        reason = LangText(IDS_FILE_NO_PLAN);
    } else {
      reason = LangQString(utGetSystemErrorText(errno));
    }
  } else {
    // With no refusal for the path, all that can be said is that the file was not written whole.
    const utWString_C refusal = utWriteRefusal(path.toStdU16String().c_str());
    reason = refusal.IsEmpty() ? LangText(IDS_FILE_NOT_WRITTEN_WHOLE) : LangQString(refusal);
  }
  // A message that names the file already is followed by the reason alone.
  return failed + u'\n' + (failed.contains(where) ? reason : where + QStringLiteral(": ") + reason);
}

// A text of Qt's as an argument of a table text; valid while the text lives.
const char16_t* Utf16(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// What the plan kept of the routes it thinned as they joined it from the file; empty when it kept
// every point.
QString ThinnedRoutesText(const std::vector<CPlanRoute*>& routes, const QString& path) {
  QString text;
  const QLocale locale;
  for (const CPlanRoute* route : routes) {
    // A zero count marks a route that was not thinned, so it gets no line in the message.
    if (!route || route->m_nPointsBeforeThinning == 0) continue;
    const vrkLine_C* line = route->GetActiveLine();
    utList_C<vrkWayPoint_C*> points;
    // Counts the points the active line holds now, to set against the number stored before
    // thinning; a route without an active line is told as 0.
    const int32_t kept = line ? vrkLine::GetWayPoints(line, points, false, -1) : 0;
    // Both numbers are kept in named strings because Utf16 returns pointers into them, which must
    // hold until LangText has built the line.
    const QString before = locale.toString(route->m_nPointsBeforeThinning);
    const QString after = locale.toString(kept);
    text += u'\n' + LangText(IDS_ROUTE_THINNED, {route->GetName(), Utf16(before), Utf16(after)});
  }
  if (text.isEmpty()) return text;
  return LangText(IDS_ROUTES_THINNED, {Utf16(path)}) + text;
}

// What the import left out of the file's track points; empty when it took them all.
QString InvalidPointsText(int32_t count, const QString& path) {
  if (count <= 0) return {};
  // The temporary number text lives to the end of this whole expression, so the pointer taken from
  // it stays valid during the LangText call.
  const QString told = count == 1 ? LangText(IDS_POINT_LEFT_OUT, {Utf16(path)})
                                  : LangText(IDS_POINTS_LEFT_OUT, {Utf16(QLocale().toString(count)), Utf16(path)});
  // The blank line parts this text from the next one; Import trims it when nothing follows.
  return told + QStringLiteral("\n\n");
}

// A page that a view fills later.
QWidget* EmptyPage(const QString& name, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  return page;
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_runClose(this) {
  setObjectName(QStringLiteral("CMainFrame"));
  setWindowIcon(PlannerIcon());
  // Done before the panes are built, so that MainFrame() can already answer while their
  // constructors run.
  CCarvelloApp::Instance().AttachFrame(this);
  CreatePanes();
  CreateMenus();
  m_place = new SavedWindowPlace(this, u"CMainFrame");
  // Needs the finished panes and the filled m_menuTexts, since it writes to all of them without
  // testing for null.
  ResetLocalizedResources();
  RefreshTitle();
}

CMainFrame::~CMainFrame() { CCarvelloApp::Instance().DetachFrame(this); }

// Splits a height between the map row and the lower row. Above 600 the map gets five sixths and
// the lower row the rest, so rounding loses nothing: 1000 gives 833 and 167. Up to 600 the fixed
// pair 450 and 150 is returned, which can add up to more than the height; the splitter then shares
// out its real space in that proportion.
std::pair<int, int> CMainFrame::RowHeights(int height) {
  if (height <= 600) return {kSingleRowTop, kSingleRowBottom};
  const int top = height * 5 / 6;
  return {top, height - top};
}

// Nests the panes: the right tabs hold the share page and a splitter, and the splitter holds the
// map above the elevation and itinerary tabs. The project tree sits in a dock on the left. Qt's
// parent links own all of these widgets, so none is deleted by hand.
void CMainFrame::CreatePanes() {
  m_rightTabs = new QTabWidget(this);
  m_rightTabs->setObjectName(QStringLiteral("0xE900"));
  m_splitter = new QSplitter(Qt::Vertical, m_rightTabs);
  m_mapPane = EmptyPage(QStringLiteral("131"), m_splitter);
  m_lowerTabs = new QTabWidget(m_splitter);
  m_graphPane = new CGraphDlg(m_lowerTabs);
  m_itineraryPane = EmptyPage(QStringLiteral("138"), m_lowerTabs);
  // The order of these two calls fixes the indexes 0 and 1 by which ResetLocalizedResources names
  // the tabs.
  m_lowerTabs->addTab(m_graphPane, QString());
  m_lowerTabs->addTab(m_itineraryPane, QString());
  // Map first, then tabs: RowHeights returns its pair in this order, from top to bottom.
  m_splitter->addWidget(m_mapPane);
  m_splitter->addWidget(m_lowerTabs);
  m_splitter->setChildrenCollapsible(false);
  m_splitter->installEventFilter(this);
  m_mapPane->setMinimumHeight(10);
  m_lowerTabs->setMinimumHeight(kLowerRowMinHeight);
  m_sharePane = EmptyPage(QStringLiteral("362"), m_rightTabs);
  // The order has to agree with kMapPage and kSharePage, which are used both to name the pages and
  // to switch to them.
  m_rightTabs->addTab(m_splitter, QString());
  m_rightTabs->addTab(m_sharePane, QString());
  setCentralWidget(m_rightTabs);

  m_treeBar = new QDockWidget(this);
  m_treeBar->setObjectName(QStringLiteral("32783"));
  m_treeBar->setAllowedAreas(Qt::LeftDockWidgetArea);
  // Leaving out the closable feature means the user can move or float the tree but not close it.
  m_treeBar->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  m_treePane = new CPrjTreeDlg(m_treeBar);
  m_treePane->setMinimumSize(150, 200);
  m_treeBar->setWidget(m_treePane);
  addDockWidget(Qt::LeftDockWidgetArea, m_treeBar);
  resizeDocks({m_treeBar}, {kTreeBarWidth}, Qt::Horizontal);
  m_treePane->resize(kTreeBarWidth, kTreeBarHeight);
  m_treePane->Tree()->SetUploadCommand([this] { return UploadCurrentProject(); });

  m_locationInfo = new QLabel(this);
  m_locationInfo->setObjectName(QStringLiteral("LocationInfo"));
  statusBar()->addPermanentWidget(m_locationInfo);
  statusBar()->setMinimumHeight(kStatusBarMinHeight);
}

void CMainFrame::CreateMenus() {
  // Gives an action its command number as object name, which is how Action finds it later, and
  // records its text id so that ResetLocalizedResources can set the text. An action that skips
  // this step would stay without a caption.
  auto named = [this](QAction* action, int command, uint32_t text) {
    action->setObjectName(QString::number(command));
    m_menuTexts.emplace_back(action, text);
    return action;
  };
  auto add = [this, &named](QMenu* menu, int command, uint32_t text, void (CMainFrame::*handler)()) {
    connect(named(menu->addAction(QString()), command, text), &QAction::triggered, this, handler);
  };
  auto addMenu = [this](QMenu* parent, uint32_t text) {
    QMenu* menu = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
    m_menuTexts.emplace_back(menu->menuAction(), text);
    return menu;
  };
  QMenu* file = addMenu(nullptr, IDS_MENU_FILE);
  QMenu* import = addMenu(file, IDS_MENU_IMPORT);
  add(import, kCmdImportGpx, IDS_MENU_GPX_FILE, &CMainFrame::OnImportGpx);
  add(import, kCmdImportKml, IDS_MENU_KML_FILE, &CMainFrame::OnImportKml);
  QMenu* exportMenu = addMenu(file, IDS_MENU_EXPORT);
  add(exportMenu, kCmdExportGpx, IDS_MENU_GPX_FILE, &CMainFrame::OnExportGpx);
  add(exportMenu, kCmdExportKml, IDS_MENU_KML_FILE, &CMainFrame::OnExportKml);
  file->addSeparator();
  add(file, kCmdSyncToDevice, IDS_MENU_SYNC_TO_DEVICE, &CMainFrame::OnSyncToDevice);
  add(file, kCmdReadFromDevice, IDS_MENU_READ_FROM_DEVICE, &CMainFrame::OnReadFromDevice);
  file->addSeparator();
  add(file, kCmdSaveWorkspace, IDS_MENU_SAVE_WORKSPACE, &CMainFrame::OnSaveWorkspace);
  file->addSeparator();
  connect(named(file->addAction(QString()), kCmdExit, IDS_MENU_EXIT), &QAction::triggered, this, &QWidget::close);
  QMenu* tools = addMenu(nullptr, IDS_MENU_TOOLS);
  add(tools, kCmdOptions, IDS_MENU_OPTIONS, &CMainFrame::OnOptions);
  QMenu* help = addMenu(nullptr, IDS_MENU_HELP);
  add(help, kCmdAbout, IDS_MENU_ABOUT, &CMainFrame::OnAbout);
  // This action belongs to the frame and is put in no menu here; createPopupMenu adds it to the
  // context menu, so the menu bar can be brought back while it is hidden.
  QAction* menuBarToggle = named(new QAction(this), kCmdMenuBar, IDS_MENU_MENU_BAR);
  menuBarToggle->setCheckable(true);
  connect(menuBarToggle, &QAction::toggled, menuBar(), &QWidget::setVisible);
  // The states are refreshed just before these menus open, because the current project can change
  // without any call to this frame.
  for (QMenu* menu : {file, exportMenu}) connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  UpdateCommandStates();
}

QMenu* CMainFrame::createPopupMenu() {
  QMenu* menu = QMainWindow::createPopupMenu();
  // Qt returns null when it has no dock or tool bar to list, and the menu bar entry must still be
  // offered then.
  if (!menu) menu = new QMenu(this);
  QAction* menuBarToggle = Action(kCmdMenuBar);
  // Brings the tick in line with the bar before the menu shows. If that changes the tick, the
  // toggled signal only sets the visibility the bar already has. isHidden is asked because
  // isVisible is also false while the frame itself is not shown.
  menuBarToggle->setChecked(!menuBar()->isHidden());
  menu->addAction(menuBarToggle);
  return menu;
}

// The search goes down through all children, since most actions belong to their menus and not to
// the frame. An unknown number gives null.
QAction* CMainFrame::Action(int command) const { return findChild<QAction*>(QString::number(command)); }

// Uses the found actions without a null test, so it must not run before CreateMenus has made them.
void CMainFrame::UpdateCommandStates() {
  Action(kCmdSaveWorkspace)->setEnabled(CCarvelloApp::Instance().IsModified());
  Action(kCmdExportGpx)->setEnabled(g_pCurrentPlanProject != nullptr);
  Action(kCmdExportKml)->setEnabled(g_pCurrentPlanProject != nullptr);
}

// Only the first call asks for the saved place; later calls, and a first call without one, show
// the window maximised. The size set before that is cut to the screen: with 1024 by 768 available,
// 1280 by 800 becomes 1024 by 768.
void CMainFrame::ActivateFrame() {
  const std::optional<QRect> saved = m_activated ? std::nullopt : m_place->SavedPlace();
  if (saved) {
    setGeometry(*saved);
    show();
  } else {
    // Where no window manager maximises it, the window still shows the map, the tree and the tabs.
    resize(QSize(kFirstWidth, kFirstHeight).boundedTo(screen()->availableGeometry().size()));
    showMaximized();
  }
  m_activated = true;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // The rows follow the height the splitter first gets on screen.
  if (watched == m_splitter && event->type() == QEvent::Resize && !m_rowsSet && m_splitter->isVisible()) {
    // Acts once, on the first resize while visible, because earlier heights are not yet the real
    // ones. After that m_rowsSet leaves the rows as the user drags them.
    const auto [top, bottom] = RowHeights(m_splitter->height());
    m_splitter->setSizes({top, bottom});
    m_rowsSet = true;
  }
  // The resize is passed on and not consumed, as the splitter still has to lay out its children.
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::RefreshTitle() {
  QString title = LangText(IDS_APP_TITLE);
  if (CCarvelloApp::Instance().IsModified()) title += u'*';
  setWindowTitle(title);
  // The save command depends on the same modified flag as the star, so the two are refreshed
  // together.
  UpdateCommandStates();
}

void CMainFrame::SelectRightPage(int index) {
  // Any other index is ignored and the current page stays.
  if (index == kMapPage || index == kSharePage) m_rightTabs->setCurrentIndex(index);
}

void CMainFrame::ResetLocalizedResources() {
  for (const auto& [action, text] : m_menuTexts) action->setText(LangText(text));
  m_treeBar->setWindowTitle(LangText(IDS_WINDOW_TABS));
  m_rightTabs->setTabText(kMapPage, LangText(IDS_MAP_PAGE));
  m_rightTabs->setTabText(kSharePage, LangText(IDS_SHARE_PAGE));
  m_lowerTabs->setTabText(0, LangText(IDS_ELEVATION));
  m_lowerTabs->setTabText(1, LangText(IDS_ITINERARY));
  m_locationInfo->setText(LangText(IDS_LOCATION_INFO));
  statusBar()->showMessage(LangText(IDS_READY));
  // The title is a table text too, and this call puts the star back after it.
  RefreshTitle();
}

void CMainFrame::SetMapView(MapViewCommands* view) { m_treePane->Tree()->SetMapView(view); }

void CMainFrame::SetUploadHandler(std::function<void(CPlanProject&)> handler) { m_upload = std::move(handler); }

// Answers true in every case, also without a project or a handler. With a project the share page
// comes forward first, so the user sees where the upload takes place.
bool CMainFrame::UploadCurrentProject() {
  if (!g_pCurrentPlanProject) return true;
  SelectRightPage(kSharePage);
  if (m_upload) m_upload(*g_pCurrentPlanProject);
  return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Tested before the question about unsaved changes, so a close that is put off asks nothing and
  // saves nothing.
  if (m_runClose.PutOff()) {
    event->ignore();
    return;
  }
  if (CCarvelloApp::Instance().SaveAllModified())
    event->accept();
  else
    event->ignore();
}

void CMainFrame::OnSaveWorkspace() { CCarvelloApp::Instance().SaveWorkspace(false); }

void CMainFrame::OnImportGpx() { Import(true); }
void CMainFrame::OnImportKml() { Import(false); }

// Runs the whole import for both formats: choose a file, make a project, read into it, then either
// announce it or take it back. The routes that joined the plan are collected on the way, so that
// the closing message can tell which were thinned.
void CMainFrame::Import(bool gpx) {
  const QString path = PlannerPrompts().openFile(
      this, LangText(gpx ? IDS_GPX_FILTER : IDS_KML_FILTER) +
                (gpx ? QStringLiteral(" (*.GPX *.gpx);;") : QStringLiteral(" (*.KML *.kml);;")) +
                LangText(IDS_ALL_FILES_FILTER) + QStringLiteral(" (*)"));
  // A cancelled dialog leaves the plans as they were: the new project is made for a chosen file.
  if (path.isEmpty()) return;
  // The import reaches the working copy once it came in whole.
  const EditCommitter::Hold importing;
  // Both values must be read before NewProject makes another project current; TakeBackNewProject
  // needs them to return to the earlier state.
  CPlanProject* const previous = g_pCurrentPlanProject;
  const bool wasModified = CCarvelloApp::Instance().IsModified();
  m_treePane->Tree()->NewProject();
  if (!g_pCurrentPlanProject) return;
  std::vector<CPlanRoute*> routes;
  bool imported = false;
  bool cancelled = false;
  int32_t invalidPoints = 0;
  bool routesLeftOut = false;
  {
    // The inner block ends the wait cursor before any message box opens.
    const WaitCursor wait;
    imported = gpx ? RunImportGpxPlan(PathOf(path), *g_pCurrentPlanProject, routes, cancelled, invalidPoints,
                                      routesLeftOut)
                   : RunImportKmlPlan(PathOf(path), *g_pCurrentPlanProject, routes, cancelled);
  }
  if (!imported) {
    // The project made for the import goes again when nothing came in.
    m_treePane->Tree()->TakeBackNewProject(previous, wasModified);
    // A cancelled import is taken back like a failed one, but without a message.
    if (!cancelled)
      PlannerMessage(this,
                     FileFailureText(LangText(gpx ? IDS_GPX_LOAD_FAILED : IDS_KML_LOAD_FAILED), path,
                                     gpx ? FileWork::kReadGpx : FileWork::kReadKml),
                     XMB::kOk | XMB::kIconStop);
    m_runClose.CloseAfterRun();
    return;
  }
  GetPrjMsgHub().Broadcast(-1, kHubRefresh);
  if (gpx) CCarvelloApp::Instance().SetModified(true);
  const QString routesText =
      routesLeftOut ? LangText(IDS_ROUTES_NOT_READ, {Utf16(path)}) + QStringLiteral("\n\n") : QString();
  // Joins up to three notes into one box: routes not read, points left out, routes thinned. When
  // all are empty no box appears.
  const QString told = routesText + InvalidPointsText(invalidPoints, path) + ThinnedRoutesText(routes, path);
  if (!told.isEmpty()) PlannerMessage(this, told.trimmed(), XMB::kOk | XMB::kIconInformation);
  m_runClose.CloseAfterRun();
}

void CMainFrame::OnExportGpx() { Export(kPlanExportGpx); }
void CMainFrame::OnExportKml() { Export(kPlanExportKml); }

void CMainFrame::Export(int32_t format) {
  const bool gpx = format == kPlanExportGpx;
  const QString path = PlannerPrompts().saveFile(
      this, LangText(gpx ? IDS_GPX_FILTER : IDS_KML_FILTER) + (gpx ? QStringLiteral(" (*.gpx)") : QStringLiteral(" (*.kml)")),
      gpx ? QStringLiteral("gpx") : QStringLiteral("kml"));
  // A cancelled dialog gives an empty path. The project is tested here, after the dialog, because
  // it is used from this point on.
  if (path.isEmpty() || !g_pCurrentPlanProject) return;
  FileReplaceResult written;
  // The writer's own error, if there is one, comes back in written, and FileFailureText prefers it
  // to testing the path again.
  const PlanExportResult result = ExportPlanProjects({g_pCurrentPlanProject}, PathOf(path), format, &written);
  // A plan with nothing to export gets a warning of its own, apart from a failed write. A
  // successful export shows no message.
  if (result == PlanExportResult::kEmpty) {
    PlannerMessage(this, LangText(IDS_EXPORT_EMPTY, {g_pCurrentPlanProject->GetName()}),
                   XMB::kOk | XMB::kIconExclamation);
  } else if (result == PlanExportResult::kFailed) {
    const utWString_C file(reinterpret_cast<const char16_t*>(path.utf16()));
    PlannerMessage(this,
                   FileFailureText(LangText(IDS_EXPORT_FAILED, {file}), path, FileWork::kWrite, written),
                   XMB::kOk | XMB::kIconStop);
  }
}

void CMainFrame::OnSyncToDevice() {
  if (!g_pCurrentPlanProject) return;
  const PlanSyncResult result = RunSyncPlanProjectToDevice(*g_pCurrentPlanProject);
  if (result.quit) {
    // The program is ending: a box would hold the quit until someone answered it.
  } else if (result.Succeeded()) {
    PlannerMessage(this, LangText(IDS_SYNC_DONE), XMB::kOk | XMB::kIconInformation);
  } else if (const utWString_C message = PlanSyncMessage(result); message.GetLength() > 0) {
    // A failed write is told: silence would leave a logger holding part of the plan, or none, unnoticed.
    PlannerMessage(this, LangQString(message), XMB::kOk | XMB::kIconStop);
  }
  m_runClose.CloseAfterRun();
}

void CMainFrame::OnReadFromDevice() {
  // Lives until the handler returns, so the hold also covers a project that is taken back.
  const EditCommitter::Hold reading;
  CPlanProject* const previous = g_pCurrentPlanProject;
  const bool wasModified = CCarvelloApp::Instance().IsModified();
  m_treePane->Tree()->NewProject();
  if (g_pCurrentPlanProject) {
    const PlanImportResult result = RunImportPlanFromDevice(*g_pCurrentPlanProject);
    // The project made for the read goes again when nothing came in (a failure or a cancel).
    if (result.placeMarks == 0 && result.routes == 0) m_treePane->Tree()->TakeBackNewProject(previous, wasModified);
    // When the program is quitting the text is left empty, so no box holds it up.
    const utWString_C message = result.quit ? utWString_C() : ReadMessage(result);
    if (message.GetLength() > 0)
      PlannerMessage(this, LangQString(message),
                     XMB::kOk | (result.code == LoggerResult::kNoData ? XMB::kIconExclamation : XMB::kIconStop));
  }
  // Sent whatever the outcome, as the project may have been added, filled or taken back by now.
  GetPrjMsgHub().Broadcast(-1, kHubRefresh);
  m_runClose.CloseAfterRun();
}

// Passes on the message for the listed results only. Any other code gives an empty text, which
// OnReadFromDevice takes as nothing to show, so a new code stays silent until it is added here.
utWString_C CMainFrame::ReadMessage(const PlanImportResult& result) {
  switch (result.code) {
    case LoggerResult::kOk:
    case LoggerResult::kNoConnection:
    case LoggerResult::kNoValidAnswer:
    case LoggerResult::kReadFailed:
    case LoggerResult::kProjectWriteFailed:
    case LoggerResult::kNoData:
    case LoggerResult::kHandshakeFailed:
    case LoggerResult::kDestinationWriteFailed:
      return PlanImportMessage(result);
    default:
      return utWString_C();
  }
}

void CMainFrame::OnOptions() {
  COptionsDlg dialog(this);
  // Blocks in its own event loop until the dialog closes, so the dialog can live on the stack.
  dialog.exec();
}

void CMainFrame::OnAbout() {
  CAboutDlg dialog(this);
  dialog.exec();
}
