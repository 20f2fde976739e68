#include "WorkspaceMgr.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FileCopy.h"
#include "FindOrCreateValueDef.h"
#include "FolderUtils.h"
#include "IconMgr.h"
#include "ImageGridBuilder.h"
#include "NewFolder.h"
#include "PendingEdits.h"
#include "ProjectCopy.h"
#include "ProjectLayout.h"
#include "SameFileBytes.h"
#include "SaveTransaction.h"
#include "UserDataFolder.h"
#include "WorkspaceFolder.h"
#include "WorkspaceTexts.h"
#include "utFiles.h"
#include "utList.h"
#include "utProgramHubs.h"
#include "vrkObj.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkTypeDef.h"
#include "vrkValueDef.h"

namespace {

// A file beside the project's own (a track file) that is still as stored needs no replacing; one
// with a journal beside it may hold other rows than its bytes show.
bool UnchangedCompanion(const FileCopyPair& file, const std::filesystem::path& workingFolder) {
  if (file.from.parent_path() == workingFolder) return false;
  std::filesystem::path journal = file.from;
  journal += "-journal";
  std::error_code error;
  return !std::filesystem::is_regular_file(std::filesystem::symlink_status(journal, error)) &&
         SameFileBytes(file.from, file.target);
}

constexpr int32_t kWorkingNameCount = 1001;

WorkspaceMgr::TraceCallback g_trace = nullptr;

bool Exists(const utWString_C& path) { return utGetFileAttributes(path.GetStr()) != kFileAttrInvalid; }

// The project's data files of one folder and their places in another: the description when there
// is one, the database, and the last logger log in name order. Empty when there is no database.
// Links are followed inside root only (by default from).
std::vector<FileCopyPair> ProjectFileCopies(const utWString_C& from, const utWString_C& to,
                                            const utWString_C& root = utWString_C()) {
  if (!IsExistingFile(CombinePath(from, kProjectDatabaseFile, false))) return {};
  return ProjectFileList(ToFsPath(SetTrailingSlash(from, false)), ToFsPath(SetTrailingSlash(to, false)),
                         ProjectLogs::kLast, root.IsEmpty() ? std::filesystem::path() : ToFsPath(SetTrailingSlash(root, false)));
}

bool CreateProjectFolders(const utWString_C& folder) {
  bool ok = CreateDirectoryPath(folder.GetStr());
  for (const char16_t* sub : {kProjectImageGridFolder, kProjectIconFolder, kProjectAttachFolder})
    ok = CreateDirectoryPath(CombinePath(folder, sub, false).GetStr()) && ok;
  return ok;
}

// The first root type of the kind, and of the name unless it is null.
vrkType_C* FindRootType(vrkProject_C* project, uint8_t kind, const char16_t* name) {
  if (!project) return nullptr;
  utList_C<vrkType_C*> types;
  project->GetChildTypes(types, nullptr);
  for (utListNode_S* pos = types.GetHeadPosition(); pos;) {
    vrkType_C* type = utList_C<vrkType_C*>::GetNext(pos);
    if (type->GetObjectKind() == kind && (!name || ToText(utWString_C(type->GetName())) == name)) return type;
  }
  return nullptr;
}

}  // namespace

WorkspaceMgr& WorkspaceMgr::Instance() {
  static WorkspaceMgr manager;
  return manager;
}

void WorkspaceMgr::SetTraceCallback(TraceCallback callback) { g_trace = callback; }

WorkspaceMgr::~WorkspaceMgr() { CloseProject(false); }

void WorkspaceMgr::Trace(const char16_t* step) const {
  if (g_trace) g_trace(step);
}

void WorkspaceMgr::SetInstallDir(const utWString_C& installFolder) {
  SetInstallDir(installFolder, UserDataFolder());
}

void WorkspaceMgr::SetInstallDir(const utWString_C& installFolder, const utWString_C& dataFolder) {
  m_installFolder = SetTrailingSlash(installFolder, true);
  m_templateFolder = CombinePath(m_installFolder, utWString_C(u"Template"), true);
  SystemPoolIconMgr::Instance().SetFolder(m_installFolder);
  // A fresh home has none of the data folder's parents yet.
  EnsureFolderPath(dataFolder);
  m_activeProjectFolder = CombinePath(dataFolder, utWString_C(u"ActiveProject"), true);
  EnsureFolder(m_activeProjectFolder);
  WorkingCopy::RemoveAbandoned(m_activeProjectFolder);
}

