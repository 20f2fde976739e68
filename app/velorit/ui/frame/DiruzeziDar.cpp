#include "velorit/ui/frame/DiruzeziDar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "velorit/ui/dialogs/ActiveUserCheck.h"
#include "velorit/ui/dialogs/CAddNewUserDlg.h"
#include "CCmdLineParser.h"
#include "velorit/ui/frame/CInitSplashScreenWnd.h"
#include "velorit/ui/frame/CMainFrame.h"
#include "CPDlgThread.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportDate.h"
#include "velorit/CSportTrack.h"
#include "CTempFolder.h"
#include "velorit/ui/commands/CommandOwner.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "DesktopLanguage.h"
#include "IconMgr.h"
#include "LangText.h"
#include "NamedIconList.h"
#include "ProgramStart.h"
#include "QuitOnSignal.h"
#include "velorit/ui/commands/RegisterCmdTable.h"
#include "velorit/ui/frame/RestartProtocol.h"
#include "SavedWindowPlace.h"
#include "velorit/ui/dialogs/SportDBPromptsGui.h"
#include "velorit/SportWorkNames.h"
#include "velorit/ui/dialogs/SpreadsheetHooksGui.h"
#include "TraceLog.h"
#include "velorit/UnitSettings.h"
#include "UserDataFolder.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritShellStrings.h"
#include "velorit/VeloritStrings.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"
#include "cmdMgr.h"
#include "duUnits.h"
#include "utFiles.h"
#include "utList.h"
#include "utUtf8Text.h"

