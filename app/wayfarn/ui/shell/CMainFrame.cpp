/*
 * Builds the main window and turns menu, toolbar and shortcut clicks into work. One command table
 * feeds it all: BuildMenus makes an action per row, UpdateCommands enables actions by each row's
 * rule, and RunCommand calls the row's handler. Handlers ask the user through the m_dialogs hooks,
 * then mostly pass JSON parameters to a named command. The pages share one map view, and hub
 * messages refresh commands or rebuild that view. Hooks given to program-wide objects capture the
 * frame, so the destructor clears them. A close requested during a command waits until that
 * command has returned.
 */
#include "wayfarn/ui/shell/CMainFrame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <utility>

#include "wayfarn/commands/AppMainFrame.h"
#include "wayfarn/ui/destinations/CDestinationProgDlg.h"
#include "wayfarn/ui/shell/CEditCategoryDlg.h"
#include "wayfarn/ui/trip/CExportHtmlDlg.h"
#include "wayfarn/ui/trip/CExportWizard.h"
#include "wayfarn/ui/shell/CExtStatusBarAnimateCtrl.h"
#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "wayfarn/ui/photos/CIconMgrDlg.h"
#include "wayfarn/ui/trip/CImportWizard.h"
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/social/CManageFacebookPrjDlg.h"
#include "wayfarn/ui/maps/CMapEditorDlg.h"
#include "wayfarn/ui/photos/CMediaGridListWnd.h"
#include "wayfarn/ui/photos/CMediaListDlg.h"
#include "wayfarn/ui/photos/CMediaPlayerHtmlCtrl.h"
#include "wayfarn/ui/photos/CMediaPropDlg.h"
#include "wayfarn/ui/maps/CObjPopupInfoWnd.h"
#include "wayfarn/ui/shell/COptionsDlg.h"
#include "wayfarn/ui/photos/CPhotoGridListWnd.h"
#include "wayfarn/ui/photos/CPhotoListDlg.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/photos/CPhotoMediaPropPane.h"
#include "wayfarn/ui/photos/CPhotoMgrDlg.h"
#include "wayfarn/ui/photos/CPhotoPropDlg.h"
#include "wayfarn/ui/maps/CPlacemarkPropDlg.h"
#include "wayfarn/ui/shell/CPrjMgrDlg.h"
#include "wayfarn/ui/shell/CPrjTreeDlg.h"
#include "wayfarn/ui/logger/CRawDataMgrDlg.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/shell/CRenameDlg.h"
#include "wayfarn/ui/trip/CSelectTrackDlg.h"
#include "wayfarn/ui/photos/CShiftPhotoTimeDlg.h"
#include "wayfarn/ui/destinations/CSpeedAltitudeViewDlg.h"
#include "wayfarn/ui/shell/CTabPageWnds.h"
#include "wayfarn/ui/maps/CTagSelectorDlg.h"
#include "wayfarn/ui/shell/CThinFrame.h"
#include "CTimeZoneList.h"
#include "wayfarn/ui/destinations/CTrackListDlg.h"
#include "wayfarn/ui/destinations/CTrackObjGridListWnd.h"
#include "wayfarn/ui/social/CUpload2FacebookWizard.h"
#include "wayfarn/ui/logger/CV9kReadLog.h"
#include "wayfarn/ui/destinations/CXFolderDialog.h"
#include "wayfarn/ui/shell/CmyPOIDoc.h"
#include "wayfarn/DestTagText.h"
#include "wayfarn/DestinationMgr.h"
#include "FileDialogColumns.h"
#include "LangText.h"
#include "wayfarn/LoggerLogDeletion.h"
#include "NamedIconList.h"
#include "SaveFileDialog.h"
#include "SavedWindowPlace.h"
#include "TraceLog.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/ui/photos/TripIconLists.h"
#include "wayfarn/commands/TripLoggerSettings.h"
#include "wayfarn/ui/share/UploadCommands.h"
#include "wayfarn/V9kDrive.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"
#include "cmdMgr.h"
#include "wayfarn/commands/gpsCmdObj.h"
#include "wayfarn/commands/photoCmdObj.h"
#include "utJsonValue.h"
#include "utProgramHubs.h"
#include "vrkObj.h"
#include "vrkProject.h"

namespace {

// How often the time-zone box looks whether the zone list has loaded.
constexpr int kZoneListPollMs = 20;


// The destination dialog's tag selector offers the tags the trip's destinations use.
void InstallTagSelector() {
  // Registers a factory that makes a selector for a tag field. It captures nothing of the frame,
  // so it can stay registered after the frame is gone.
  CDestinationProgDlg::SetTagSelectorFactory([](QLineEdit* field, QDialog* owner) -> QWidget* {
    CTagSelectorDlg::Tags_S tags;
    // The tags are read when the selector asks for them, so it sees the destinations as they are
    // then and not as they were when the factory was set.
    tags.usedTags = [] {
      std::vector<utWString_C> used;
      DestinationMgr::Instance().GetUsedTags(used);
      QStringList list;
      for (const utWString_C& tag : used) list << QString::fromUtf16(tag.GetStr(), tag.GetLength());
      return list;
    };
    tags.split = [](const QString& text) {
      std::vector<utWString_C> tokens;
      SplitTagText(utWString_C(reinterpret_cast<const char16_t*>(text.utf16())), tokens);
      QStringList list;
      for (const utWString_C& token : tokens) list << QString::fromUtf16(token.GetStr(), token.GetLength());
      return list;
    };
    auto* selector = new CTagSelectorDlg(field, std::move(tags), owner);
    // The window flag makes the selector a floating tool window although the dialog stays its
    // parent and owner.
    selector->setWindowFlag(Qt::Tool);
    return selector;
  });
}

// Passes no length, so the text ends at the terminating zero that utf16() supplies.
utWString_C ToWide(const QString& text) {
  return utWString_C(reinterpret_cast<const char16_t*>(text.utf16()));
}

// Placeholder for rows without a theme icon; BuildMenus reads the fallback only when the icon name
// is set, so this value never reaches the style.
constexpr int kNoIcon = -1;

// Separators of the menu and toolbar layouts.
constexpr int kSeparator = 0;
// Starts and ends the submenu "Add Media Files...".
constexpr int kMediaSubmenu = -1;
constexpr int kSubmenuEnd = -2;

// One top-level menu: its items are command numbers mixed with the separator and submenu markers,
// which are zero or negative so that they can't collide with a command.
struct Menu_S {
  const char* title;
  std::vector<int> items;
};

// The order matters: BuildMapMenu fills the empty Map entry by its index 2. Each positive number
// needs a row in kCommands, because BuildMenus looks its action up with at(), which throws for an
// unknown one.
const Menu_S kMenus[] = {
    {"&File", {57600, 33044, 57603,      57604, 32865, kSeparator, 32788, 32790,      kSeparator,
               33036, 33037, kSeparator, 32969, 32971, 33031,      33014, kSeparator, 57607,
               57609, 57606, kSeparator, 32995, 32996, 32997,      33042, kSeparator, 57665}},
    {"&View", {32775}},
    {"&Map", {}},
    {"&Photo/Media", {kMediaSubmenu, 32991, 32992, kSubmenuEnd, 32975, 32977, 32979}},
    {"&Track", {33019, 33018, 32981, 32982}},
    {"&Upload", {33008, 33039, 33046, 33047}},
    {"T&ools", {32804, 32861, 32863, 312}},
    {"&Help", {32951, 33005, 33012, kSeparator, 57664}},
};

// Holds only command numbers and separators; the submenu markers are not understood by
// BuildToolBar. Each number needs an action made by BuildMenus before.
constexpr int kToolBar[] = {33036,      33037, kSeparator, 32995, 32997, kSeparator, 32991, 32992,
                            kSeparator, 32979, 32977,      33008, 33039, kSeparator, 33046, kSeparator};

// Makes an empty tab widget in which a page can show the map view next to its own panes.
QTabWidget* MapHost(QWidget* parent) {
  auto* host = new QTabWidget(parent);
  host->setDocumentMode(true);
  return host;
}

// Puts two widgets side by side or one above the other. The minimum applies along the split
// direction only: 50 with a horizontal split means at least 50 wide and no minimum height. The
// splitter has no parent yet; adding it to the pages gives it one.
QSplitter* Split(Qt::Orientation orientation, QWidget* first, QWidget* second, int size1, int size2,
                 int minimum) {
  auto* splitter = new QSplitter(orientation);
  splitter->addWidget(first);
  splitter->addWidget(second);
  first->setMinimumSize(orientation == Qt::Horizontal ? QSize(minimum, 0) : QSize(0, minimum));
  second->setMinimumSize(orientation == Qt::Horizontal ? QSize(minimum, 0) : QSize(0, minimum));
  splitter->setSizes({size1, size2});
  // Without this the user could drag a pane down to nothing, past its minimum size.
  splitter->setChildrenCollapsible(false);
  return splitter;
}

// The open trip's tracks, none without a trip.
void ProjectLines(utList_C<vrkLine_C*>& lines) {
  if (vrkProject_C* project = TripMgr::Instance().GetActiveProject())
    project->GetLines(lines, nullptr, true);
}

// The open trip's tracks: (id, name).
std::vector<std::pair<int32_t, QString>> ProjectTracks() {
  std::vector<std::pair<int32_t, QString>> tracks;
  utList_C<vrkLine_C*> lines;
  ProjectLines(lines);
  for (utListNode_S* position = lines.GetHeadPosition(); position;) {
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(position);
    // A track can have a null name, which becomes an empty text.
    tracks.emplace_back(line->id, QString::fromUtf16(line->name ? line->name : u""));
  }
  return tracks;
}

// Wraps each id in a JSON number, keeping the order; no ids give an empty array.
std::unique_ptr<utJsonValue_C> IdArray(const std::vector<int32_t>& ids) {
  auto array = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeArray);
  for (int32_t id : ids) array->ArrayAppend(std::make_unique<utJsonValue_C>(static_cast<int>(id)));
  return array;
}