int32_t WorkspaceMgr::SetWorkspaceFolder(const utWString_C& folder) {
  const WorkspaceFolderStatus status = PrepareWorkspaceFolder(folder, false, m_workspaceFolder);
  if (status == WorkspaceFolderStatus::kUsable) {
    // What a Save As or an import that did not end left.
    NewFolder::RecoverAll(ToFsPath(m_workspaceFolder));
    return kOk;
  }
  return status == WorkspaceFolderStatus::kIsFile ? kWorkspaceIsFile : kFolderFailed;
}

bool WorkspaceMgr::ProjectExists(const utWString_C& name) const {
  CFileInfoArray entries;
  ListFolder(m_workspaceFolder, entries);
  for (int i = 0; i < entries.GetSize(); ++i)
    if (IsFolder(entries[i]) && CompareTextNoCase(GetFileName(entries[i]), name.GetStr()) == 0) return true;
  return false;
}

std::unique_ptr<vrkProject_C> WorkspaceMgr::OpenDatabase(const utWString_C& folder) {
  auto project = std::make_unique<vrkProject_C>(&m_message);
  if (project->Open(CombinePath(folder, kProjectDatabaseFile, false).GetStr())) return project;
  return nullptr;
}

vrkProject_C* WorkspaceMgr::NewProject(const utWString_C& name, int32_t& error) {
  error = kOk;
  Trace(u"IsProjectExist");
  if (ProjectExists(name)) {
    error = kProjectExists;
    return nullptr;
  }
  Trace(u"CloseActiveProject");
  CloseProject(true);
  utWString_C folder;
  if (!EntryPathInFolder(m_workspaceFolder, name, folder) || !CreateProjectFolders(folder)) {
    error = kFolderFailed;
    return nullptr;
  }
  Trace(u"NewProj");
  m_project = OpenDatabase(folder);
  if (!m_project) {
    error = kCreateFailed;
    return nullptr;
  }
  Trace(u"SaveProj");
  m_project->Save();
  Trace(u"CloseProj");
  m_project.reset();

  Trace(u"OpenProject");
  // A second try at once: nothing a pause would wait for holds the new project's files, and a
  // pause would only hold the windows.
  if (!OpenProject(name, error) && !OpenProject(name, error)) return nullptr;
  Trace(u"vrkType_C::Create POI Type");
  if (!FindRootType(m_project.get(), 9, nullptr))
    CreateTypeDef(m_project.get(), u"Place Mark", u"Place Mark", nullptr, nullptr, 9, true);
  Trace(u"vrkType_C::Create Line Type");
  GetRouteType(m_project.get());
  Trace(u"return");
  return m_project.get();
}