namespace {

DiruzeziDar* g_app = nullptr;

// The first user comes from the add-user dialog, which cannot be cancelled then; closing it or a
// quit request gives none.
std::optional<ProfileUserData_S> AskFirstUser(QWidget* owner) {
  CAddNewUserDlg dialog(owner);
  dialog.SetFirstUserMode();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.GetUserData();
}

DiruzeziDar::FirstUserDialog& FirstUserDialogHook() {
  static DiruzeziDar::FirstUserDialog dialog = AskFirstUser;
  return dialog;
}

utWString_C Wide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

QString WithSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// A command log or dump path that may be created or emptied: not a folder, and not an existing
// file of something else than our UTF-16 logs (which start with FF FE).
bool IsWritableLogPath(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return true;
  if (!info.isFile()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(2);
  return head.isEmpty() || head == QByteArray("\xFF\xFE", 2);
}

QString CheckedLogPath(const QString& path, const char* what) {
  if (path.isEmpty() || IsWritableLogPath(path)) return path;
  TraceLine(QStringLiteral(">>ProcessRegressCmdArgs: %1 \"%2\" is not a log file; left off")
                .arg(QLatin1String(what), path));
  return QString();
}

void BroadcastActiveUser(CSportUser* user) {
  UsersChange_S change{UsersChange_S::kActiveUserSet, user};
  GetAppMsgHub().Broadcast(-1, kAppHubUsersChanged, change);
}

// Whether the first user's data can make a user: a name, a birth date, a height and a weight.
bool IsUsableUserData(const ProfileUserData_S& data) {
  return !data.name.IsEmpty() && data.birthDate.IsValid() && data.heightCm > 0.0 && data.weightKg > 0.0;
}

}  // namespace

std::function<void(const QString&)>& TraceSink() {
  static std::function<void(const QString&)> sink;
  return sink;
}

void TraceLine(const QString& text) {
  if (TraceSink()) {
    TraceSink()(text);
    return;
  }
  TraceLog::Instance().Write(Wide(text + QLatin1Char('\n')).GetStr());
}

void SetTraceSink(std::function<void(const QString& line)> sink) { TraceSink() = std::move(sink); }

void DiruzeziDar::SetFirstUserDialog(FirstUserDialog dialog) { FirstUserDialogHook() = std::move(dialog); }

DiruzeziDar* DiruzeziDar::Instance() { return g_app; }

DiruzeziDar::DiruzeziDar(int argc, char** argv)
    : m_iconList(std::make_unique<NamedIconList>(SystemPoolIconMgr::Instance(), 16, 16)) {
  for (int i = 0; i < argc; ++i) m_rawArgs.emplace_back(argv[i] ? argv[i] : "");
  g_app = this;
  // The profile windows check again after a user was removed; without a user the program ends.
  SetActiveUserCheck([] {
    if (g_app && !g_app->CheckActiveUser()) QCoreApplication::exit(0);
  });
}

DiruzeziDar::~DiruzeziDar() {
  m_frame.reset();
  if (g_app == this) {
    SetActiveUserCheck({});
    g_app = nullptr;
  }
}

int DiruzeziDar::Run(int argc, char** argv) {
  platform::ProgramStart start(argc, argv, QStringLiteral("Velorit"));
  InstallVeloritStrings();
  SavedWindowPlace::SetProfileSection(
      u"Software\\Kestav Applications\\Velorit\\DiruzeziDar-resizable-dialog-positions: 3.6");
  DiruzeziDar app(argc, argv);
  // Start-up runs inside the event loop, so that a quit request (SIGTERM) also ends its dialogs.
  QTimer::singleShot(0, &start.app(), [&app] {
    if (!app.InitInstance()) QCoreApplication::exit(app.StartExitCode());
  });
  const int loopResult = start.app().exec();
  app.DestroyMainFrame();
  return app.DoExit(loopResult);
}

void DiruzeziDar::DestroyMainFrame() { m_frame.reset(); }

bool DiruzeziDar::InitInstance() {
  // The install folder is not writable; the trace log lives in the user's data folder.
  TraceLog::SetFolder(UserDataFolder());
  // Temporary folders of earlier runs that could not remove them go now.
  CTempFolder::RemoveLeftBehind();
  std::vector<const char*> argv;
  for (const std::string& arg : m_rawArgs) argv.push_back(arg.c_str());
  const int argc = static_cast<int>(argv.size());
  if (IsRestartLaunch(argc, argv.data()) && !WaitForRestartMutexShown()) {
    TraceLine(QStringLiteral(">>WaitForRestartMutex: the old instance did not end in time; going on"));
  }
  CInitSplashScreenWnd::PrepareArtwork();
  ProcessRegressCmdArgs();
  TraceLine(QStringLiteral(">>After ProcessRegressCmdArgs"));
  // The browser engine, GDI+, the common controls and OLE need no start on this system.
  TraceLine(QStringLiteral(">>CefInitialize"));
  TraceLine(QStringLiteral(">>Initialize GDI+."));
  TraceLine(QStringLiteral(">>InitCommonControls"));
  TraceLine(QStringLiteral(">>Initialize OLE libraries"));
  TraceLine(QStringLiteral(">>CWinApp::InitInstance"));
  TraceLine(QStringLiteral(">>SetupUiAdvancedOptions"));
  SetupUiAdvancedOptions();
  LoadUnitSettings();
  TraceLine(QStringLiteral(">>InitPrjMgr"));
  // The program does not run on without its sport database; the failure has been shown.
  if (!InitPrjMgr()) return false;
  if (CRegistrySetting::g_Get5HzDevice()) CRegistrySetting::g_SetRacingDevice(true);
  m_frame = std::make_unique<CMainFrame>();
  m_dialogOwner = std::make_unique<platform::DialogOwner>(m_frame.get());
  SetSpreadsheetHooks(MakeSpreadsheetHooks(m_frame.get()));
  // A save's file work runs on a worker behind the progress window; its commit, before it, behind
  // the same window on this thread.
  WorkspaceMgr::Instance().SetStoreRun(
      CPDlgThread::StoreRun(LoadLangString(IDS_SAVING).GetStr(), LoadLangString(IDS_SAVE_WAITS_FOR_LOCK).GetStr()));
  WorkspaceMgr::Instance().SetCommitRun(CPDlgThread::HereRun(LoadLangString(IDS_SAVING).GetStr()));
  TraceLine(QStringLiteral(">>RegisterCmdTable"));
  RegisterCmdTable();
  // Nothing named on the command line is opened as a document.
  TraceLine(QStringLiteral(">>ProcessShellCommand"));
  TraceLine(QStringLiteral(">>CMainFrame::ActivateFrame"));
  auto splash = std::make_unique<CInitSplashScreenWnd>(m_frame.get());
  splash->SetStatusText(QString());
  m_frame->showMaximized();
  m_frame->activateWindow();
  m_frame->setFocus();
  m_iconList->Load();
  TraceLine(QStringLiteral(">>CheckActiveUser"));
  if (!CheckActiveUser()) {
    splash->DestroyWindow();
    return false;
  }
  // The splash goes before the import wizard, which would otherwise run with it left behind.
  splash->DestroyWindow();
  // Dropped files: the frame takes none on this system.
  m_readLog = HasReadLogSwitch(argc, argv.data());
  if (m_readLog) {
    TraceLine(QStringLiteral(">>readLog: import wizard"));
    m_frame->OnImportWizard();
  }
  return true;
}

bool DiruzeziDar::HasReadLogSwitch(int argc, const char* const* argv) {
  return CCmdLineParser(argc, argv, false).HasKey(u"readlog");
}

void DiruzeziDar::ProcessRegressCmdArgs() {
  const QString workspace = WithSlash(GetDefaultWorkspace());
  m_commandLogPath = workspace + QStringLiteral("cmdLog.cmd");
  m_dumpPath = workspace + QStringLiteral("dump.log");
  m_replayFile.clear();
  std::vector<const char*> argv;
  for (const std::string& arg : m_rawArgs) argv.push_back(arg.c_str());
  const CCmdLineParser switches(static_cast<int>(argv.size()), argv.data(), false);
  const auto value = [&switches](const char16_t* name, QString& path) {
    if (switches.HasKey(name)) path = QString::fromUtf16(switches.GetVal(name));
  };
  value(u"log", m_commandLogPath);
  value(u"dump", m_dumpPath);
  value(u"play", m_replayFile);
  m_commandLogPath = CheckedLogPath(m_commandLogPath, "log");
  m_dumpPath = CheckedLogPath(m_dumpPath, "dump");
  if (m_commandLogPath.startsWith(workspace) || m_dumpPath.startsWith(workspace)) QDir().mkpath(workspace);
  cmdMgr_C::Instance().Start(Wide(m_commandLogPath).GetStr(), Wide(m_dumpPath).GetStr());
}

QString DiruzeziDar::GetDefaultWorkspace() {
  const QString stored = LangQString(CRegistrySetting::g_GetWorkspaceLocation());
  if (!stored.isEmpty()) return stored;
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::homePath();
  const QString workspace = WithSlash(documents) + QStringLiteral("Velorit_Workspace");
  CRegistrySetting::g_SetWorkspaceLocation(Wide(workspace));
  return workspace;
}

bool DiruzeziDar::InitPrjMgr() {
  const QString prefix = QStringLiteral(">>DiruzeziDar::InitPrjMgr#");
  TraceLine(prefix + QStringLiteral("Begin"));
  const QString installDir = WithSlash(QCoreApplication::applicationDirPath());
  const QString workspace = GetDefaultWorkspace();
  TraceLine(prefix + QStringLiteral("strInstallDir=") + installDir);
  TraceLine(prefix + QStringLiteral("strWorkspace=") + workspace);
  WorkspaceMgr::SetTraceCallback([](const char16_t* text) { TraceLine(QString::fromUtf16(text)); });
  TraceLine(prefix + QStringLiteral("SetInstallDir"));
  CSportDB& db = CSportDB::Instance();
  SportDBPrompts_S prompts = MakeSportDBPrompts(nullptr);
  // The start-up ends with the exit code the database asks for, which the loop's own end would not
  // keep.
  prompts.quit = [this, quit = std::move(prompts.quit)](int32_t exitCode) {
    m_startExitCode = exitCode;
    quit(exitCode);
  };
  db.SetPrompts(std::move(prompts));
  // A track file that cannot be read is told once the event loop runs, not inside what reads it;
  // during a progress run (the update of old tracks) once the run has ended, as user input
  // reaches only the progress window meanwhile.
  CSportTrack::SetUnreadableTrackFileHook([](const utWString_C& message) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [message] {
          const auto tell = [message] {
            XMessageBox(CommandOwner(), message.GetStr(), u"Velorit", XMB::kOk | XMB::kIconExclamation);
          };
          if (CPDlgThread* run = CPDlgThread::Running())
            run->AfterWork(tell);
          else
            tell();
        },
        Qt::QueuedConnection);
  });
  UnsavedWorkPrompts_S unsaved;
  // Escape and the close box answer No: an offer of kept work is not taken by closing it.
  const auto askWith = [](uint32_t style) {
    return [style](const utWString_C& question) {
      XMessageBoxParams params;
      params.options = XMB::kEscapeMeansNo;
      return static_cast<int>(XMessageBox(nullptr, question.GetStr(), u"Velorit", style, &params) &
                              ~XMB::kCheckBoxMask) == XMB::kIdYes;
    };
  };
  unsaved.ask = askWith(XMB::kYesNo | XMB::kIconQuestion);
  unsaved.askDefaultNo = askWith(XMB::kYesNo | XMB::kIconQuestion | XMB::kDefaultButton2);
  unsaved.tell = [](const utWString_C& text) {
    XMessageBox(nullptr, text.GetStr(), u"Velorit", XMB::kOk | XMB::kIconExclamation);
  };
  // The sport project is the program's own folder: the user knows it as the activities.
  NameSportWork(unsaved);
  WorkspaceMgr::Instance().SetUnsavedWorkPrompts(std::move(unsaved));
  // The database's working copy is made and its rows read on a worker behind the progress window.
  WorkspaceMgr::Instance().SetOpenRun(CPDlgThread::StoreRun(LoadLangString(IDS_OPENING_ACTIVITIES).GetStr()));
  WorkspaceMgr::Instance().SetDeleteRun(CPDlgThread::StoreRun(LoadLangString(IDS_REMOVING_FILES).GetStr()));
  db.SetInstallDir(Wide(installDir));
  TraceLine(prefix + QStringLiteral("SetWorkspace"));
  const int32_t error = db.Open(Wide(workspace).GetStr());
  if (error != 0) {
    TraceLine(prefix + QStringLiteral("_ShowProjectManagerError"));
    _ShowProjectManagerError(error);
    return false;
  }
  TraceLine(prefix + QStringLiteral("_CopyWebFiles before"));
  _CopyWebFiles(workspace);
  TraceLine(prefix + QStringLiteral("CRegistrySetting::g_GetDispTimeZoneBias()"));
  const int32_t bias = CRegistrySetting::g_GetDispTimeZoneBias();
  TraceLine(prefix + QStringLiteral("CRegistrySetting::g_GetPresetDispTimeZone()"));
  const utWString_C zone = CRegistrySetting::g_GetPresetDispTimeZone();
  TraceLine(prefix +
            QStringLiteral("DispTimeZoneBias=%1,PresetDispTimeZone=%2").arg(bias).arg(LangQString(zone)));
  TraceLine(prefix + QStringLiteral("SetTimeZone"));
  SetDisplayTimeZone(bias, false, zone);
  TraceLine(prefix + QStringLiteral("End"));
  return true;
}

