#include "wayfarn/ui/shell/CTorvaneApp.h"

#include <QDir>

#include <filesystem>

#include "CCmdLineParser.h"
#include "wayfarn/ui/shell/CInitSplashScreenWnd.h"
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/shell/CMainFrame.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "CSettingKey.h"
#include "CTempFolder.h"
#include "CTimeZoneList.h"
#include "wayfarn/ui/shell/CmyPOIDoc.h"
#include "LangText.h"
#include "PendingEdits.h"
#include "wayfarn/commands/RegisterCmdTable.h"
#include "SavedWindowPlace.h"
#include "TraceLog.h"
#include "wayfarn/TripMapPage.h"
#include "wayfarn/TripWorkNames.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"
#include "cmdMgr.h"
#include "wayfarn/ui/shell/helpCmdObj.h"
#include "wayfarn/commands/prjCmdObj.h"
#include "wayfarn/toolCmdObj.h"
#include "utProgramHubs.h"
#include "utStrPairList.h"
#include "utUtf8Text.h"

namespace {

constexpr const char16_t* kViewOptionNames[3] = {u"AppViewOptions_ShowCalibPoint", u"AppViewOptions_ShowExternalPOI",
                                                 u"AppViewOptions_ShowPOIInfoTip"};

int32_t IgnoreHub(int32_t, int32_t, utHubParam_C, void*) { return 0; }

void TraceFromWorkspace(const char16_t* text) {
  TraceLog::Instance().Write(text);
  TraceLog::Instance().Write(u"\n");
}

utWString_C ToWide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

CSettingKey Options() { return CSettingKey(CRegistrySetting::GetKeyPath(), platform::RegKey::currentUser()); }

// The file named on the command line: the first argument that is not a switch.
QString FileArgument(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (!IsSwitchArgument(arguments[i].toStdU16String())) return arguments[i];
  }
  return {};
}

}  // namespace

CTorvaneApp::CTorvaneApp(QStringList arguments, Folders_S folders)
    : m_arguments(std::move(arguments)), m_folders(std::move(folders)), m_timeZones(CTimeZoneList::LoadInBackground()) {
  m_hubId = GetPrjMsgHub().Register(&IgnoreHub, this);
  QDir().mkpath(LangQString(m_folders.data));
  TraceLog::SetFolder(m_folders.data);
  prjCmdObj_C::Instance().SetExitSteps([this] {
    ExitProgram();
    return 0;
  });
}

CTorvaneApp::~CTorvaneApp() {
  TripMgr::Instance().SetUnsavedWorkPrompts({});
  m_frame.reset();
  m_document.reset();
  prjCmdObj_C::Instance().SetExitSteps({});
  GetPrjMsgHub().Unregister(m_hubId);
}

void CTorvaneApp::ProcessRegressCmdArgs() {
  std::vector<std::string> narrow;
  for (const QString& argument : m_arguments) narrow.push_back(argument.toStdString());
  std::vector<const char*> argv;
  for (const std::string& argument : narrow) argv.push_back(argument.c_str());
  const CCmdLineParser line(static_cast<int>(argv.size()), argv.data());
  const utWString_C workspace = DefaultWorkspaceFolder(m_folders.documents);
  QDir().mkpath(LangQString(workspace));
  m_logPaths = CommandLogPathsOf(line, workspace);
  if (!KeepEarlierRunLogs(m_logPaths)) TraceLog::Instance().Write(u">>the earlier run's command log is written over\n");
  cmdMgr_C::Instance().Start(m_logPaths.journal.GetStr(), m_logPaths.dump.GetStr());
}

void CTorvaneApp::InitPrjMgr() {
  TripMgr& workspace = TripMgr::Instance();
  workspace.SetTraceCallback(&TraceFromWorkspace);
  workspace.SetInstallDir(m_folders.program, m_folders.data);
  workspace.SetWorkspaceFolder(DefaultWorkspaceFolder(m_folders.documents));
}

void CTorvaneApp::LoadViewOptions(bool options[3]) {
  TraceLog::Instance().Write(u">>LoadViewOptionFromReg\n");
  const CSettingKey key = Options();
  for (int i = 0; i < 3; ++i) options[i] = key.GetBool(kViewOptionNames[i], options[i]);
}

void CTorvaneApp::SaveViewOptions(const bool options[3]) {
  TraceLog::Instance().Write(u">>SaveViewOptionToReg\n");
  const CSettingKey key = Options();
  for (int i = 0; i < 3; ++i) key.SetInt(kViewOptionNames[i], options[i] ? 1 : 0);
}