vrkProject_C* WorkspaceMgr::OpenProject(const utWString_C& name, int32_t& error) {
  error = kOk;
  m_copyFailure = FileReplaceResult();
  CloseProject(true);
  utWString_C stored;
  if (!EntryPathInFolder(m_workspaceFolder, name, stored) || m_activeProjectFolder.IsEmpty()) {
    error = kOpenFailed;
    return nullptr;
  }
  const utWString_C refused = WorkingCopy::RefusedCopiesFolder(m_activeProjectFolder);
  if (!refused.IsEmpty()) {
    if (m_unsavedPrompts.tell) m_unsavedPrompts.tell(refused);
    error = kOpenFailed;
    return nullptr;
  }
  // A save cut short is finished or undone before anything reads the stored project.
  const SaveTransaction::Recovery left =
      SaveTransaction::Recover(ToFsPath(SetTrailingSlash(stored, false)), ToFsPath(SaveRoot()));
  const utWString_C shown = ProjectAsShown(m_unsavedPrompts, name, IDS_WS_PROJECT);
  const std::u16string told = left.Text(ToText(shown));
  if (!told.empty() && m_unsavedPrompts.tell) m_unsavedPrompts.tell(utWString_C(told.c_str()));
  if (!left.Opens()) {
    error = kOpenFailed;
    return nullptr;
  }
  m_storedProjectFolder = stored;
  MigrateImageFolder(stored);

  WorkingCopy::OfferUnsaved(m_activeProjectFolder, name, stored, AllFiles(), m_unsavedPrompts,
                            {SaveRoot(), false, m_companionNoun}, m_openRun);

  utWString_C working;
  for (int32_t count = 1; count <= kWorkingNameCount && working.IsEmpty(); ++count) {
    utWString_C candidate(name);
    if (count > 1) candidate.Append(utWString_C(std::to_string(count).c_str()));
    utWString_C path = CombinePath(m_activeProjectFolder, candidate, true);
    if (!Exists(SetTrailingSlash(path, false))) working = path;
  }
  if (working.IsEmpty()) {
    error = kOpenFailed;
    return nullptr;
  }
  CreateProjectFolders(SetTrailingSlash(working, false));
  const bool held = m_workingCopy.Hold(working, stored);
  const std::vector<FileCopyPair> files = ProjectFileCopies(m_storedProjectFolder, working, SaveRoot());
  // A project without its database does not open; its caller tells that as it sees fit.
  FileReplaceResult copied;
  std::unique_ptr<vrkProject_C> opened;
  // The copy and the rows read go into objects of the run's own: the interface thread reaches the
  // project only once the run has ended.
  if (held && !files.empty()) {
    RunFileWork(m_openRun, [this, &files, &working, &copied, &opened] {
      copied = CopyProjectFiles(files);
      if (copied) opened = OpenDatabase(working);
    });
  }
  m_project = std::move(opened);
  if (!m_project) {
    // Only the fresh copy goes; the stored project is untouched. A folder that could not be held is
    // left to the start-up sweep, as another program may have taken it.
    if (held) m_workingCopy.Release();
    // A copy that failed (a file size limit, a full disk) is kept for the caller to tell: the stored
    // project is not at fault and must not pass for a damaged one.
    m_copyFailure = copied;
    error = kOpenFailed;
    return nullptr;
  }
  ++m_openSerial;
  m_projectName = name;
  SetProjectFolder(working);
  m_attachments.LoadFiles(m_storedAttachFolder);
  m_attachments.SetAllMarks(kMarkUnchanged);
  return m_project.get();
}

void WorkspaceMgr::MigrateImageFolder(const utWString_C& storedFolder) {
  m_imageMigration = ImageFolderConversion_S();
  const utWString_C images = CombinePath(storedFolder, kProjectImageFolder, false);
  if (IsExistingFolder(CombinePath(storedFolder, kProjectImageGridFolder, false)) ||
      !IsExistingFolder(images))
    return;
  // The grids are built aside and moved in whole; the pictures go only once every one of them is in
  // the grid, otherwise nothing is deleted. On the open run's worker: nothing reads the project yet.
  RunFileWork(m_openRun, [this, &storedFolder, &images] {
    m_imageMigration = BuildImageGrid(SetTrailingSlash(storedFolder, true));
    if (m_imageMigration.AllConverted() && m_imageMigration.notPictures == 0) utDeleteFolder(images.GetStr(), true);
  });
  if (m_imageMigration.AllConverted() && m_imageMigration.notPictures == 0) return;
  utWString_C message;
  Format(message, u"BuildImageGrid: %d file(s) of \"%s\" could not be converted; the folder is kept",
         static_cast<int32_t>(m_imageMigration.failed.size()) + m_imageMigration.notPictures,
         images.GetStr());
  Trace(message.GetStr());
}

void WorkspaceMgr::SetProjectFolder(const utWString_C& workingFolder) {
  m_workingFolder = SetTrailingSlash(workingFolder, true);
  m_imageGrid.SetFolders(CombinePath(m_storedProjectFolder, kProjectImageGridFolder, false),
                         CombinePath(m_workingFolder, kProjectImageGridFolder, false), true);
  EnsureFolder(m_imageGrid.GetStoredFolder());
  EnsureFolder(m_imageGrid.GetWorkingFolder());
  m_imageGrid.Load();
  m_storedAttachFolder = CombinePath(m_storedProjectFolder, utWString_C(kProjectAttachFolder), true);
  m_workingAttachFolder = CombinePath(m_workingFolder, utWString_C(kProjectAttachFolder), true);
  ProjectIconMgr::Instance().SetFolders(m_workingFolder, m_storedProjectFolder);
  EnsureFolder(m_storedAttachFolder);
  EnsureFolder(m_workingAttachFolder);
}