// The text counterpart of IdArray, used for lists of file paths.
std::unique_ptr<utJsonValue_C> TextArray(const QStringList& texts) {
  auto array = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeArray);
  for (const QString& text : texts) array->ArrayAppend(std::make_unique<utJsonValue_C>(ToWide(text)));
  return array;
}

void SetText(utJsonValue_C& object, const char16_t* key, const QString& text) {
  object.ObjectSet(key, std::make_unique<utJsonValue_C>(ToWide(text)));
}

// The map window's command that does the work of a Track menu item.
int MapCommandOf(int id) {
  switch (id) {
    case 33019:
      return CMainAreaMapWnd::kCmdSplitTrack;
    case 32981:
      return CMainAreaMapWnd::kCmdDeleteSelected;
    // Of the rows with the map window rule only 32982, Properties, gets here.
    default:
      return CMainAreaMapWnd::kCmdProperties;
  }
}

}  // namespace

// Numbers without a named command run the frame's own work.
const CMainFrame::Command_S CMainFrame::kCommands[] = {
    {57600, "&New Project\tCtrl+N", Rule::kAlways, u"newProject", &CMainFrame::OnNewProject, "document-new",
     QStyle::SP_FileIcon},
    {57601, "&Open Project...\tCtrl+O", Rule::kAlways, u"openProject", &CMainFrame::OnOpenProject, nullptr,
     kNoIcon},
    {33044, "Open Project (*.oxm)", Rule::kAlways, u"openProject", &CMainFrame::OnOpenProject, nullptr,
     kNoIcon},
    {57603, "&Save Project\tCtrl+S", Rule::kProjectOpen, u"saveProject", &CMainFrame::OnSaveProject, nullptr,
     kNoIcon},
    {57604, "Save &As...", Rule::kProjectOpen, u"exportProject", &CMainFrame::OnSaveAs, nullptr, kNoIcon},
    {32865, "Save Project As &Template", Rule::kProjectOpen, nullptr, &CMainFrame::OnSaveAsTemplate, nullptr,
     kNoIcon},
    {57607, "&Print...\tCtrl+P", Rule::kAlways, nullptr, &CMainFrame::OnPrint, nullptr, kNoIcon},
    {57609, "Print Pre&view", Rule::kAlways, nullptr, &CMainFrame::OnPrintPreview, nullptr, kNoIcon},
    {57606, "P&rint Setup...", Rule::kAlways, nullptr, &CMainFrame::OnPrintSetup, nullptr, kNoIcon},
    {32788, "Import Trip Files...", Rule::kAlways, nullptr, &CMainFrame::OnImportTrips, nullptr, kNoIcon},
    {32790, "Export Trip File...", Rule::kProjectOpen, u"exportProject", &CMainFrame::OnSaveAs, nullptr,
     kNoIcon},
    {33036, "I&mport Wizard...", Rule::kAlways, nullptr, &CMainFrame::OnImportWizard, "go-down",
     QStyle::SP_ArrowDown},
    {33037, "Expor&t Wizard...", Rule::kOneTrack, nullptr, &CMainFrame::OnExportWizard, "go-up",
     QStyle::SP_ArrowUp},
    {32969, "View in Google Earth", Rule::kProjectOpen, u"viewInGoogleEarth", &CMainFrame::OnRowCommand,
     nullptr, kNoIcon},
    {32971, "Export as KMZ...", Rule::kProjectOpen, u"exportKMZ", &CMainFrame::OnExportKmz, nullptr, kNoIcon},
    {33031, "Export as &HTML...", Rule::kProjectOpen, u"exportHtml", &CMainFrame::OnExportHtml, nullptr,
     kNoIcon},
    {33014, "Export Track(s)...", Rule::kOneTrack, u"exportTrack", &CMainFrame::OnExportTracks, nullptr,
     kNoIcon},
    {32995, "&Read Device Log...", Rule::kAlways, u"gpsReadLog", &CMainFrame::OnReadDeviceLog,
     "drive-removable-media", QStyle::SP_DriveFDIcon},
    {32996, "&Clear Device Log", Rule::kAlways, nullptr, &CMainFrame::OnClearDeviceLog, nullptr, kNoIcon},
    {32997, "Config &GPS...", Rule::kAlways, nullptr, &CMainFrame::OnConfigGps, "preferences-system",
     QStyle::SP_ComputerIcon},
    {33042, "Raw &Data Manager...", Rule::kAlways, nullptr, &CMainFrame::OnRawDataManager, nullptr, kNoIcon},
    {57665, "E&xit", Rule::kAlways, nullptr, &CMainFrame::OnExit, nullptr, kNoIcon},
    {57680, "Next Pane\tF6", Rule::kAlways, nullptr, &CMainFrame::OnNextPane, nullptr, kNoIcon},
    {57681, "Previous Pane\tShift+F6", Rule::kAlways, nullptr, &CMainFrame::OnPreviousPane, nullptr, kNoIcon},
    {32775, "Theme Toolbar", Rule::kAlways, nullptr, &CMainFrame::OnShowThemeBar, nullptr, kNoIcon},
    {32991, "From F&older...", Rule::kProjectOpen, u"addPhotoFromFolder", &CMainFrame::OnAddMediaFolder,
     "folder-open", QStyle::SP_DirOpenIcon},
    {32992, "From F&iles...", Rule::kProjectOpen, u"addPhotoFromFiles", &CMainFrame::OnAddMediaFiles,
     "image-x-generic", QStyle::SP_FileDialogContentsView},
    {32975, "&Remove Photo", Rule::kCurrentPhoto, u"removePhoto", &CMainFrame::OnRemovePhoto, nullptr,
     kNoIcon},
    {32977, "&Write GPS Info into Photos", Rule::kPhotos, u"photoGeoTag", &CMainFrame::OnRowCommand,
     "mark-location", QStyle::SP_DialogApplyButton},
    {32979, "&Shift Photo/Media Time...", Rule::kPhotosOrMedia, u"shiftPhotoTime",
     &CMainFrame::OnShiftPhotoTime, "appointment-new", QStyle::SP_BrowserReload},
    {33019, "&Split Track", Rule::kMapWindow, nullptr, &CMainFrame::OnMapCommand, nullptr, kNoIcon},
    {33018, "&Merge Tracks...", Rule::kTwoTracks, u"mergeTrack", &CMainFrame::OnMergeTracks, nullptr,
     kNoIcon},
    {32981, "&Remove Selected Object\tDel", Rule::kMapWindow, nullptr, &CMainFrame::OnMapCommand, nullptr,
     kNoIcon},
    {32982, "&Properties", Rule::kMapWindow, nullptr, &CMainFrame::OnMapCommand, nullptr, kNoIcon},
    {33008, "&Upload Photos to Flickr...", Rule::kPhotos, nullptr, &CMainFrame::OnUploadToFlickr, "send-to",
     QStyle::SP_ArrowRight},
    {33010, "&Upload Photos to Flickr...", Rule::kPhotos, nullptr, &CMainFrame::OnUploadToFlickr, nullptr,
     kNoIcon},
    {33039, "Upload Photos to &Locr...", Rule::kPhotos, nullptr, &CMainFrame::OnUploadToLocr,
     "network-transmit", QStyle::SP_ArrowForward},
    {33046, "Upload to &Facebook...", Rule::kAlways, nullptr, &CMainFrame::OnUploadToFacebook, "mail-send",
     QStyle::SP_CommandLink},
    {33047, "&Manage uploaded projects...", Rule::kAlways, nullptr, &CMainFrame::OnManageUploadedProjects,
     nullptr, kNoIcon},
    {32804, "&Options...", Rule::kAlways, u"toolOptions", &CMainFrame::OnOptions, nullptr, kNoIcon},
    {32861, "Import icons...", Rule::kAlways, nullptr, &CMainFrame::OnIconManager, nullptr, kNoIcon},
    {32863, "&Icon Manager...", Rule::kAlways, nullptr, &CMainFrame::OnIconManager, nullptr, kNoIcon},
    {312, "Edit Category Name...", Rule::kProjectOpen, nullptr, &CMainFrame::OnEditCategories, nullptr,
     kNoIcon},
    {32951, "Users &Manual", Rule::kAlways, u"showUserManual", &CMainFrame::OnRowCommand, nullptr, kNoIcon},
    {33005, "&Online Support", Rule::kAlways, u"showOnlineSupport", &CMainFrame::OnRowCommand, nullptr,
     kNoIcon},
    {33012, "&Software Update", Rule::kAlways, u"showSoftwareUpdate", &CMainFrame::OnRowCommand, nullptr,
     kNoIcon},
    {57664, "&About Mirelo...", Rule::kAlways, u"aboutProg", &CMainFrame::OnRowCommand, nullptr, kNoIcon},
};

