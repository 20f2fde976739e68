#include "carvello/ui/widgets/CCarvelloApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "carvello/ui/widgets/CMainFrame.h"
#include "CPDlgThread.h"
#include "carvello/CRegistrySetting.h"
#include "CTempFolder.h"
#include "FileDialogColumns.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/CarvelloStrings.h"
#include "LangText.h"
#include "PendingEdits.h"
#include "carvello/PlanList.h"
#include "carvello/PlanWorkNames.h"
#include "carvello/ui/widgets/PlannerPrompts.h"
#include "carvello/PlannerWorkspace.h"
#include "carvello/ProjectError.h"
#include "ProjectLayout.h"
#include "UserDataFolder.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"
#include "cmdMgr.h"
#include "duUnits.h"
#include "carvello/prjCmdObj.h"
#include "utUtf8Text.h"

namespace {

constexpr char16_t kWorkspaceProject[] = u"plannerPrj";

utWString_C Wide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

utWString_C WithSlash(const utWString_C& folder) {
  utWString_C path(folder);
  if (path.GetLength() == 0 || path.GetStr()[path.GetLength() - 1] != u'/') path.Append(u'/');
  return path;
}

// The table text of a message with its one argument; the table keeps later lines behind the two
// characters "\\n", as a line feed would end the text there.
QString MessageText(uint32_t id, const utWString_C& argument) {
  const QString format = LangText(id).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  return LangQString(FormatLangString(reinterpret_cast<const char16_t*>(format.utf16()), {argument}));
}

// Why the stored project's database cannot be read, as far as its file shows.
utWString_C DatabaseDamage(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kProjectDatabaseFile;
  uint32_t reason = IDS_DATABASE_UNREADABLE;
  std::error_code error;
  char header[16] = {};
  std::ifstream in(file, std::ios::binary);
  if (!std::filesystem::is_regular_file(file, error))
    reason = IDS_DATABASE_MISSING;
  else if (std::filesystem::file_size(file, error) == 0 && !error)
    reason = IDS_DATABASE_EMPTY;
  else if (!in.is_open() || (!in.read(header, sizeof header) && in.bad()))
    reason = IDS_DATABASE_NOT_READ;
  else if (std::memcmp(header, "SQLite format 3", sizeof header) != 0)
    reason = IDS_DATABASE_DAMAGED;
  return FormatLangString(LoadLangString(reason).GetStr(), {file.u16string().c_str()});
}

}  // namespace

CCarvelloApp& CCarvelloApp::Instance() {
  static CCarvelloApp app;
  return app;
}

utWString_C CCarvelloApp::GetDefaultWorkspace() {
  utWString_C folder = CRegistrySetting::g_GetWorkspaceLocation();
  if (folder.GetLength() == 0) {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    folder = WithSlash(Wide(documents));
    folder.Append(u"Carvello_Workspace");
    CRegistrySetting::g_SetWorkspaceLocation(folder);
  }
  return folder;
}

void CCarvelloApp::OpenCommandJournal() {
  const utWString_C folder = WithSlash(GetDefaultWorkspace());
  // The journal lives in the workspace folder, which may not exist yet at the first start.
  QDir().mkpath(QString::fromUtf16(folder.GetStr(), folder.GetLength()));
  utWString_C log(folder);
  log.Append(u"cmdLog.cmd");
  utWString_C dump(folder);
  dump.Append(u"dump.log");
  cmdMgr_C::Instance().Start(log.GetStr(), dump.GetStr());
}

utWString_C CCarvelloApp::WorkspaceLockFile(const utWString_C& workspace) {
  utWString_C file = WithSlash(workspace);
  file.Append(u"Carvello.lock");
  return file;
}

bool CCarvelloApp::HoldWorkspace() {
  const utWString_C folder = GetDefaultWorkspace();
  QDir().mkpath(QString::fromUtf16(folder.GetStr(), folder.GetLength()));
  const utWString_C file = WorkspaceLockFile(folder);
  if (m_workspaceLock.tryLock(std::filesystem::path(std::u16string(file.GetStr(), file.GetLength()))) ||
      !m_workspaceLock.heldElsewhere())
    return true;
  PlannerMessage(nullptr, MessageText(IDS_WORKSPACE_IN_USE, folder), XMB::kOk | XMB::kIconStop);
  return false;
}