WorkingCopy::FileSet WorkspaceMgr::AllFiles() const {
  return [companions = m_companionFiles](const utWString_C& copy, const utWString_C& stored) {
    std::vector<FileCopyPair> files = ProjectFileCopies(copy, stored);
    if (!files.empty() && companions)
      for (FileCopyPair& file : companions(copy, stored)) files.push_back(std::move(file));
    return files;
  };
}

utWString_C WorkspaceMgr::SaveRoot() const {
  return m_companionFiles ? SetTrailingSlash(m_workspaceFolder, false) : utWString_C();
}

bool WorkspaceMgr::StageAttachments(SaveTransaction& save) const {
  for (int32_t i = 0; i < m_attachments.GetCount(); ++i) {
    const utWString_C name = m_attachments.GetName(i);
    const int32_t mark = m_attachments.GetMark(i);
    if (mark == kMarkChanged) {
      utWString_C from;
      utWString_C to;
      if (!EntryPathInFolder(m_workingAttachFolder, name, from) || !EntryPathInFolder(m_storedAttachFolder, name, to))
        return false;
      save.ReplaceWithCopy(ToFsPath(from), ToFsPath(to));
    } else if (mark == kMarkRemoved) {
      if (!IsPlainEntryName(name)) return false;
      const utWString_C found = FindFileInFolder(m_storedAttachFolder, name);
      if (!found.IsEmpty()) save.Remove(ToFsPath(found));
    }
  }
  return true;
}

utWString_C WorkspaceMgr::Stage(SaveTransaction& save) const {
  if (!m_imageGrid.Stage(save)) return m_imageGrid.GetStoredFolder();
  if (!ProjectIconMgr::Instance().Stage(save)) return ProjectIconMgr::Instance().GetStoredIconFolder();
  if (!StageAttachments(save)) return m_storedAttachFolder;
  return utWString_C();
}

bool WorkspaceMgr::CommitWorkingCopy() {
  m_saveFailure.Empty();
  if (!m_project) return false;
  m_edits.Settled();
  // The mark and the commit (of an edit, a save, a copy) stay on the interface thread: the commit
  // reads the open project's rows and marks them written, and its windows, timers and hand-overs
  // read and change those rows between their events; the mark must be on disk before it.
  // From the commit on, the working copy may hold what the stored project lacks; its mark notes
  // what the work removes of the stored project, so that a run ended before the save stores that too.
  SaveTransaction staged(ToFsPath(SetTrailingSlash(m_storedProjectFolder, false)), ToFsPath(SaveRoot()));
  Stage(staged);
  const FileReplaceResult noted = m_workingCopy.NoteRemovals(staged.Removals());
  if (!m_project->Save()) {
    const vrkObjStore_C* store = m_project->GetStore();
    Format(m_saveFailure, u"%s: %s", CombinePath(m_workingFolder, kProjectDatabaseFile, false).GetStr(),
           store ? store->GetMessage() : u"not open");
    return false;
  }
  if (noted) return true;
  m_saveFailure.Assign(noted.Message().c_str());
  return false;
}

bool WorkspaceMgr::NoteWorkStoredAs(const utWString_C& folder) {
  const FileReplaceResult noted = m_workingCopy.NoteStoredAs(folder);
  if (!noted) m_saveFailure.Assign(noted.Message().c_str());
  return static_cast<bool>(noted);
}

void WorkspaceMgr::StoredAs(const utWString_C& name) {
  utWString_C folder;
  if (!m_edits.Pending() || !EntryPathInFolder(m_workspaceFolder, name, folder)) {
    DropUnsavedWork();
    return;
  }
  CommitWorkingCopy();
  m_workingCopy.MoveTo(folder);
}

void WorkspaceMgr::DropUnsavedWork() {
  m_edits.Settled();
  m_workingCopy.SetUnsaved(false);
}