// Gives the first row with this number, or null when there is none; callers outside a running
// command must check for null.
const CMainFrame::Command_S* CMainFrame::FindCommand(int id) {
  for (const Command_S& row : kCommands) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// The order of the build steps is fixed: the toolbar takes the actions BuildMenus made, the
// time-zone controls go on the main toolbar, and SetLocalizedTexts writes to widgets of all of
// these and of the left bar. UpdateCommands comes after them, as it needs both the actions and the
// map window.
CMainFrame::CMainFrame(CmyPOIDoc* document, QWidget* parent)
    : QMainWindow(parent), m_document(document) {
  // The id serves as the sender of the frame's own messages, lets OnHub tell them from those of
  // others, and is handed back in the destructor.
  m_hubId = GetPrjMsgHub().Register(&CMainFrame::OnHub, this);
  setMinimumSize(200, 200);
  InstallTagSelector();
  m_dialogs.openFiles = [this](const QString& filter) {
    // Each type of file (photos, tracks, ...) keeps a folder of its own.
    return AskOpenFileNames(this, filter, filter);
  };
  m_dialogs.saveFile = [this](const QString& filter, const QString& suggested) {
    return SaveFileDialog::Ask(this, filter, suggested, filter);
  };
  m_dialogs.pickFolder = [this] {
    CXFolderDialog picker(QString(), this);
    return picker.exec() == QDialog::Accepted ? picker.GetPath() : QString();
  };
  m_dialogs.pickTracks = [this](uint32_t labelId,
                                const utList_C<vrkLine_C*>& tracks) -> std::optional<std::vector<int>> {
    // Export runs without a parent, the merge over the main window.
    CSelectTrackDlg dialog(&tracks, labelId == IDS_SELECT_TRACKS_TO_MERGE ? this : nullptr);
    dialog.SetLabelString(labelId);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<int> ticked;
    // Row numbers are returned, not tracks; PickTracks turns them into ids, so the grid has to
    // list the tracks in the order it was given them.
    for (int row = 0; row < dialog.Grid()->RowCount(); ++row)
      if (dialog.Grid()->RowTicked(row)) ticked.push_back(row);
    return ticked;
  };
  m_dialogs.pickDriveLogs =
      [this](const utWString_C& sessionRoot) -> std::optional<std::vector<utWString_C>> {
    std::vector<utWString_C> chosen;
    CV9kReadLog dialog(this);
    dialog.SetSessionRoot(sessionRoot);
    // The dialog writes into this local list, which is returned only after OK; Cancel gives
    // nullopt, which callers can tell from an empty choice.
    dialog.SetOutput(&chosen);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return chosen;
  };
  m_dialogs.showPending = [this](const QString& title) {
    XMessageBox(this, tr("%1 is not available in this version.").arg(title).toStdU16String().c_str(),
                title.toStdU16String().c_str(), XMB::kOk | XMB::kIconInformation);
  };

  TraceLog::Instance().Write(u">>CMainFrame::i_CreateRightWndTabsBar\n");
  BuildPages();
  TraceLog::Instance().Write(u">>CMainFrame::i_CreateMenuAndToolBar\n");
  BuildMenus();
  BuildMapMenu();
  BuildToolBar();
  statusBar()->setMinimumHeight(25);
  m_locationPane = new QLabel(QStringLiteral("    Location Info     "), this);
  m_locationPane->setObjectName(QStringLiteral("statusPane32810"));
  statusBar()->addPermanentWidget(m_locationPane);
  // Made hidden and not yet part of the status bar's layout;
  // UpdateDownloadAnimateStatusBarCtrlStatus inserts it when a download starts.
  m_animation = new CExtStatusBarAnimateCtrl(statusBar());
  m_animation->hide();
  TraceLog::Instance().Write(u">>CMainFrame::i_CreateDispTimeZoneCtrl\n");
  BuildTimeZoneControls();
  TraceLog::Instance().Write(u">>CMainFrame::i_CreateLeftWndTabs\n");
  BuildLeftBar();
  TraceLog::Instance().Write(u">>CExtControlBar::ProfileBarStateLoad\n");
  SetLocalizedTexts();

  connect(m_document, &CmyPOIDoc::titleChanged, this, &QWidget::setWindowTitle);
  connect(m_document, &CmyPOIDoc::projectOpened, this, [this] { m_pages->setCurrentIndex(kTrackListPage); });
  connect(m_document, &CmyPOIDoc::viewsRefreshed, this, [this] {
    m_photoView->Refresh(false);
    m_photoList->Refresh(false);
  });
  // The tree's requests go through RunCommand like a menu click, so the enabling rules and the
  // putting off of a close hold for them too.
  connect(m_tripTree, &CPrjTreeDlg::newTripRequested, this, [this] { RunCommand(57600); });
  connect(m_tripTree, &CPrjTreeDlg::saveTripRequested, this, [this] { RunCommand(57603); });
  // The signal connected above reports only later changes, so the present caption is set by hand.
  setWindowTitle(m_document->Caption());
  resize(1024, 720);
  new SavedWindowPlace(this, u"CMainFrame");
  SetAppMainFrame(this);
  gpsCmdObj_C::Instance().SetShowFirstPage([this] { m_pages->setCurrentIndex(0); });
  // The page numbers photoCmdObj_C sends are used directly as tab indexes below, so a reordering
  // of the pages must stop the build here.
  static_assert(photoCmdObj_C::kPhotoPage == kPhotoListPage && photoCmdObj_C::kMediaPage == kMediaListPage);
  photoCmdObj_C::Instance().SetShowPage([this](int32_t page) { m_pages->setCurrentIndex(page); });
  UpdateCommands();
  // The first hook renews the texts after a language change, the second loads the map page again.
  toolCmdObj_C::Instance().SetHooks(
      {[this] { ResetLocalizedResources(); },
       [this](bool takeEdition) { m_googleMap->ShowMapPage(nullptr, takeEdition); }});
}

// Each object cleared here outlives the frame and holds a callback that captured it; one left in
// place would call into a destroyed window. The map factories and the icon lookup capture nothing
// of the frame and stay set.
CMainFrame::~CMainFrame() {
  CGoogleMapView::Hosts() = {};
  CMediaPlayerHtmlCtrl::SetMarkerHook(nullptr);
  SetAppMainFrame(nullptr);
  gpsCmdObj_C::Instance().SetShowFirstPage(nullptr);
  photoCmdObj_C::Instance().SetShowPage(nullptr);
  photoCmdObj_C::Instance().SetSelectedPhotos(nullptr);
  toolCmdObj_C::Instance().SetHooks({});
  GetPrjMsgHub().Unregister(m_hubId);
}

// Creates the five pages and the one map view they share. Tabs must be added in the order of the
// page constants, since the same constants address the tabs afterwards. Each page registers its
// windows and the tab container that can take the map view.
void CMainFrame::BuildPages() {
  m_pages = new CTabPageWnds(this);
  m_googleMap = std::make_unique<CGoogleMapView>();
  // Set before MakeMapView creates the view, so the view finds its hosts in place from the start.
  InstallMapPageHosts();
  // The trip's own map window stays hidden: the Track menu's edits and printing go to it.
  m_areaMap = new CMainAreaMapWnd(this);
  m_areaMap->hide();
  setCentralWidget(m_pages);
  // Made without a parent; it gets one when it is added to a page's tab container at the end of
  // this method.
  m_mapView = MakeMapView();

  TraceLog::Instance().Write(u">>m_wndTrackObjListView.Create\n");
  m_trackList = new CTrackListDlg(nullptr);
  m_trackList->SetTabContainer(m_pages, kTrackListPage);
  // Cancel returns nullopt, so the grid can tell it from a new name.
  m_trackList->Grid()->Dialogs().rename = [this](const QString& oldName) -> std::optional<QString> {
    CRenameDlg dialog(oldName, IDS_RENAME, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.NewName();
  };
  QWidget* trackList = m_trackList;
  QTabWidget* trackMapHost = MapHost(nullptr);
  m_pages->addTab(Split(Qt::Horizontal, CThinFrame::Attach(trackList), trackMapHost, 400, 650, 50),
                  QString());
  m_pages->AddTabWindow(kTrackListPage, trackList);
  m_pages->SetTabContainer(kTrackListPage, trackMapHost);

  TraceLog::Instance().Write(u">>m_wndSpeedAltitudeView.Create\n");
  m_speedView = new CSpeedAltitudeViewDlg(nullptr);
  QWidget* speed = m_speedView;
  QTabWidget* speedMapHost = MapHost(nullptr);
  m_pages->addTab(Split(Qt::Vertical, CThinFrame::Attach(speed), speedMapHost, 350, 400, 10), QString());
  m_pages->AddTabWindow(kSpeedAltitudePage, speed);
  m_pages->SetTabContainer(kSpeedAltitudePage, speedMapHost);

  TraceLog::Instance().Write(u">>m_wndPhotoMgrDlg.Create\n");
  m_photoView = new CPhotoMgrDlg;
  m_pages->addTab(CThinFrame::Attach(m_photoView), QString());
  m_pages->AddTabWindow(kPhotoViewPage, m_photoView);
  m_pages->SetTabContainer(kPhotoViewPage, m_photoView->MapContainer());
  m_photoView->SetHost(m_pages, kPhotoViewPage);
  // The photo view's own remove request takes the same path as the menu item, with the same rule
  // check.
  m_photoView->SetRemovePhoto([this] { RunCommand(32975); });

  TraceLog::Instance().Write(u">>m_wndPhotoListDlg.Create\n");
  m_photoList = new CPhotoListDlg;
  auto* propertiesPane = new CPhotoMediaPropPane;
  m_photoProperties = new CPhotoPropDlg;
  propertiesPane->PropertyContainer()->addTab(m_photoProperties, LangText(IDS_PHOTO_PROPERTIES_TAB));
  m_pages->addTab(Split(Qt::Vertical, CThinFrame::Attach(m_photoList), propertiesPane, 235, 530, 10),
                  QString());
  m_pages->AddTabWindow(kPhotoListPage, m_photoList);
  m_pages->AddTabWindow(kPhotoListPage, m_photoProperties);
  m_pages->SetTabContainer(kPhotoListPage, propertiesPane->MapContainer());
  m_photoList->SetHost(m_pages, kPhotoListPage);
  m_photoProperties->SetHost(m_pages, kPhotoListPage);
  // The property pane works on the grid of the list above it, so the list must exist first.
  m_photoProperties->SetPhotoGrid(m_photoList->Grid());
  // Lets photo commands ask for the selection at the time they run; the destructor takes the hook
  // back.
  photoCmdObj_C::Instance().SetSelectedPhotos([this] { return m_photoList->Grid()->GetSelectedPhotos(); });

  TraceLog::Instance().Write(u">>m_wndMediaListDlg.Create\n");
  m_mediaList = new CMediaListDlg;
  m_mediaProperties = new CMediaPropDlg;
  QTabWidget* mediaMapHost = MapHost(nullptr);
  QSplitter* mediaPanes = Split(Qt::Vertical, CThinFrame::Attach(m_mediaList),
                                CThinFrame::Attach(m_mediaProperties), 235, 530, 10);
  // The one page with a splitter inside another: the map on the left, the list over the properties
  // on the right.
  m_pages->addTab(Split(Qt::Horizontal, mediaMapHost, mediaPanes, 600, 600, 10), QString());
  m_pages->AddTabWindow(kMediaListPage, m_mediaList);
  m_pages->AddTabWindow(kMediaListPage, m_mediaProperties);
  m_pages->SetTabContainer(kMediaListPage, mediaMapHost);
  m_mediaList->SetHost(m_pages, kMediaListPage);
  m_mediaProperties->SetHost(m_pages, kMediaListPage);
  m_mediaProperties->SetMediaGrid(m_mediaList->Grid());
  // Placemarks are drawn with the open trip's icons, loaded with each trip, else with the program's
  // pool, which the icon picker offers.
  CMainAreaMapWnd::SetPlacemarkIcons(
      [](const QString& name) {
        const NamedIconList& trip = TripIconList();
        const int32_t own = trip.Find(name);
        // An index equal to one of the two defaults counts as not found in the trip's list, and
        // the name is then looked up in the program's pool.
        if (own != trip.DefaultPoiIndex() && own != trip.DefaultRouteIndex())
          return trip.Image(own).pixmap(16, 16);
        NamedIconList& pool = SystemIconList();
        // The pool is loaded on the first lookup that needs it; later calls find it filled.
        if (pool.Count() == 0) pool.Load();
        return pool.Image(pool.Find(name)).pixmap(16, 16);
      },
      QSize(16, 16));
  TripIconList().Load();
  // A refresh of the views can mean another trip, whose own icons replace those loaded here.
  connect(m_document, &CmyPOIDoc::viewsRefreshed, this, [] { TripIconList().Load(); });

  m_pages->SetMapView(m_mapView);
  // The map view starts on the track page, the first one shown.
  trackMapHost->addTab(m_mapView, LangText(IDS_GOOGLE_MAP));
  m_photoList->ClearList();
  m_photoProperties->ClearView();
  m_photoView->ClearView();
}

// Any stored engine value other than 1 counts as engine 0. The object name is set on each new
// view, as it does not carry over from the old one.
QWidget* CMainFrame::MakeMapView() {
  // Making the engine window anew drops the old one.
  QWidget* view = m_googleMap->Create(CRegistrySetting::g_GetGoogleMapEngine() == 1 ? 1 : 0, nullptr);
  view->setObjectName(QStringLiteral("mapView"));
  return view;
}

void CMainFrame::ShowMapPageUnlessShown() {
  // An empty page file means that no map page has been loaded yet; a loaded one is left alone,
  // with its position and zoom.
  if (m_googleMap->PageFile().isEmpty()) m_googleMap->ShowMapPage(nullptr, false);
}

// Replaces the map view after the engine setting changed. The old view is taken out of its tab
// first, because MakeMapView drops it; then the new one loads its page, is made known to the pages
// and goes into the container of the page now shown.
void CMainFrame::RebuildMapView() {
  QTabWidget* host = m_pages->TabContainer(m_pages->currentIndex());
  if (host && host->indexOf(m_mapView) >= 0) host->removeTab(host->indexOf(m_mapView));
  m_mapView = MakeMapView();
  m_googleMap->ShowMapPage(nullptr, false);
  m_pages->SetMapView(m_mapView);
  // addTab returns the index of the new tab, which is selected so that the map is in front again.
  if (host) host->setCurrentIndex(host->addTab(m_mapView, LangText(IDS_GOOGLE_MAP)));
}

// Connects map windows with dialogs and panes they don't know themselves. The hosts are shared by
// all map views, so what is set here also applies to views made later, such as the one in the map
// editor.
void CMainFrame::InstallMapPageHosts() {
  CGoogleMapView::Hosts_S& hosts = CGoogleMapView::Hosts();
  // While the photo view is the page shown, the pointer over the map gives it the focus, where it
  // catches up with what it left pending.
  hosts.setLocationText = [this](const QString& text) {
    m_locationPane->setText(text);
    if (m_pages->currentIndex() == kPhotoViewPage && m_photoView) m_photoView->setFocus();
  };
  hosts.setEarthView = [this](bool earth) {
    // The globe mode is set first, so that the play controls are updated for the new state.
    m_trackList->SetGlobeMode(earth);
    m_trackList->UpdatePlayControls();
  };
  hosts.editPlacemark = [this](vrkPOI_C* poi) {
    // The dialog lives for this one call; the result tells the map whether the user accepted the
    // edit.
    return CPlacemarkPropDlg(poi, this).exec() == QDialog::Accepted;
  };
  hosts.editDestination = [this](vrkPOI_C* poi, bool newMode) {
    return CDestinationProgDlg(poi, newMode, this).exec() == QDialog::Accepted;
  };
  hosts.openMapEditor = [this] { CMapEditorDlg::Open(this); };
  // The media player marks where the shown clip was taken.
  CMediaPlayerHtmlCtrl::SetMarkerHook(
      [this](bool show, double startLat, double startLon, double endLat, double endLon) {
        m_googleMap->ShowStartEndMarker(show, startLat, startLon, endLat, endLon);
      });
  CMainAreaMapWnd::SetPlacemarkDialog(
      [](vrkPOI_C* poi, QWidget* parent) { CPlacemarkPropDlg(poi, parent).exec(); });
  CMainAreaMapWnd::SetPopupFactory([](QWidget* owner) -> std::unique_ptr<MapObjPopup_I> {
    return std::make_unique<CObjPopupInfoWnd>(owner);
  });
  CMapEditorDlg::SetPageFactory([](QWidget* container) -> QWidget* {
    // The map editor gets a view of its own, with editing switched off and zoom synchronised, so
    // it does not take the shared view away from the pages.
    auto* view = new CGoogleMapView;
    QWidget* control = view->Create(CRegistrySetting::g_GetGoogleMapEngine() == 1 ? 1 : 0, container);
    // The view goes with its container.
    auto* holder = new QObject(container);
    QObject::connect(holder, &QObject::destroyed, [view] { delete view; });
    view->SetZoomSync(true);
    view->SetEnableEditMap(false);
    view->ShowMapPage(nullptr, false);
    return control;
  });
}

// Makes an action for each table row, then lays out the menus from kMenus with these actions.
// Toolbar and menus share the same action objects, so enabling one in UpdateCommands shows in both
// places.
void CMainFrame::BuildMenus() {
  for (const Command_S& row : kCommands) {
    // A tab splits caption and shortcut: "&Save Project\tCtrl+S" gives the caption "&Save Project"
    // and the key Ctrl+S; a row without a tab gets no shortcut.
    auto* action = new QAction(QString::fromUtf8(row.text).section(QLatin1Char('\t'), 0, 0), this);
    const QString shortcut = QString::fromUtf8(row.text).section(QLatin1Char('\t'), 1);
    if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
    action->setData(row.id);
    if (row.icon) {
      action->setIcon(
          QIcon::fromTheme(QString::fromLatin1(row.icon),
                           style()->standardIcon(static_cast<QStyle::StandardPixmap>(row.fallbackIcon))));
    }
    const int id = row.id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[row.id] = action;
    // An action on the frame itself answers to its shortcut without being in a menu. F6, Shift+F6
    // and Ctrl+O depend on this, as 57680, 57681 and 57601 are in no menu.
    addAction(action);
  }
  m_actions[32775]->setCheckable(true);
  for (const Menu_S& layout : kMenus) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(layout.title));
    m_menus.push_back(menu);
    // Items go to target, which is the menu itself except between the two submenu markers.
    QMenu* target = menu;
    for (int id : layout.items) {
      if (id == kSeparator) {
        target->addSeparator();
      } else if (id == kMediaSubmenu) {
        target = menu->addMenu(QStringLiteral("&Add Media Files..."));
      } else if (id == kSubmenuEnd) {
        target = menu;
      } else {
        target->addAction(m_actions.at(id));
      }
    }
    // States are worked out again each time a menu opens, so changes that sent no message still
    // show correctly.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      TraceLog::Instance().Write(u">>CMainFrame::i_OnAddRemoveMenuItem\n");
      UpdateCommands();
      PrepareMenu(menu);
    });
  }
}