void DiruzeziDar::_CopyWebFiles(const QString& workspace) {
  TraceLine(QStringLiteral(">>_CopyWebFiles 1"));
  QString installDir = LangQString(WorkspaceMgr::Instance().GetInstallFolder());
  TraceLine(QStringLiteral(">>_CopyWebFiles 2"));
  installDir = WithSlash(installDir);
  TraceLine(QStringLiteral(">>_CopyWebFiles 3"));
  TraceLine(QStringLiteral(">>_CopyWebFiles 4"));
  const QString target = WithSlash(workspace);
  TraceLine(QStringLiteral(">>_CopyWebFiles#CFileManip::XCopy"));
  const QString pattern = installDir + QStringLiteral("web/jsprogressbarhandler/*");
  utCopyFiles(Wide(pattern).GetStr(), Wide(target).GetStr(), true);
}

void DiruzeziDar::_ShowProjectManagerError(int32_t) {}

void DiruzeziDar::SetupUiAdvancedOptions() { ApplyVeloritDisplayLanguage(DesktopLanguage()); }

void DiruzeziDar::LoadUnitSettings() {
  UnitSettings_S* units = GetUnitSettings();
  units->distanceUnit = CRegistrySetting::g_GetDistanceUnit();
  units->weightUnit = CRegistrySetting::g_GetWeightUnit();
  units->heightUnit = CRegistrySetting::g_GetHeightUnit();
  units->latLongUnit = CRegistrySetting::g_GetLatLongUnit();
  duUnits_C::Instance().SetDistanceSystem(units->distanceUnit);
  duUnits_C::Instance().SetWeightUnit(units->weightUnit);
  duUnits_C::Instance().SetHeightUnit(units->heightUnit);
}