void CCarvelloApp::InitPrjMgr() {
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  mgr.SetInstallDir(Wide(QCoreApplication::applicationDirPath()), UserDataFolder(u"Carvello"));
  mgr.SetWorkspaceFolder(GetDefaultWorkspace());
  WorkspaceMgr::SetTraceCallback(&CCarvelloApp::DiscardTrace);
  UnsavedWorkPrompts_S unsaved;
  unsaved.ask = [](const utWString_C& question) {
    return PlannerMessage(nullptr, LangQString(question), XMB::kYesNo | XMB::kIconQuestion) == XMB::kIdYes;
  };
  unsaved.askDefaultNo = [](const utWString_C& question) { return PlannerAskDefaultNo(nullptr, LangQString(question)); };
  unsaved.tell = [](const utWString_C& text) {
    PlannerMessage(nullptr, LangQString(text), XMB::kOk | XMB::kIconExclamation);
  };
  // The user never sees the workspace project's name, only the plans.
  NamePlanWork(unsaved);
  unsaved.chooseFolder = [](const utWString_C& question) {
    if (PlannerMessage(nullptr, LangQString(question), XMB::kYesNo | XMB::kIconQuestion) != XMB::kIdYes)
      return utWString_C();
    return Wide(AskExistingFolder(nullptr, LangText(IDS_APP_TITLE), QStringLiteral("PlanFolder")));
  };
  mgr.SetUnsavedWorkPrompts(std::move(unsaved));
  // An open's and a save's file work and the folders' deletions run on a worker behind the
  // progress window.
  mgr.SetOpenRun(CPDlgThread::StoreRun(LoadLangString(IDS_OPENING).GetStr()));
  mgr.SetDeleteRun(CPDlgThread::StoreRun(LoadLangString(IDS_REMOVING_FILES).GetStr()));
  mgr.SetStoreRun(CPDlgThread::StoreRun(LoadLangString(IDS_SAVING).GetStr(), LoadLangString(IDS_SAVE_WAITS_FOR_LOCK).GetStr()));
  mgr.Edits().SetTell([](const utWString_C& failure) {
    PlannerMessage(Instance().MainFrame(), MessageText(IDS_KEEP_CHANGES_FAILED, failure),
                   XMB::kOk | XMB::kIconStop);
  });
}

void CCarvelloApp::DiscardTrace(const char16_t*) {}

bool CCarvelloApp::InitInstance() {
  // A second Carvello on the workspace would overwrite the first one's saves.
  if (!HoldWorkspace()) return false;
  OpenCommandJournal();
  // Temporary folders of earlier runs that could not remove them go now.
  CTempFolder::RemoveLeftBehind();
  InitPrjMgr();
  prjCmdObj_C::Instance().RegisterCommands();
  SetProjectErrorSink([](const utWString_C& text) {
    PlannerMessage(nullptr, LangQString(text), XMB::kOk | XMB::kIconStop);
  });

  // The windows draw distances and heights through the process-wide units, which the unit
  // setting is the state of from the start, not only from the first change.
  duUnits_C::Instance().SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  m_frame = std::make_unique<CMainFrame>();
  m_frame->ActivateFrame();
  m_frame->RefreshTitle();

  int32_t code = 0;
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  mgr.OpenProject(utWString_C(kWorkspaceProject), code);
  if (code == WorkspaceMgr::kOpenFailed && !mgr.GetCopyFailure()) {
    PlannerMessage(m_frame.get(),
                   LangQString(PlannerWorkspace::NoWorkingCopyText(GetDefaultWorkspace(),
                                                                   mgr.GetCopyFailure().Message())),
                   XMB::kOk | XMB::kIconStop);
    m_frame.reset();
    return false;
  }
  if (code == WorkspaceMgr::kOpenFailed) {
    // A workspace project that is there but cannot be opened is kept for the user, not replaced.
    const utWString_C workspace = GetDefaultWorkspace();
    if (mgr.ProjectExists(utWString_C(kWorkspaceProject))) {
      const utWString_C folder = mgr.GetWorkspaceFolder();
      const std::filesystem::path stored =
          std::filesystem::path(std::u16string(folder.GetStr(), folder.GetLength())) / kWorkspaceProject;
      const utWString_C reason = DatabaseDamage(stored);
      const std::filesystem::path aside =
          PlannerWorkspace::SetProjectAside(utWString_C(kWorkspaceProject), u"damaged");
      if (aside.empty()) {
        // New plans beside it would hide these, and the next start would meet them damaged again.
        PlannerMessage(m_frame.get(),
                       LangQString(PlannerWorkspace::KeptInPlaceText(workspace, reason, stored)),
                       XMB::kOk | XMB::kIconStop);
        m_frame.reset();
        return false;
      }
      PlannerMessage(m_frame.get(), LangQString(PlannerWorkspace::SetAsideText(workspace, reason, aside)),
                     XMB::kOk | XMB::kIconExclamation);
    }
    utWString_C name(kWorkspaceProject);
    PlannerWorkspace::CreateNewProject(name, code);
    if (code != 0)
      PlannerMessage(m_frame.get(), LangQString(PlannerWorkspace::CreateFailureText(name, code)),
                     XMB::kOk | XMB::kIconStop);
  } else if (code != 0) {
    ShowProjectError(utWString_C(kWorkspaceProject), code);
    m_frame.reset();
    return false;
  }
  LoadPlanProjects(g_planProjects);
  GetPrjMsgHub().Broadcast(-1, kHubRefresh);
  return true;
}