int32_t WorkspaceMgr::SaveProject() {
  PendingEdits::FlushAll();
  const EditCommitter::Hold saving;
  m_saveFailure.Empty();
  m_storeFailure = FileReplaceResult();
  if (!m_project) return kOk;
  SaveTransaction save(ToFsPath(SetTrailingSlash(m_storedProjectFolder, false)), ToFsPath(SaveRoot()));
  const utWString_C unplaced = Stage(save);
  if (!unplaced.IsEmpty()) {
    m_storeFailure = {ToFsPath(unplaced), std::make_error_code(std::errc::invalid_argument)};
    Format(m_saveFailure, u"%s: an entry cannot be stored there", unplaced.GetStr());
    return kCopyBackFailed;
  }
  // The commit notes the removals in the working copy before anything of the save is written, so
  // that its work, offered after a run ended during the save, is stored whole.
  utWString_C leftOut;
  if (!CommitWorkingCopy()) {
    const vrkObjStore_C* store = m_project->GetStore();
    // A commit that left objects out saved the rest, which goes to the stored project all the same.
    if (!store || !*store->GetCommittedWithout()) return kSaveFailed;
    leftOut = m_saveFailure;
  }
  const std::vector<FileCopyPair> files = AllFiles()(m_workingFolder, m_storedProjectFolder);
  if (files.empty()) {
    m_storeFailure = {ToFsPath(CombinePath(m_workingFolder, kProjectDatabaseFile, false)),
                      std::make_error_code(std::errc::no_such_file_or_directory)};
    m_saveFailure.Assign(m_storeFailure.Message().c_str());
    return kCopyBackFailed;
  }
  const std::filesystem::path workingFolder = ToFsPath(SetTrailingSlash(m_workingFolder, false));
  for (const FileCopyPair& file : files) {
    if (!UnchangedCompanion(file, workingFolder)) save.ReplaceWithFile(file.from, file.target);
  }
  // Before the commit point nothing is stored; after it the save stands, and what is left of it is
  // finished by the next save or start.
  FileReplaceResult stored;
  RunStore(m_storeRun, [this, &save, &stored](const LockWait_F& lockWait) {
    save.SetLockWaitNotice(lockWait);
    stored = m_workingCopy.StoreThrough(save);
  });
  if (!save.Committed()) {
    m_storeFailure = stored;
    m_saveFailure.Assign(stored.Message().c_str());
    return kCopyBackFailed;
  }
  m_imageGrid.Saved();
  ProjectIconMgr::Instance().Saved();
  m_attachments.LoadFiles(m_storedAttachFolder);
  m_attachments.SetAllMarks(kMarkUnchanged);
  // An edit confirmed while the file work ran is not in this save: the copy keeps it as unsaved work.
  m_workingCopy.Saved(m_edits.Pending());
  if (!leftOut.IsEmpty()) {
    m_saveFailure = leftOut;
    return kSaveFailed;
  }
  return kOk;
}

int32_t WorkspaceMgr::CloseProject(bool broadcast) {
  if (!m_project) return kOk;
  if (broadcast) GetPrjMsgHub().Broadcast(0, kPrjHubProjectClosed);
  // What was not committed goes with the project, as a close does.
  m_edits.Settled();
  m_projectName.Empty();
  m_project.reset();
  const int32_t result = m_workingCopy.Release() ? kOk : kDeleteFailed;
  m_workingFolder.Empty();
  return result;
}

vrkType_C* WorkspaceMgr::FindType(uint8_t kind, const char16_t* name) const {
  return name ? FindRootType(m_project.get(), kind, name) : nullptr;
}

vrkType_C* WorkspaceMgr::FindOrCreateType(uint8_t kind, const char16_t* name) {
  if (vrkType_C* type = FindType(kind, name)) return type;
  return m_project && name ? CreateTypeDef(m_project.get(), name, name, nullptr, nullptr, kind, true)
                           : nullptr;
}

vrkValD_C* WorkspaceMgr::FindOrCreateValueDef(vrkType_C* type, const char16_t* name, uint8_t kind,
                                              bool userFlag) {
  return ::FindOrCreateValueDef(m_project.get(), type, name, kind, userFlag);
}

vrkType_C* GetRouteType(vrkProject_C* project) {
  if (!project) return nullptr;
  if (vrkType_C* type = FindRootType(project, 11, nullptr)) return type;
  return CreateTypeDef(project, u"Route", u"DefaultRouteIcon", nullptr, nullptr, 11, true);
}