void CTorvaneApp::ApplyTimeOptions() {
  TraceLog::Instance().Write(u">>LoadViewOptionFromReg\n");
  // The two zones are read on their own: the whole table is being read beside the start.
  CPhotoManager& photos = CPhotoManager::GetInstance();
  const std::optional<TimeZoneData_S> photoZone =
      CTimeZoneList::ReadZone(LangQString(CRegistrySetting::g_GetPresetPhotoTimeZone()));
  photos.SetCameraTimeBias(photoZone ? photoZone->Bias : 0);
  int32_t display = 0;
  if (const std::optional<TimeZoneData_S> zone =
          CTimeZoneList::ReadZone(LangQString(CRegistrySetting::g_GetPresetDispTimeZone()))) {
    display = zone->Bias + (CRegistrySetting::g_GetDaylightSaving() == 1 ? zone->DaylightBias : 0);
  }
  photos.SetDisplayTimeBias(display);
  photos.SetMatchTolerance(CRegistrySetting::g_GetMaxDiffPhotoTime());
  photos.SetMatchRadius(CRegistrySetting::g_GetGroupPhotoDistance());
}

bool CTorvaneApp::InitInstance() {
  ProcessRegressCmdArgs();
  TraceLog::Instance().Write(u">>After ProcessRegressCmdArgs\n");
  m_markerState = CheckRunMarker(m_marker, utToUtf8(m_folders.data.GetStr()));
  // Temporary folders of earlier runs that could not remove them go now.
  for (const QString& parent : TripMapPageParents())
    if (!parent.isEmpty()) CTempFolder::RemoveLeftBehind(std::filesystem::path(parent.toStdU16String()));
  // The page layer (WebEngine) and the drawing set up with the application object.
  TraceLog::Instance().Write(u">>CefInitialize\n");
  TraceLog::Instance().Write(u">>Initialize GDI+.\n");
  TraceLog::Instance().Write(u">>InitCommonControls\n");
  TraceLog::Instance().Write(u">>Initialize OLE libraries\n");
  TraceLog::Instance().Write(u">>CWinApp::InitInstance\n");
  TraceLog::Instance().Write(u">>InitPrjMgr\n");
  InitPrjMgr();
  TraceLog::Instance().Write(u">>SetupUiAdvancedOptions\n");
  LoadViewOptions(m_viewOptions);
  TraceLog::Instance().Write(u">>LoadUnitOptionFromReg\n");
  ApplyTimeOptions();
  SavedWindowPlace::SetProfileSection(kWayfarnWindowPlaces);
  TraceLog::Instance().Write(u">>Register the application's document templates\n");
  m_document = std::make_unique<CmyPOIDoc>();
  TraceLog::Instance().Write(u">>EnableShellOpen\n");
  TraceLog::Instance().Write(u">>RegisterShellFileTypes\n");
  TraceLog::Instance().Write(u">>ParseCommandLine\n");
  const QString file = FileArgument(m_arguments);
  TraceLog::Instance().Write(u">>RegisterCmdTable\n");
  RegisterCmdTable();
  helpCmdObj_C::Instance().RegisterCommands();
  toolCmdObj_C::Instance().RegisterCommands();
  TraceLog::Instance().Write(u">>ProcessShellCommand\n");
  TraceLog::Instance().Write(u">>Get preset language setting from registry\n");
  CMainAreaMapWnd::LoadScannedMaps(LangQString(m_folders.data));
  m_frame = std::make_unique<CMainFrame>(m_document.get());
  m_dialogOwner = std::make_unique<platform::DialogOwner>(m_frame.get());
  m_document->SetMainWindow(m_frame.get());
  auto splash = std::make_unique<CInitSplashScreenWnd>(m_frame.get());
  splash->show();
  splash->SetText(QString());
  TraceLog::Instance().Write(u">>CMainFrame::ActivateFrame\n");
  m_frame->showMaximized();
  TraceLog::Instance().Write(u">>CMainFrame::Reset\n");
  TripMgr::Instance().SetDocument(m_document.get());
  SetTravelDocument(m_document.get());
  // The offer comes before any window is active (nor is one made so without a window manager):
  // its boxes belong to the frame, so they open over it.
  CmyPOIDoc* document = m_document.get();
  CMainFrame* frame = m_frame.get();
  UnsavedWorkPrompts_S unsaved;
  unsaved.ask = [document, frame](const utWString_C& question) {
    return document->AskUser(question, XMB::kIconQuestion | XMB::kYesNo, frame) == XMB::kIdYes;
  };
  unsaved.askDefaultNo = [document, frame](const utWString_C& question) {
    return document->AskUser(question, XMB::kIconQuestion | XMB::kYesNo | XMB::kDefaultButton2, frame) == XMB::kIdYes;
  };
  unsaved.tell = [document, frame](const utWString_C& text) {
    document->AskUser(text, XMB::kIconExclamation | XMB::kOk, frame);
  };
  NameTripWork(unsaved);
  TripMgr::Instance().SetUnsavedWorkPrompts(std::move(unsaved));
  TraceLog::Instance().Write(u">>m_iconPoolListHdl.UpdateListFromIconMgr\n");
  TraceLog::Instance().Write(u">>CMainFrame::DragAcceptFiles\n");
  m_frame->setAcceptDrops(true);
  bool readLog = false;
  for (const QString& argument : m_arguments.mid(1)) {
    const QString name = argument.mid(1).section(QLatin1Char(':'), 0, 0);
    if ((argument.startsWith(QLatin1Char('-')) || argument.startsWith(QLatin1Char('/'))) &&
        name.compare(QLatin1String("readLog"), Qt::CaseInsensitive) == 0) {
      readLog = true;
    }
  }
  bool opened = false;
  if (!file.isEmpty()) {
    TraceLog::Instance().Write(u">>import oxm file\n");
    utJsonValue_C param(utJsonValue_C::TypeObject);
    param.ObjectSet(u"projectFileName", std::make_unique<utJsonValue_C>(ToWide(file)));
    // A file that did not open was told by the open itself; the program starts as without one.
    opened = cmdMgr_C::Instance().Run(u"openProject", &param) && cmdMgr_C::Instance().GetResult().status == 1;
  }
  if (!opened) {
    StartAction();
    m_frame->ShowMapPageUnlessShown();
  }
  // Scanned maps whose calibration is refused are told at the start, not only once a map window
  // that draws them is opened; the splash, which stays on top, goes first.
  if (CMainAreaMapWnd::ScannedMapsRefused()) {
    splash.reset();
    CMainAreaMapWnd::TellRefusedScannedMaps(m_frame.get());
  }
  if (!opened && (CRegistrySetting::g_GetImportWizardOnStartup() || readLog)) {
    splash.reset();
    TraceLog::Instance().Write(u">>run the import wizard\n");
    if (m_wizard) m_wizard();
  }
  if (!m_logPaths.play.IsEmpty()) cmdMgr_C::Instance().ReplayFile(m_logPaths.play.GetStr());
  TraceLog::Instance().Write(u">>return CTorvaneApp::InitInstance\n");
  // The splash goes as the start ends.
  return true;
}