bool CCarvelloApp::SaveAllModified() {
  PendingEdits::FlushAll();
  if (!m_modified) return true;
  // The save writes every plan: the question names them.
  QString question = LangText(IDS_SAVE_PLAN_CHANGES) + u'\n';
  for (const auto& plan : g_planProjects) question += QStringLiteral("\n\"%1\"").arg(LangQString(plan->GetName()));
  const int answer = PlannerMessage(m_frame.get(), question, XMB::kYesNoCancel | XMB::kIconQuestion);
  if (answer == XMB::kIdCancel) return false;
  if (answer == XMB::kIdYes) {
    const SaveOutcome_E outcome = SaveWorkspace(true);
    if (outcome != SaveOutcome_E::kDiscarded) return outcome == SaveOutcome_E::kSaved;
  }
  // No, or Continue to close without saving after a failed save: nothing of this run's changes is
  // offered again.
  WorkspaceMgr::Instance().DropUnsavedWork();
  SetModified(false);
  return true;
}

bool CCarvelloApp::KeepUnsavedWork() {
  PendingEdits::FlushAll();
  if (!m_modified) return true;
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  if (mgr.CommitWorkingCopy()) return true;
  std::fprintf(stderr, "Carvello: the unsaved changes could not be kept: %s\n",
               utToUtf8(mgr.GetSaveFailure().GetStr()).c_str());
  return false;
}

CCarvelloApp::SaveOutcome_E CCarvelloApp::SaveWorkspace(bool closing) {
  for (;;) {
    prjCmdObj_C& commands = prjCmdObj_C::Instance();
    const cmdResult_S* result = commands.SaveProject();
    if (result && result->status == 1) {
      // An edit confirmed while the save ran keeps the plans modified.
      if (!WorkspaceMgr::Instance().Edits().Pending()) SetModified(false);
      return SaveOutcome_E::kSaved;
    }
    // The stored project in the workspace: its database, or a file copied back into its folder.
    const WorkspaceMgr& mgr = WorkspaceMgr::Instance();
    utWString_C stored = WithSlash(mgr.GetWorkspaceFolder());
    stored.Append(mgr.GetProjectName());
    const uint32_t failure =
        commands.LastSaveCode() == WorkspaceMgr::kCopyBackFailed ? IDS_COPY_FILE_FAILED : IDS_SAVE_PROJECT_FAILED;
    // The file that failed and why, when the manager knows them.
    const utWString_C reason =
        FormatLangString(LoadLangString(failure).GetStr(), {mgr.GetSaveFailure().IsEmpty() ? stored : mgr.GetSaveFailure()});
    const int answer =
        PlannerMessage(m_mainFrame, MessageText(closing ? IDS_SAVE_FAILED_ON_CLOSE : IDS_SAVE_FAILED_RETRY, reason),
                       (closing ? XMB::kCancelTryContinue : XMB::kRetryCancel) | XMB::kIconStop);
    if (answer == XMB::kIdContinue && closing) return SaveOutcome_E::kDiscarded;
    if (answer != XMB::kIdRetry && answer != XMB::kIdTryAgain) return SaveOutcome_E::kKept;
  }
}

int CCarvelloApp::ExitInstance() {
  m_frame.reset();
  m_workspaceLock.release();
  return 0;
}

void CCarvelloApp::SetModified(bool modified) {
  m_modified = modified;
  // A confirmed edit reaches the working copy at once, for the next start should this run be killed.
  WorkspaceMgr::Instance().Edits().FollowModified(modified);
  if (m_mainFrame) m_mainFrame->RefreshTitle();
}

void CCarvelloApp::DetachFrame(const CMainFrame* frame) {
  if (m_mainFrame == frame) m_mainFrame = nullptr;
}