void DiruzeziDar::SaveUnitSettings() {
  const UnitSettings_S units = *GetUnitSettings();
  CRegistrySetting::g_SetDistanceUnit(units.distanceUnit);
  CRegistrySetting::g_SetWeightUnit(units.weightUnit);
  CRegistrySetting::g_SetHeightUnit(units.heightUnit);
  CRegistrySetting::g_SetLatLongUnit(units.latLongUnit);
}

bool DiruzeziDar::CheckActiveUser() {
  CSportDB& db = CSportDB::Instance();
  if (CSportUser* active = db.GetActiveUser()) {
    BroadcastActiveUser(active);
    return true;
  }
  utList_C<CSportUser*> users;
  db.FindUsers(nullptr, users);
  if (!users.IsEmpty()) {
    db.SetActiveUser(users.GetHead());
    BroadcastActiveUser(users.GetHead());
    return true;
  }
  // The start-up splash stays on top: the questions for the first user must not sit under it.
  if (m_frame)
    for (QWidget* splash :
         m_frame->findChildren<QWidget*>(QStringLiteral("InitSplashScreenWnd"), Qt::FindDirectChildrenOnly))
      splash->hide();
  XMessageBox(m_frame.get(), LoadLangString(IDS_CREATE_USER_FIRST).GetStr(), u"Velorit", XMB::kOk);
  const FirstUserDialog& dialog = FirstUserDialogHook();
  const std::optional<ProfileUserData_S> data = dialog ? dialog(m_frame.get()) : std::nullopt;
  // Closing the dialog, Escape or a quit request gives no user: the program ends, and says why.
  if (!data || !IsUsableUserData(*data)) {
    TraceLine(QStringLiteral(">>CheckActiveUser: no first user; ending"));
    XMessageBox(m_frame.get(), LoadLangString(IDS_NO_FIRST_USER).GetStr(), u"Velorit", XMB::kOk | XMB::kIconInformation);
    return false;
  }
  CProfileCmdObj::Instance().AddNewUser(*data);
  StoreConfirmedEdit(m_frame.get());
  if (!db.GetActiveUser()) return false;
  if (m_frame) m_frame->SelectPage(kPageUserProfile);
  return true;
}