bool CTorvaneApp::StartAction() {
  TraceLog::Instance().Write(u">>create a new project\n");
  TripMgr& workspace = TripMgr::Instance();
  if (workspace.GetActiveProject()) return true;
  utStrPairList_C projects;
  workspace.ListProjects(projects);
  if (projects.GetCount() == 0) {
    TripChangedMsg::Send(m_hubId);
    return true;
  }
  // The work a run left unsaved is offered as its trip opens: that trip opens, and the user hears
  // at once of every other one.
  const std::vector<utWString_C> unsaved = workspace.TripsWithUnsavedWork();
  if (unsaved.size() > 1) {
    utWString_C names;
    for (const utWString_C& name : unsaved) {
      if (!names.IsEmpty()) names.Append(u", ");
      names.Append(name);
    }
    m_document->AskUser(FormatLangString(LoadLangString(IDS_UNSAVED_TRIPS).GetStr(), {names}),
                        XMB::kIconInformation | XMB::kOk);
  }
  WaitCursor wait;
  return m_document->OpenProject(StartProjectOf(projects, CRegistrySetting::g_GetLastProject(), unsaved));
}

int CTorvaneApp::ExitInstance(int code) {
  // Journals the exit; its exit steps (once per process) and this call run ExitProgram once.
  prjCmdObj_C::Instance().ExitProg();
  ExitProgram();
  return code;
}

void CTorvaneApp::ExitProgram() {
  if (m_exited) return;
  m_exited = true;
  SaveViewOptions(m_viewOptions);
  // The units are stored whenever the options change them, so the store is already current.
  TraceLog::Instance().Write(u">>SaveUnitOptionToReg\n");
  // Photo copies still going for a Google Earth view stop now.
  CPhotoManager::GetInstance().StopPhotoCopies();
  // A quit that never asked about the changes (a signal, a logout) keeps them in the marked
  // working copy for the next start's offer; the stored trip stays as the user last saved it.
  PendingEdits::FlushAll();
  if (m_document && m_document->IsModified()) TripMgr::Instance().KeepUnsavedWork();
  SetTravelDocument(nullptr);
  TripMgr::Instance().SetDocument(nullptr);
  TripMgr::Instance().CloseProject(false);
  m_marker.Remove();
}