void CMainFrame::BuildMapMenu() {
  // Index 2 is the Map entry of kMenus, left empty there; it has to move along if a menu is added
  // before it.
  QMenu* menu = m_menus.at(2);
  for (int id : CMainAreaMapWnd::MapMenuCommands()) {
    if (id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(CMainAreaMapWnd::CommandText(id));
    action->setCheckable(true);
    // These actions run in the map window directly and have no row in the command table, so
    // neither UpdateCommands nor RunCommand deals with them.
    connect(action, &QAction::triggered, this, [this, id] { m_areaMap->RunCommand(id); });
    // State and tick are read from the map window at each opening, which also corrects the tick a
    // click has toggled by itself.
    connect(menu, &QMenu::aboutToShow, action, [this, action, id] {
      const CMainAreaMapWnd::CommandState_S state = m_areaMap->CommandState(id);
      action->setEnabled(state.enabled);
      action->setChecked(state.checked);
    });
  }
}

// Sets the captions that depend on the language and goes down into submenus. It runs at each
// opening and after a language change, so it must give the same result however often it is called.
void CMainFrame::PrepareMenu(QMenu* menu) {
  // actions() returns a copy of the list, so removing an item inside the loop does not upset it.
  for (QAction* action : menu->actions()) {
    // Separators, submenus and the Map menu's items carry no number; they give 0 and match none of
    // the tests.
    const int id = action->data().toInt();
    if (id == 57664) action->setText(LangText(IDS_ABOUT_WAYFARN));
    if (id == 33005) action->setText(LangText(IDS_TECHNICAL_SUPPORT));
    // The destination file items have no work; the raw data manager stays reachable here.
    if (id == 33025 || id == 33026) menu->removeAction(action);
    if (action->menu()) PrepareMenu(action->menu());
  }
}

void CMainFrame::BuildToolBar() {
  m_mainBar = addToolBar(QStringLiteral("Main"));
  m_mainBar->setObjectName(QStringLiteral("mainToolBar"));
  m_mainBar->setIconSize(QSize(32, 32));
  m_mainBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  for (int id : kToolBar) {
    if (id == kSeparator) {
      m_mainBar->addSeparator();
    } else {
      m_mainBar->addAction(m_actions.at(id));
    }
  }
  m_themeBar = addToolBar(QStringLiteral("Theme"));
  m_themeBar->setObjectName(QStringLiteral("themeToolBar"));
  m_themeBar->addAction(QStringLiteral("Fusion"), this,
                        [] { QApplication::setStyle(QStringLiteral("Fusion")); });
  m_themeBar->hide();
  // The tick follows the toolbar's real state, also when it is hidden by other means than the menu
  // item.
  connect(m_themeBar, &QToolBar::visibilityChanged, m_actions.at(32775), &QAction::setChecked);
}

// Adds the zone list and the daylight box to the main toolbar, so BuildToolBar must have run.
void CMainFrame::BuildTimeZoneControls() {
  m_zoneLabel = new QLabel(this);
  m_zoneBox = new QComboBox(this);
  m_daylightBox = new QCheckBox(this);
  m_zoneBox->setMinimumWidth(200);
  m_zoneBox->view()->setMinimumWidth(450);
  m_mainBar->addWidget(m_zoneLabel);
  m_mainBar->addWidget(m_zoneBox);
  m_mainBar->addWidget(m_daylightBox);
  m_daylightBox->setChecked(CRegistrySetting::g_GetDaylightSaving() == 1);
  // activated, and clicked below, fire on user input only. Filling the box or setting the tick
  // from code therefore sends no time-zone message.
  connect(m_zoneBox, &QComboBox::activated, this, &CMainFrame::OnZonePicked);
  connect(m_daylightBox, &QCheckBox::clicked, this, &CMainFrame::OnDaylightClicked);
  FillZoneBox();
}

void CMainFrame::FillZoneBox() {
  // While the start-up's thread loads the list, the box waits for it with the frame's events going
  // on; without that thread the list is loaded here.
  if (CTimeZoneList::IsLoading()) {
    // A disabled box keeps the user from opening a list that is still empty.
    m_zoneBox->setEnabled(false);
    // With the frame as receiver, a poll still waiting is dropped when the frame is destroyed.
    QTimer::singleShot(kZoneListPollMs, this, &CMainFrame::FillZoneBox);
    return;
  }
  for (const TimeZoneEntry* entry : CTimeZoneList::Loaded().DisplayOrder())
    m_zoneBox->addItem(entry->displayName, entry->standardName);
  // The standard name is kept as item data and is what the setting stores, so a zone is found
  // again whatever its display text. An unknown name gives -1, which leaves nothing selected.
  m_zoneBox->setCurrentIndex(m_zoneBox->findData(LangQString(CRegistrySetting::g_GetPresetDispTimeZone())));
  m_zoneBox->setEnabled(true);
}

// Saves the chosen zone, gives its bias to the photo manager and tells the other windows.
// OnDaylightClicked calls it too, to send the bias anew for the same zone.
void CMainFrame::OnZonePicked() {
  // Happens when the daylight box is clicked while the zone list is still loading or no zone is
  // selected.
  if (m_zoneBox->currentIndex() < 0) return;
  const QString standard = m_zoneBox->currentData().toString();
  const TimeZoneEntry* entry = CTimeZoneList::Loaded().FindByStdName(standard);
  if (!entry) return;
  CRegistrySetting::g_SetPresetDispTimeZone(ToWide(standard));
  // With a Bias of 300 and a DaylightBias of -60, the value sent is 240 with daylight saving on
  // and 300 with it off.
  int32_t bias = entry->zone.Bias;
  if (CRegistrySetting::g_GetDaylightSaving() == 1) bias += entry->zone.DaylightBias;
  // The photo manager gets the new bias before the message goes out, so windows that redraw on the
  // message already read the new times.
  CPhotoManager::GetInstance().SetDisplayTimeBias(bias);
  TimeZoneChangedMsg::Send(m_hubId, bias);
}

void CMainFrame::OnDaylightClicked() {
  // Flips the stored setting and then sets the box from it, so the setting decides and the two
  // can't drift apart.
  const int32_t on = CRegistrySetting::g_GetDaylightSaving() == 1 ? 0 : 1;
  CRegistrySetting::g_SetDaylightSaving(on);
  m_daylightBox->setChecked(on == 1);
  OnZonePicked();
}

// Puts the trip tree in a dock that is allowed on the left side only. SetLocalizedTexts finds the
// dock by its object name, so the name must be the same in both places.
void CMainFrame::BuildLeftBar() {
  auto* dock = new QDockWidget(this);
  dock->setObjectName(QStringLiteral("leftBar"));
  dock->setAllowedAreas(Qt::LeftDockWidgetArea);
  auto* tabs = new QTabWidget(dock);
  tabs->setTabPosition(QTabWidget::South);
  m_tripTree = new CPrjTreeDlg(m_document, nullptr);
  tabs->addTab(CThinFrame::Attach(m_tripTree), LangText(IDS_PROJECT_TREE_TAB));
  dock->setWidget(tabs);
  addDockWidget(Qt::LeftDockWidgetArea, dock);
  resizeDocks({dock}, {250}, Qt::Horizontal);
  tabs->resize(250, 400);
}

// Writes the texts that depend on the language, both at start-up and after a change of language.
// The tabs were added with empty captions and get their first ones here.
void CMainFrame::SetLocalizedTexts() {
  m_zoneLabel->setText(LangText(IDS_DISPLAY_TIME_ZONE) + QLatin1Char(' '));
  m_daylightBox->setText(LangText(IDS_DAYLIGHT_SAVING));
  m_pages->setTabText(kTrackListPage, LangText(IDS_TRACK_LIST));
  m_pages->setTabText(kSpeedAltitudePage, LangText(IDS_SPEED_ALTITUDE_VIEW));
  m_pages->setTabText(kPhotoViewPage, LangText(IDS_PHOTO_VIEW));
  m_pages->setTabText(kPhotoListPage, LangText(IDS_PHOTO_LIST));
  m_pages->setTabText(kMediaListPage, LangText(IDS_MEDIA_LIST));
  m_photoView->UpdateLocalizedTexts();
  m_photoList->UpdateColumnCaptions();
  m_photoProperties->UpdateLocalizedTexts();
  if (auto* dock = findChild<QDockWidget*>(QStringLiteral("leftBar")))
    dock->setWindowTitle(LangText(IDS_WND_TABS));
}

// Runs after the options dialog or the tool command changed the language. The frame renews its own
// menus and windows first and only then tells others through the hub.
void CMainFrame::ResetLocalizedResources() {
  TraceLog::Instance().Write(u">>CMainFrame::ResetLocalizedResources\n");
  for (QMenu* menu : m_menus) PrepareMenu(menu);
  SetLocalizedTexts();
  m_trackList->Relocalize();
  m_speedView->Relocalize();
  statusBar()->clearMessage();
  LanguageChangedMsg::Send(m_hubId);
}

// A static function, as the hub takes a plain callback; the frame comes back through the user
// pointer given at registration.
int32_t CMainFrame::OnHub(int32_t sender, int32_t code, utHubParam_C, void* user) {
  auto* frame = static_cast<CMainFrame*>(user);
  // The frame's own messages are left out, so that it does not rebuild the map view in answer to
  // itself.
  if (sender != frame->m_hubId && code == kHubMapEngineChanged) frame->RebuildMapView();
  if (code == kHubTripChanged) frame->UpdateCommands();
  return 0;
}

// Tells whether a rule holds for the present trip, photos and tracks. The photo rules also need an
// open trip, whatever the photo manager still holds.
bool CMainFrame::RuleHolds(Rule rule) const {
  const bool open = TripMgr::Instance().GetActiveProject() != nullptr;
  const CPhotoManager& photos = CPhotoManager::GetInstance();
  switch (rule) {
    case Rule::kAlways:
      return true;
    case Rule::kProjectOpen:
      return open;
    case Rule::kCurrentPhoto:
      return open && photos.GetCurrentPhoto() != nullptr;
    case Rule::kPhotos:
      return open && photos.GetPhotoCount() > 0;
    case Rule::kPhotosOrMedia:
      return open && (photos.GetPhotoCount() > 0 || photos.GetMediaCount() > 0);
    case Rule::kOneTrack:
      return ProjectTracks().size() >= 1;
    case Rule::kTwoTracks:
      return ProjectTracks().size() >= 2;
    case Rule::kMapWindow:
      // Not reached from UpdateCommands, which asks the map window about each such command
      // instead.
      return false;
  }
  return false;
}

// Enables a command only if it has a handler, its named command, if any, is registered, and its
// rule holds. It needs an action for each row, so it can't run before BuildMenus.
void CMainFrame::UpdateCommands() {
  for (const Command_S& row : kCommands) {
    const bool registered = !row.command || cmdMgr_C::Instance().IsRegistered(row.command);
    const bool holds = row.rule == Rule::kMapWindow ? m_areaMap->CommandState(MapCommandOf(row.id)).enabled
                                                    : RuleHolds(row.rule);
    m_actions.at(row.id)->setEnabled(row.handler && registered && holds);
  }
}

// Gives null for an unknown number, where at() would throw.
QAction* CMainFrame::Action(int id) const {
  const auto found = m_actions.find(id);
  return found == m_actions.end() ? nullptr : found->second;
}

// Runs one command if it is enabled now, and returns false if it is unknown or disabled. Handlers
// can call it again: the import wizard, 33036, can run 57601 inside itself.
bool CMainFrame::RunCommand(int id) {
  // Brought up to date first, as a shortcut or a call from code comes without a menu having been
  // opened.
  UpdateCommands();
  const Command_S* row = FindCommand(id);
  if (!row || !m_actions.at(id)->isEnabled()) return false;
  // Keeps the number of the outer command. When 57601 runs inside 33036, outer is 33036 and is put
  // back afterwards; for a command started by the user it is 0.
  const int outer = std::exchange(m_runningCommand, id);
  (this->*row->handler)();
  m_runningCommand = outer;
  UpdateCommands();
  // Only the outermost command carries out a close that was put off. The flag is cleared before
  // close() is called, and m_runningCommand is 0 again by then, so closeEvent does not put it off
  // a second time.
  if (outer == 0 && std::exchange(m_closeAfterCommand, false)) close();
  return true;
}

// The named command gets an object even when the caller has no parameters, so it need not deal
// with null. The empty object lives until Run returns.
bool CMainFrame::RunNamed(const char16_t* name, utJsonValue_C* param) {
  utJsonValue_C empty(utJsonValue_C::TypeObject);
  return cmdMgr_C::Instance().Run(name, param ? param : &empty);
}

// Shared by rows whose named command takes no parameters. It finds its row through
// m_runningCommand, so it works only when called by RunCommand, and its row must have a command
// name.
void CMainFrame::OnRowCommand() { RunNamed(FindCommand(m_runningCommand)->command, nullptr); }

void CMainFrame::OnUploadToFlickr() { RunFlickrUpload(this); }

void CMainFrame::OnUploadToLocr() { RunLocrUpload(this); }

// Like OnRowCommand, it depends on m_runningCommand to know which of the three Track items was
// chosen.
void CMainFrame::OnMapCommand() { m_areaMap->RunCommand(MapCommandOf(m_runningCommand)); }

void CMainFrame::OnNewProject() {
  // The present trip is dealt with first; false means that it must stay open, and nothing new is
  // made.
  if (!m_document->SaveIfModified()) return;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  param.ObjectSet(u"projectName", std::make_unique<utJsonValue_C>(m_document->NewProjectName()));
  RunNamed(u"newProject", &param);
}

void CMainFrame::OnOpenProject() {
  // The save question comes before the file dialog, so cancelling the file choice leaves the trip
  // open, saved or not as the user answered.
  if (!m_document->SaveIfModified()) return;
  const QStringList paths = m_dialogs.openFiles(QStringLiteral("Project File (*.oxm)"));
  if (paths.isEmpty()) return;
  WaitCursor wait;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  // One trip is open at a time, so only the first of the chosen files counts.
  SetText(param, u"projectFileName", paths.front());
  RunNamed(u"openProject", &param);
}

void CMainFrame::OnSaveProject() { RunNamed(u"saveProject", nullptr); }

// Serves both Save As and Export Trip File. A trip named "Alps" suggests "Alps.oxm", and an empty
// path means that the user cancelled.
void CMainFrame::OnSaveAs() {
  const QString name = LangQString(TripMgr::Instance().GetProjectName());
  const QString path = m_dialogs.saveFile(QStringLiteral("Trip File (*.oxm)"), name + QStringLiteral(".oxm"));
  if (path.isEmpty()) return;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  SetText(param, u"projectName", name);
  SetText(param, u"exportFileName", path);
  RunNamed(u"exportProject", &param);
}

void CMainFrame::OnImportTrips() {
  CPrjMgrDlg dialog(m_document, this);
  // The manager asks for files through the frame's hooks, so its dialogs behave like those of the
  // other commands.
  dialog.SetPickers([this] { return m_dialogs.openFiles(QStringLiteral("Map File (*.oxm)")); },
                    [this](const QString& name) {
                      return m_dialogs.saveFile(QStringLiteral("Trip File (*.oxm)"),
                                                name + QStringLiteral(".oxm"));
                    });
  dialog.SetImportMode(true);
  dialog.exec();
  // Imported trips open nothing, so no trip message refills the tree: it lists them now.
  if (m_tripTree) m_tripTree->FillTree();
}

void CMainFrame::OnExportKmz() {
  const QString path = m_dialogs.saveFile(QStringLiteral("Google Earth KMZ File (*.kmz)"), QString());
  if (path.isEmpty()) return;
  std::vector<int32_t> ids;
  // No choice is offered here: each track and each photo of the trip goes into the file.
  for (const auto& track : ProjectTracks()) ids.push_back(track.first);
  QStringList photos;
  for (const auto& photo : CPhotoManager::GetInstance().Photos())
    photos << QString::fromStdU16String(photo->GetSourcePath());
  utJsonValue_C param(utJsonValue_C::TypeObject);
  SetText(param, u"kmzFile", path);
  param.ObjectSet(u"exportTrackIdList", IdArray(ids));
  param.ObjectSet(u"exportPhotoList", TextArray(photos));
  param.ObjectSet(u"photoSize", std::make_unique<utJsonValue_C>(CRegistrySetting::g_GetMaxKMZPhotoSize()));
  RunNamed(u"exportKMZ", &param);
}

void CMainFrame::OnExportHtml() {
  CExportHtmlDlg dialog(this);
  dialog.exec();
}

void CMainFrame::OnImportWizard() {
  CImportWizard wizard(LangText(IDS_IMPORT_WIZARD_TITLE), this);
  // The second hook goes through RunCommand, so opening a trip from the wizard runs as a command
  // nested in this one.
  wizard.SetHooks({[this] { return m_document->SaveIfModified(); },
                   [this] { RunCommand(57601); },
                   {},
                   m_dialogs.pickDriveLogs,
                   m_dialogs.pickFolder});
  wizard.SetupSheet();
  // A cancelled run takes back every track it read: an unchanged trip stays unchanged.
  TripMgr& workspace = TripMgr::Instance();
  // Trip, name and modified state are noted before the wizard runs, to be compared once it has
  // ended.
  const vrkProject_C* trip = workspace.GetActiveProject();
  const utWString_C tripName = workspace.GetProjectName();
  const bool modified = m_document->IsModified();
  // The modified mark is taken back only after a cancelled run, on a trip that was unmodified
  // before, and only if the same trip is still open. The name is compared as well, because another
  // trip could have been made at the same address.
  if (wizard.exec() == QDialog::Rejected && !modified && trip != nullptr &&
      workspace.GetActiveProject() == trip &&
      std::u16string_view(workspace.GetProjectName().GetStr()) ==
          std::u16string_view(tripName.GetStr()))
    m_document->SetModifiedFlag(false);
}

void CMainFrame::OnExportWizard() {
  CExportWizard wizard(LangText(IDS_EXPORT_WIZARD_TITLE), this);
  // The wizard's own list is filled before SetupSheet, so its pages are set up with the tracks in
  // place.
  ProjectLines(wizard.TrackList());
  wizard.SetHooks({{}, [this] { OnSaveAs(); }, {}});
  wizard.SetupSheet();
  wizard.exec();
}

// The ids of the ticked tracks in row order, none after Cancel.
std::optional<std::vector<int32_t>> CMainFrame::PickTracks(uint32_t labelId) {
  utList_C<vrkLine_C*> lines;
  ProjectLines(lines);
  // Ids are collected in the same order as the list given to the dialog, so that a row number can
  // be used as an index.
  std::vector<int32_t> ids;
  for (utListNode_S* position = lines.GetHeadPosition(); position;)
    ids.push_back(utList_C<vrkLine_C*>::GetNext(position)->id);
  const auto ticked = m_dialogs.pickTracks(labelId, lines);
  if (!ticked) return std::nullopt;
  std::vector<int32_t> chosen;
  // With ids {7, 9, 12} and the rows 0 and 2 ticked, the result is {7, 12}. at() throws if a hook
  // returns a row that does not exist.
  for (int row : *ticked) chosen.push_back(ids.at(static_cast<size_t>(row)));
  return chosen;
}

void CMainFrame::OnExportTracks() {
  const auto ids = PickTracks(IDS_SELECT_TRACKS_TO_EXPORT);
  // Only Cancel stops here, before the user is asked for a file.
  if (!ids) return;
  const QString path = m_dialogs.saveFile(
      QStringLiteral("GPX File(*.gpx);;NMEA0183 File(*.nmea);;KML File(*.kml);;Excel File(*.csv)"),
      QString());
  if (path.isEmpty()) return;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  // The extension of the chosen path decides the format: "tour.day1.gpx" gives "gpx", as only the
  // part after the last dot is taken.
  SetText(param, u"ext", path.section(QLatin1Char('.'), -1));
  SetText(param, u"exportFileName", path);
  param.ObjectSet(u"exportTrackIdList", IdArray(*ids));
  RunNamed(u"exportTrack", &param);
}

// Cancel ends quietly, while a choice of fewer than two tracks gets the same message as a merge
// that failed.
void CMainFrame::OnMergeTracks() {
  const auto ids = PickTracks(IDS_SELECT_TRACKS_TO_MERGE);
  if (!ids) return;
  bool merged = false;
  if (ids->size() >= 2) {
    utJsonValue_C param(utJsonValue_C::TypeObject);
    param.ObjectSet(u"trackIdList", IdArray(*ids));
    // Success takes both: the command ran, and it left 1 as its result status.
    merged = RunNamed(u"mergeTrack", &param) && cmdMgr_C::Instance().GetResult().status == 1;
  }
  if (!merged) m_document->AskUser(LoadLangString(IDS_MERGE_FAILED), XMB::kIconStop | XMB::kOk);
}

void CMainFrame::OnReadDeviceLog() {
  const utWString_C root = V9kDrive::FindLoggerRoot();
  // No logger drive was found, so the log is read over the serial link by the named command.
  if (root.IsEmpty()) {
    WaitCursor wait;
    RunNamed(u"gpsReadLog", nullptr);
    return;
  }
  const auto chosen = m_dialogs.pickDriveLogs(V9kDrive::SessionRoot(root));
  // Both Cancel and an empty choice end the command without reading anything.
  if (!chosen || chosen->empty()) return;
  WaitCursor wait;
  // The named command reads over the serial link only; the drive's files go to its work operation.
  utList_C<vrkLine_C*> lines;
  gpsCmdObj_C::Instance().ReadLog(lines, true, true, &*chosen);
}

// Clears the log over the serial link or deletes chosen files from the logger's drive, depending
// on whether a drive is found. The drive branch asks no further question, as the user has picked
// the files.
void CMainFrame::OnClearDeviceLog() {
  const utWString_C root = V9kDrive::FindLoggerRoot();
  if (root.IsEmpty()) {
    // Over the serial link, once the user says so; No is the default button.
    if (m_document->AskUser(LoadLangString(IDS_GPS_CLEAR_QUESTION),
                            XMB::kYesNo | XMB::kIconQuestion | XMB::kDefaultButton2) == XMB::kIdYes)
      RunNamed(u"gpsClearLog", nullptr);
    return;
  }
  const auto chosen = m_dialogs.pickDriveLogs(V9kDrive::SessionRoot(root));
  if (!chosen || chosen->empty()) return;
  utWString_C failed;
  {
    // The block ends the wait cursor before an error is shown, so the message does not appear
    // under a busy pointer.
    WaitCursor wait;
    failed = DeleteLoggerLogs(*chosen);
  }
  if (!failed.IsEmpty()) m_document->ShowProjectError(TripMgr::kDeleteFailed, failed);
}

void CMainFrame::OnAddMediaFolder() {
  const QString folder = m_dialogs.pickFolder();
  if (folder.isEmpty()) return;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  SetText(param, u"folderName", folder);
  RunNamed(u"addPhotoFromFolder", &param);
}

void CMainFrame::OnAddMediaFiles() {
  const QStringList files = m_dialogs.openFiles(QStringLiteral(
      "Media File (all media type) (*.BMP *.DIB *.RLE *.JPG *.JPEG *.JPE *.JFIF *.GIF *.TIF *.TIFF *.PNG "
      "*dvr-ms "
      "*.mid *.rmi *.midi *.asf *.wm *.wma *.wmv *.wmd *.avi *.wav *.snd *.au *aif *.aifc *.aiff *.mp3 *.wax "
      "*.m3u *.wpl *.wvx *.wmx *.mpeg *.mpg *.mlv *.mp2 *.mpa *.mpe *.ifo *.vob *.mov *.mp4);;"
      "BMP (*.BMP *.DIB *.RLE);;JPEG (*.JPG *.JPEG *.JPE *.JFIF);;GIF (*.GIF);;TIFF (*.TIF *.TIFF);;"
      "PNG (*.PNG);;All files (*.*)"));
  // An empty list means Cancel; otherwise all chosen files go to one command run.
  if (files.isEmpty()) return;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  param.ObjectSet(u"fileNameList", TextArray(files));
  RunNamed(u"addPhotoFromFiles", &param);
}

void CMainFrame::OnRemovePhoto() {
  const CPhoto* photo = CPhotoManager::GetInstance().GetCurrentPhoto();
  // The rule has checked this already, but the handler reads the current photo again and can't go
  // on without one.
  if (!photo) return;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  SetText(param, u"photoName", QString::fromStdU16String(photo->GetSourcePath()));
  RunNamed(u"removePhoto", &param);
}

void CMainFrame::OnShiftPhotoTime() {
  CShiftPhotoTimeDlg dialog(this);
  // The shift goes straight to the command object, not through the named command on this row,
  // which still decides whether the item is enabled.
  if (dialog.exec() == QDialog::Accepted) photoCmdObj_C::Instance().ShiftPhotoTime(dialog.GetShift());
}

void CMainFrame::OnUploadToFacebook() {
  CUpload2FacebookWizard wizard;
  wizard.exec();
}

void CMainFrame::OnManageUploadedProjects() {
  CManageFacebookPrjDlg dialog(this);
  dialog.exec();
}

void CMainFrame::OnConfigGps() { RunTripLoggerSettings(this); }

void CMainFrame::OnRawDataManager() {
  // Modeless, one window per use; it frees itself when closed.
  auto* manager = new CRawDataMgrDlg(this);
  // If no log file could be opened the window is deleted unseen, since it would have nothing to
  // show.
  if (manager->OpenLogFile()) {
    manager->show();
  } else {
    delete manager;
  }
}

// Asks for a name, suggesting the trip's own, and asks again before an existing template is
// replaced, with Cancel as the default button.
void CMainFrame::OnSaveAsTemplate() {
  TripMgr& workspace = TripMgr::Instance();
  CRenameDlg prompt(LangQString(workspace.GetProjectName()), IDS_SAVE_AS_TEMPLATE, this);
  if (prompt.exec() != QDialog::Accepted) return;
  const utWString_C name = ToWide(prompt.NewName());
  if (workspace.IsTemplateExist(name) &&
      m_document->AskUser(FormatLangString(LoadWholeLangString(IDS_TEMPLATE_EXISTS).GetStr(), {name}),
                          XMB::kIconQuestion | XMB::kOkCancel | XMB::kDefaultButton2) != XMB::kIdOk)
    return;
  int32_t code = TripMgr::kOk;
  {
    // The block limits the wait cursor to the save itself, so it is gone when the result is
    // reported.
    WaitCursor wait;
    code = workspace.SaveAsTemplate(name);
  }
  m_document->ShowProjectError(code, name);
}

void CMainFrame::PrepareAreaMapPrint() {
  // The hidden window prints at the size of the client area, the whole trip in view.
  if (m_areaMap->size() == m_pages->size()) return;
  // The hidden window takes no part in the frame's layout, so it gets its size here and then fits
  // the trip to it.
  m_areaMap->resize(m_pages->size());
  m_areaMap->ShowProjectMap();
}

// One printer object serves all print commands, so choices made in Print Setup still hold for the
// next print or preview.
QPrinter& CMainFrame::Printer() {
  // Made with the first print command: setting up the print system is slow.
  if (!m_printer) m_printer = std::make_unique<QPrinter>();
  return *m_printer;
}

// Print and print preview are the area map's, the document's view.
void CMainFrame::OnPrint() {
  PrepareAreaMapPrint();
  m_areaMap->OnFilePrint(Printer());
}

void CMainFrame::OnPrintPreview() {
  PrepareAreaMapPrint();
  m_areaMap->OnFilePrintPreview(Printer());
}

void CMainFrame::OnPrintSetup() {
  QPrintDialog dialog(&Printer(), this);
  dialog.setWindowTitle(tr("Print Setup"));
  dialog.exec();
}

// "Import icons" opens the file dialog before the manager.
void CMainFrame::OnIconManager() {
  CIconMgrDlg dialog(this);
  dialog.SetHooks(
      {[this](const QString& filter) -> std::optional<QStringList> {
         const QStringList files = m_dialogs.openFiles(filter);
         // An empty choice becomes nullopt, which tells the icon manager that the user cancelled.
         if (files.isEmpty()) return std::nullopt;
         return files;
       },
       [this](const utWString_C& text, uint32_t style) { return m_document->AskUser(text, style); },
       [this](int32_t code, const utWString_C& name) { m_document->ShowProjectError(code, name); }});
  // 32861 and 32863 share this handler, and only the first starts with the import.
  dialog.SetImportFirst(m_runningCommand == 32861);
  dialog.DoModal();
}

// Gives the dialog access to the destination store through two callbacks. Capturing the store by
// reference is fine, because it is a single instance that outlives the dialog.
void CMainFrame::OnEditCategories() {
  DestinationMgr& store = DestinationMgr::Instance();
  CEditCategoryDlg::Categories_S categories;
  categories.names = [&store] {
    std::vector<QString> names;
    for (int32_t i = 0; i < store.GetCategoryCount(); ++i)
      names.push_back(LangQString(store.GetCategoryName(i)));
    return names;
  };
  categories.rename = [&store](int index, const QString& name) {
    // The trip is marked as modified only when the store reports that it took the name.
    if (store.SetCategoryName(index, ToWide(name))) TripMgr::Instance().SetDocumentModified(true);
  };
  CEditCategoryDlg dialog(categories, this);
  dialog.exec();
}

void CMainFrame::OnShowThemeBar() { m_themeBar->setVisible(!m_themeBar->isVisible()); }

void CMainFrame::OnOptions() {
  COptionsDlg dialog(this);
  // The texts change while the options dialog is still open; the connection ends with the dialog.
  connect(&dialog, &COptionsDlg::languageChanged, this, &CMainFrame::ResetLocalizedResources);
  dialog.exec();
}

// Shows or hides the download arrow. Calls can repeat: a second start, or a stop without a start,
// changes nothing.
void CMainFrame::UpdateDownloadAnimateStatusBarCtrlStatus(bool start) {
  TraceLog::Instance().Write(u">>CMainFrame::UpdateDownloadAnimateStatusBarCtrlStatus\n");
  // isVisibleTo tells whether the arrow would show if the frame did, so the test also works while
  // the frame itself is hidden.
  if (start && !m_animation->isVisibleTo(this)) {
    statusBar()->insertPermanentWidget(0, m_animation);
    m_animation->show();
    m_animation->Play();
  } else if (!start && m_animation->isVisibleTo(this)) {
    m_animation->Stop();
    // removeWidget hides the arrow without deleting it, so the next start can insert the same
    // widget again.
    statusBar()->removeWidget(m_animation);
  }
}

// Called as command 57665, so closeEvent puts this close off and RunCommand closes the frame once
// the handler has returned.
void CMainFrame::OnExit() { close(); }

namespace {

// The panes of a page: the widgets its splitters divide it into, in order.
void CollectPanes(QWidget* widget, std::vector<QWidget*>& panes) {
  // A widget that is no splitter counts as one pane, whatever it contains.
  auto* splitter = qobject_cast<QSplitter*>(widget);
  if (!splitter) {
    panes.push_back(widget);
    return;
  }
  // Going down into nested splitters turns the media page, with one splitter inside another, into
  // a flat list.
  for (int i = 0; i < splitter->count(); ++i) CollectPanes(splitter->widget(i), panes);
}

}  // namespace

// Moves the focus by step panes on the current page and wraps round at both ends. With fewer than
// two panes there is nowhere to go.
void CMainFrame::SwitchPane(int step) {
  std::vector<QWidget*> panes;
  if (QWidget* page = m_pages->currentWidget()) CollectPanes(page, panes);
  const int count = static_cast<int>(panes.size());
  if (count < 2) return;
  QWidget* focus = focusWidget();
  int current = -1;
  // The focus is usually on a child deep inside a pane, so ancestors are checked as well; current
  // stays -1 when no pane holds it.
  for (int i = 0; i < count; ++i)
    if (focus && (focus == panes[i] || panes[i]->isAncestorOf(focus))) current = i;
  // Adding count keeps the sum from going negative. With three panes, a step of 1 from pane 2
  // gives (2 + 1 + 3) % 3 = 0. Without a focused pane, a step of 1 starts from -1 and gives 0, and
  // a step of -1 starts from 0 and gives 2, the last pane.
  QWidget* next = panes[((current < 0 ? (step > 0 ? -1 : 0) : current) + step + count) % count];
  // A pane that takes no focus itself hands it to its first child that does.
  QWidget* target = next;
  if (target->focusPolicy() == Qt::NoFocus)
    for (QWidget* child : next->findChildren<QWidget*>())
      if (child->focusPolicy() != Qt::NoFocus && child->isVisible()) {
        target = child;
        break;
      }
  target->setFocus(Qt::OtherFocusReason);
}

namespace {

// Lists the local files in dragged data; web links and the like are skipped, and null data gives
// an empty list.
QStringList DroppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return files;
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Without this acceptance Qt sends no drop event, so a drag that carries no local file is turned
  // down at the edge of the window.
  if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  for (const QString& file : files) {
    // Files are opened in the order dropped, and the first one refused ends the run, leaving the
    // later ones unopened.
    if (!m_document->OpenDroppedFile(file)) return;
  }
}

// Decides whether the window may close. It refuses while a close is being put off or a command
// runs, and when SaveModified returns false; only then does the base class get the event.
void CMainFrame::closeEvent(QCloseEvent* event) {
  // Kept in a variable because a running command, tested next, can put off the close as well.
  bool putOff = m_runClose.PutOff();
  // The save question comes once the command has returned and marked what it changed: a close put
  // off by its run can come while the command still shows a message.
  if (!putOff && m_runningCommand != 0) {
    // RunCommand reads this flag when the outermost command returns and then calls close() again,
    // which brings the save question.
    m_closeAfterCommand = true;
    putOff = true;
  }
  if (putOff || !m_document->SaveModified()) {
    event->ignore();
    return;
  }
  // An edit made while the save ran is kept for the next start as a quit keeps it.
  if (!TripMgr::Instance().Edits().Pending()) m_document->SetModifiedFlag(false);
  QMainWindow::closeEvent(event);
}