int DiruzeziDar::DoExit(int loopResult) {
  SaveUnitSettings();
  TraceLine(QStringLiteral(">>save project db"));
  CSportDB& db = CSportDB::Instance();
  int exitCode = loopResult;
  // No other window is left: the exit's save shows why it lasts from its start.
  WorkspaceMgr::Instance().SetCommitRun(CPDlgThread::HereRun(LoadLangString(IDS_SAVING).GetStr(), 0));
  // A track file a full disk rolled back goes as its working copy last committed it, with the rest.
  db.ReopenLostTrackFiles();
  if (db.SaveAll() != 0) {
    SportSaveFailure_S failure = db.GetSaveFailure();
    // A track file that cannot be committed now keeps nothing of its changes, which live only in
    // memory: it goes as it last committed, with everything else, so summaries and files agree.
    const bool givenUp = CSportTrack::GiveUpUncommittedTrackFile();
    const bool stored = givenUp && db.SaveAll() == 0;
    if (!stored && db.GetSaveFailure().Failed()) failure = db.GetSaveFailure();
    const WorkspaceMgr& manager = WorkspaceMgr::Instance();
    // The user knows the workspace folder, not the program's files in it; the file goes to the trace.
    if (failure.Failed()) TraceLine(QStringLiteral(">>save failed: ") + LangQString(failure.file));
    utWString_C text =
        failure.Failed()
            ? FormatLangString(LoadLangString(IDS_EXIT_SAVE_FAILED_IN).GetStr(),
                               {Wide(QDir::toNativeSeparators(GetDefaultWorkspace())), failure.reason})
            : FormatLangString(LoadLangString(IDS_EXIT_SAVE_FAILED).GetStr(),
                               {LoadLangString(IDS_ITS_DATABASE), LoadLangString(IDS_SAVE_FAILED_REASON)});
    text.Append(u'\n');
    if (stored) {
      text.Append(LoadLangString(IDS_EXIT_ACTIVITIES_LOST));
    } else {
      // A save stores all or nothing: its working copy stays marked, for the next start's offer.
      text.Append(LoadLangString(IDS_EXIT_NOTHING_STORED));
      if (givenUp) {
        text.Append(u' ');
        text.Append(LoadLangString(IDS_EXIT_TRACK_FILE_LOST));
      }
    }
    TraceLine(LangQString(text));
    if (platform::QuitOnSignal::quitBySignal()) {
      // The session is ending or the program was killed: nobody may be there to answer a box.
      std::fprintf(stderr, "%s\n", utToUtf8(text.GetStr()).c_str());
      exitCode = EXIT_FAILURE;
    } else {
      XMessageBox(nullptr, text.GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop);
    }
  }
  db.Close();
  TraceLine(QStringLiteral(">>app exit"));
  ReleaseRestartMutex();
  return exitCode;
}
