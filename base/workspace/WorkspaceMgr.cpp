#include "WorkspaceMgr.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "CFileInfo.h"
#include "DatabaseCopy.h"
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
#include "SaveRecord.h"
#include "SaveTransaction.h"
#include "UserDataFolder.h"
#include "WorkspaceFolder.h"
#include "WorkspaceTexts.h"
#include "utFiles.h"
#include "utList.h"
#include "utProgramHubs.h"
#include "vrkObj.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkSQLiteDB.h"
#include "vrkTypeDef.h"
#include "vrkValueDef.h"

namespace fs = std::filesystem;

namespace {

// A file beside the project's own (a track file) that is still as stored needs no replacing; one
// with a journal beside it may hold other rows than its bytes show.
bool UnchangedCompanion(const FileCopyPair& file, const std::filesystem::path& workingFolder) {
  if (file.from.parent_path() == workingFolder) return false;
  std::error_code error;
  return !std::filesystem::is_regular_file(std::filesystem::symlink_status(JournalOf(file.from), error)) &&
         SameFileBytes(file.from, file.target);
}

constexpr int32_t kWorkingNameCount = 1001;

WorkspaceMgr::TraceCallback g_trace = nullptr;

bool Exists(const utWString_C& path) { return utGetFileAttributes(path.GetStr()) != kFileAttrInvalid; }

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

utWString_C StagingOf(const NewFolder& folder) { return utWString_C(folder.Staging().u16string().c_str()); }

// A project opened from its database alone.
struct OpenedDatabase : WorkspaceMgr::Opened {
  vrkProject_C* Project() const override { return &project; }
  bool Commit() override { return project.Save(); }
  mutable vrkProject_C project{nullptr};
};

}  // namespace

WorkspaceMgr& WorkspaceMgr::Instance() {
  static WorkspaceMgr manager;
  return manager;
}

void WorkspaceMgr::SetTraceCallback(TraceCallback callback) { g_trace = callback; }

WorkspaceMgr::~WorkspaceMgr() {
  // A derived manager closes its project itself, while its hooks are still there; no window is
  // left to run a deletion behind.
  m_deleteRun = {};
  CloseProject(false);
}

void WorkspaceMgr::Trace(const char16_t* step) const {
  if (g_trace) g_trace(step);
}

utWString_C WorkspaceMgr::DefaultDataFolder() const { return UserDataFolder(); }

void WorkspaceMgr::SetInstallDir(const utWString_C& installFolder) {
  SetInstallDir(installFolder, DefaultDataFolder());
}

void WorkspaceMgr::SetInstallDir(const utWString_C& installFolder, const utWString_C& dataFolder) {
  m_installFolder = SetTrailingSlash(installFolder, true);
  // A fresh home has none of the data folder's parents yet.
  EnsureFolderPath(dataFolder);
  InstallFolders(installFolder, dataFolder);
  m_activeProjectFolder = CombinePath(dataFolder, utWString_C(u"ActiveProject"), true);
  EnsureFolder(m_activeProjectFolder);
  WorkingCopy::RemoveAbandoned(m_activeProjectFolder);
}

void WorkspaceMgr::InstallFolders(const utWString_C& installFolder, const utWString_C&) {
  m_templateFolder = CombinePath(SetTrailingSlash(installFolder, true), utWString_C(u"Template"), true);
  SystemPoolIconMgr::Instance().SetFolder(m_installFolder);
}

int32_t WorkspaceMgr::SetWorkspaceFolder(const utWString_C& folder) {
  const WorkspaceFolderStatus status = PrepareWorkspaceFolder(folder, m_kind.makeWorkspaceParents, m_workspaceFolder);
  if (status == WorkspaceFolderStatus::kUsable) {
    WorkspaceReady();
    NewFolder::RecoverAll(ToFsPath(m_workspaceFolder));
    return kOk;
  }
  return status == WorkspaceFolderStatus::kIsFile ? kWorkspaceIsFile : kFolderFailed;
}

bool WorkspaceMgr::StoredFolder(const utWString_C& name, utWString_C& folder) const {
  return !m_workspaceFolder.IsEmpty() && EntryPathInFolder(m_workspaceFolder, name, folder);
}

bool WorkspaceMgr::ProjectExists(const utWString_C& name) const {
  CFileInfoArray entries;
  ListFolder(m_workspaceFolder, entries);
  for (int i = 0; i < entries.GetSize(); ++i)
    if (IsFolder(entries[i]) && CompareTextNoCase(GetFileName(entries[i]), name.GetStr()) == 0) return true;
  return false;
}

bool WorkspaceMgr::CreateStored(const utWString_C& folder) {
  vrkProject_C project(nullptr);
  return project.Open(CombinePath(folder, kProjectDatabaseFile, false).GetStr()) && project.Save();
}

std::unique_ptr<WorkspaceMgr::Opened> WorkspaceMgr::OpenWorkingCopy(const utWString_C& workingFolder) const {
  auto opened = std::make_unique<OpenedDatabase>();
  if (!opened->project.Open(CombinePath(workingFolder, kProjectDatabaseFile, false).GetStr())) return nullptr;
  return opened;
}

int32_t WorkspaceMgr::MayOpen(const utWString_C&, const utWString_C&) const { return kOk; }

int32_t WorkspaceMgr::TakeHold(const utWString_C&) { return kOk; }

void WorkspaceMgr::CopyFailed(const utWString_C&, const FileReplaceResult&) {}

void WorkspaceMgr::TellClosed() { GetPrjMsgHub().Broadcast(0, kPrjHubProjectClosed); }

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
  if (!StoredFolder(name, folder) || !CreateProjectFolders(folder)) {
    error = kFolderFailed;
    return nullptr;
  }
  Trace(u"NewProj");
  if (!CreateStored(SetTrailingSlash(folder, true))) {
    error = kCreateFailed;
    return nullptr;
  }
  Trace(u"SaveProj");
  Trace(u"CloseProj");
  Trace(u"OpenProject");
  // A second try at once: nothing a pause would wait for holds the new project's files, and a
  // pause would only hold the windows.
  if (!OpenProject(name, error) && !OpenProject(name, error)) return nullptr;
  Trace(u"vrkType_C::Create POI Type");
  if (!FindRootType(m_project, 9, nullptr))
    CreateTypeDef(m_project, u"Place Mark", u"Place Mark", nullptr, nullptr, 9, true);
  Trace(u"vrkType_C::Create Line Type");
  GetRouteType(m_project);
  Trace(u"return");
  return m_project;
}

vrkProject_C* WorkspaceMgr::OpenProject(const utWString_C& name, int32_t& error) {
  const utWString_C carried = std::exchange(m_carriedCopy, utWString_C());
  vrkProject_C* project = OpenWith(name, carried, error);
  // A copy carried over that the open did not take goes, marked, to the offer of a later open.
  if (!project && !carried.IsEmpty()) m_workingCopy.Release();
  return project;
}

vrkProject_C* WorkspaceMgr::OpenWith(const utWString_C& name, const utWString_C& carried, int32_t& error) {
  error = kOk;
  m_copyFailure = FileReplaceResult();
  utWString_C stored;
  if (!StoredFolder(name, stored) || m_activeProjectFolder.IsEmpty()) {
    error = m_kind.opensTellBadNames ? kBadName : kOpenFailed;
    return nullptr;
  }
  // Refused before the open project is closed.
  error = MayOpen(name, stored);
  if (error != kOk) return nullptr;
  CloseProject(true, m_openRun);
  error = TakeHold(stored);
  if (error != kOk) return nullptr;
  // Every refusal from here on gives the hold back.
  const auto refuse = [this, &error] {
    ReleaseHold();
    error = kOpenFailed;
    return nullptr;
  };
  const utWString_C refused = WorkingCopy::RefusedCopiesFolder(m_activeProjectFolder);
  if (!refused.IsEmpty()) {
    if (m_unsavedPrompts.tell) m_unsavedPrompts.tell(refused);
    return refuse();
  }
  // A save cut short is finished or undone before anything reads the stored project.
  const SaveTransaction::Recovery left =
      SaveTransaction::Recover(ToFsPath(SetTrailingSlash(stored, false)), ToFsPath(SaveRoot()));
  const utWString_C shown = ProjectAsShown(m_unsavedPrompts, name, m_kind.noun);
  const std::u16string told = left.Text(ToText(shown));
  // The records set aside are named in the trace log only: the user never meets them.
  if (const std::u16string details = left.Details(); !details.empty()) Trace(details.c_str());
  if (!told.empty() && m_unsavedPrompts.tell) m_unsavedPrompts.tell(utWString_C(told.c_str()));
  if (!left.Opens()) return refuse();
  m_storedProjectFolder = stored;
  ConvertImageFolder(stored);

  // Before the project's own files are looked at: a project that lost its database takes it back
  // from unsaved work.
  WorkingCopy::OfferUnsaved(m_activeProjectFolder, name, stored, AllFiles(), m_unsavedPrompts, Layout(),
                            m_openRun);
  if (!IsExistingFile(CombinePath(stored, kProjectDatabaseFile, false))) return refuse();

  // A carried copy goes on as the working copy, still held: the offer above passed it over.
  utWString_C working = carried;
  for (int32_t count = 1; count <= kWorkingNameCount && working.IsEmpty(); ++count) {
    utWString_C candidate(name);
    if (count > 1) candidate.Append(utWString_C(std::to_string(count).c_str()));
    utWString_C path = CombinePath(m_activeProjectFolder, candidate, true);
    if (!Exists(SetTrailingSlash(path, false))) working = path;
  }
  if (working.IsEmpty()) return refuse();
  CreateProjectFolders(SetTrailingSlash(working, false));
  const bool held = !carried.IsEmpty() || m_workingCopy.Hold(working, stored);
  const std::vector<FileCopyPair> files =
      carried.IsEmpty() ? DataFiles(m_storedProjectFolder, working, SaveRoot()) : std::vector<FileCopyPair>();
  FileReplaceResult copied;
  std::unique_ptr<Opened> opened;
  // The copy and the rows read go into objects of the run's own: the interface thread reaches the
  // project only once the run has ended.
  if (held) {
    RunFileWork(m_openRun, [this, &files, &working, &copied, &opened] {
      copied = CopyProjectFiles(files);
      if (copied) opened = OpenWorkingCopy(working);
    });
  }
  ++m_openSerial;
  if (!opened) {
    // Only the fresh copy goes; the stored project is untouched. A folder that could not be held is
    // left to the start-up sweep, as another program may have taken it.
    if (held) m_workingCopy.Release();
    // A copy that failed (a file size limit, a full disk) is kept for the caller to tell: the stored
    // project is not at fault and must not pass for a damaged one.
    m_copyFailure = copied;
    if (!copied) CopyFailed(name, copied);
    return refuse();
  }
  opened->Taken();
  m_opened = std::move(opened);
  m_project = m_opened->Project();
  m_projectName = name;
  if (!carried.IsEmpty()) {
    // The carried copy's staged entries keep their marks, now towards the new project's folders.
    m_workingFolder = SetTrailingSlash(working, true);
    StoredFolderMoved(name, stored);
    return m_project;
  }
  SetProjectFolder(working);
  m_attachments.LoadFiles(m_storedAttachFolder);
  m_attachments.SetAllMarks(kMarkUnchanged);
  return m_project;
}

void WorkspaceMgr::ConvertImageFolder(const utWString_C& storedFolder) { MigrateImageFolder(storedFolder); }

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

void WorkspaceMgr::StoredFolderMoved(const utWString_C& name, const utWString_C& storedFolder) {
  m_projectName = name;
  m_storedProjectFolder = storedFolder;
  m_imageGrid.SetFolders(CombinePath(storedFolder, kProjectImageGridFolder, false),
                         CombinePath(m_workingFolder, kProjectImageGridFolder, false), true);
  m_storedAttachFolder = CombinePath(storedFolder, utWString_C(kProjectAttachFolder), true);
  ProjectIconMgr::Instance().SetStoredFolder(storedFolder);
}

std::vector<FileCopyPair> WorkspaceMgr::DataFiles(const utWString_C& from, const utWString_C& to,
                                                  const utWString_C& root) const {
  if (!IsExistingFile(CombinePath(from, kProjectDatabaseFile, false))) return {};
  return ProjectFileList(ToFsPath(SetTrailingSlash(from, false)), ToFsPath(SetTrailingSlash(to, false)), m_kind.logs,
                         root.IsEmpty() ? std::filesystem::path() : ToFsPath(SetTrailingSlash(root, false)));
}

WorkingCopy::FileSet WorkspaceMgr::AllFiles() const {
  return [this](const utWString_C& copy, const utWString_C& stored) {
    std::vector<FileCopyPair> files = DataFiles(copy, stored);
    if (!files.empty() && m_companionFiles)
      for (FileCopyPair& file : m_companionFiles(copy, stored)) files.push_back(std::move(file));
    return files;
  };
}

StoredLayout_S WorkspaceMgr::Layout() const { return {SaveRoot(), m_kind.gridsNamedByDatabase, m_companionNoun}; }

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
      save.ReplaceTreeWithCopies(ToFsPath(from), ToFsPath(to));
    } else if (mark == kMarkRemoved) {
      if (!IsPlainEntryName(name)) return false;
      const utWString_C found = FindFileInFolder(m_storedAttachFolder, name);
      if (!found.IsEmpty()) save.Remove(ToFsPath(found));
    }
  }
  return true;
}

utWString_C WorkspaceMgr::GetAttachmentPath(const utWString_C& name) const {
  for (int32_t i = 0; i < m_attachments.GetCount(); ++i) {
    const int32_t mark = m_attachments.GetMark(i);
    if (mark == kMarkRemoved || CompareTextNoCase(m_attachments.GetName(i), name.GetStr()) != 0) continue;
    utWString_C path;
    EntryPathInFolder(mark == kMarkChanged ? m_workingAttachFolder : m_storedAttachFolder, m_attachments.GetName(i),
                      path);
    return path;
  }
  return utWString_C();
}

std::vector<FileCopyPair> WorkspaceMgr::AttachmentCopies(FileReplaceResult& refused) const {
  std::vector<FileCopyPair> copies;
  std::error_code ignored;
  for (int32_t i = 0; i < m_attachments.GetCount(); ++i) {
    const int32_t mark = m_attachments.GetMark(i);
    if (mark == kMarkRemoved) continue;
    utWString_C from;
    const utWString_C& folder = mark == kMarkChanged ? m_workingAttachFolder : m_storedAttachFolder;
    if (!EntryPathInFolder(folder, m_attachments.GetName(i), from)) {
      // Named as the project holds it; a link that leads out of the project is never followed.
      const fs::path named = fs::path(kProjectAttachFolder) / ToFsPath(m_attachments.GetName(i));
      const bool link = fs::is_symlink(fs::symlink_status(ToFsPath(folder) / named.filename(), ignored));
      refused.KeepFirstFailure(
          {named, link ? std::error_code(SaveError::kLinkOutside) : std::make_error_code(std::errc::invalid_argument)});
      continue;
    }
    copies.push_back({ToFsPath(from), ToFsPath(m_attachments.GetName(i))});
  }
  return copies;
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
  // The mark and the commit (of an edit, a save, a copy) stay on the interface thread: the commit
  // reads the open project's rows and marks them written, and its windows, timers and hand-overs
  // read and change those rows between their events; the mark must be on disk before it. So do
  // the joint commit's copies of the changed databases (JointCommit::Begin): they are taken between
  // the writes into the open transactions and their commits, and a turn of the loop there would let
  // those windows and timers change the databases while their bytes are copied.
  // From the commit on, the working copy may hold what the stored project lacks; its mark notes
  // what the work removes of the stored project, so that a run ended before the save stores that too.
  FileReplaceResult noted;
  if (HasUnsavedWork()) {
    SaveTransaction staged(ToFsPath(SetTrailingSlash(m_storedProjectFolder, false)), ToFsPath(SaveRoot()));
    Stage(staged);
    noted = m_workingCopy.NoteWork(staged.Removals(), staged.Replacements());
  }
  m_edits.Settled();
  m_committedWithout = false;
  if (!CommitCompanions()) return false;
  const bool committed = m_opened->Commit();
  const vrkObjStore_C* store = m_project->GetStore();
  m_committedWithout = !committed && store && *store->GetCommittedWithout();
  // The project's commit is the companions' commit point.
  if (committed || m_committedWithout) m_jointCommit.End();
  if (!committed) {
    Format(m_saveFailure, u"%s: %s", CombinePath(m_workingFolder, kProjectDatabaseFile, false).GetStr(),
           store ? store->GetMessage() : u"not open");
    return false;
  }
  if (noted) return true;
  m_saveFailure.Assign(noted.Message().c_str());
  return false;
}

bool WorkspaceMgr::CommitCompanions() {
  if (!m_companionDatabases.commit) return true;
  // Each store writes what waits into its open transaction first, so that its journal tells whether
  // its commit changes anything.
  std::vector<std::filesystem::path> databases;
  const auto add = [&databases](vrkObjStore_C* store) {
    if (!store) return;
    store->WritePending();
    databases.push_back(ToFsPath(utWString_C(store->GetPath())));
  };
  for (vrkProject_C* companion : m_companionDatabases.open()) add(companion ? companion->GetStore() : nullptr);
  add(m_project->GetStore());
  const FileReplaceResult noted = m_jointCommit.Begin(ToFsPath(SetTrailingSlash(m_workingFolder, false)), databases);
  if (!noted) {
    m_storeFailure = noted;
    m_saveFailure.Assign(noted.Message().c_str());
    return false;
  }
  return m_companionDatabases.commit();
}

bool WorkspaceMgr::CommitEdits(utWString_C& failure) {
  if (!m_project || !HasUnsavedWork() || CommitWorkingCopy()) return true;
  failure = m_saveFailure;
  return false;
}

int32_t WorkspaceMgr::KeepUnsavedWork() {
  PendingEdits::FlushAll();
  return CommitEdits(m_saveFailure) ? kOk : kSaveFailed;
}

bool WorkspaceMgr::StoredAs(const utWString_C& name) {
  utWString_C folder;
  if (!m_edits.Pending() || !StoredFolder(name, folder)) {
    DropUnsavedWork();
    return true;
  }
  if (CommitWorkingCopy()) {
    m_workingCopy.MoveTo(folder);
    return true;
  }
  // The edits are only in the open project now: its working copy is its unsaved work again, so that
  // they are saved with it or offered after a run that ended.
  const utWString_C reason = m_saveFailure;
  m_workingCopy.NoteStoredAs(utWString_C());
  m_workingCopy.SetUnsaved(true);
  m_saveFailure = WorkspaceText(IDS_WS_LATE_EDITS_KEPT, {ProjectAsShown(m_unsavedPrompts, name, m_kind.noun), reason,
                                                         ProjectAsShown(m_unsavedPrompts, m_projectName, m_kind.noun)});
  return false;
}

WorkspaceMgr::CopyHold::CopyHold(const WorkspaceMgr& mgr) {
  std::vector<vrkProject_C*> projects{mgr.m_project};
  if (mgr.m_project && mgr.m_companionDatabases.open)
    for (vrkProject_C* companion : mgr.m_companionDatabases.open()) projects.push_back(companion);
  for (vrkProject_C* project : projects) {
    vrkObjStore_C* store = project ? project->GetStore() : nullptr;
    vrkObjDB_C* database = store ? store->GetDB() : nullptr;
    vrkSQLiteDB_C* connection = database ? database->GetConnection() : nullptr;
    if (connection && connection->Execute(u"PRAGMA cache_spill = OFF;")) m_databases.push_back(database);
  }
}

WorkspaceMgr::CopyHold::~CopyHold() {
  for (vrkObjDB_C* database : m_databases) database->GetConnection()->Execute(u"PRAGMA cache_spill = ON;");
}

void WorkspaceMgr::DropUnsavedWork() {
  m_edits.Settled();
  m_workingCopy.SetUnsaved(false);
}

vrkProject_C* WorkspaceMgr::SaveProjectAs(const utWString_C& newName, int32_t& error) {
  PendingEdits::FlushAll();
  const EditCommitter::Hold saving;
  error = kOk;
  m_saveFailure.Empty();
  utWString_C target;
  if (!StoredFolder(newName, target)) {
    error = kBadName;
    return nullptr;
  }
  if (ProjectExists(newName)) {
    error = kProjectExists;
    return nullptr;
  }
  if (!m_project) {
    error = kNoProject;
    return nullptr;
  }
  if (!CommitWorkingCopy()) {
    error = kSaveFailed;
    return nullptr;
  }
  // The new project appears whole or not at all; after a failure the open project stays as it is.
  // Once it is in place the old project's mark no longer names the work, so that a run ended then
  // offers it to neither project.
  NewFolder copy(ToFsPath(target));
  const ProjectContent content = TakeContent();
  FileReplaceResult copied;
  {
    const CopyHold copying(*this);
    RunStore(m_storeRun, [&](const LockWait_F&) {
      copied = copy.Begin();
      if (copied) copied = CopyProjectTo(content, StagingOf(copy));
      if (copied) copied = m_workingCopy.NoteStoredAs(target, copy.Staging());
      if (copied) copied = copy.Finish();
    });
  }
  if (!copied) {
    m_workingCopy.NoteStoredAs(utWString_C());
    m_saveFailure.Assign(copied.Message().c_str());
    error = kFolderFailed;
    return nullptr;
  }
  if (!StoredAs(newName)) {
    error = kLateEditsKept;
    return nullptr;
  }
  // Edits made while the copy ran are the new project's unsaved work, kept in this working copy.
  if (m_workingCopy.IsUnsaved()) m_carriedCopy = m_workingFolder;
  CloseProject(true);
  return OpenProject(newName, error);
}

int32_t WorkspaceMgr::SaveProject() {
  // The edits that windows still hold go into this save.
  PendingEdits::FlushAll();
  const EditCommitter::Hold saving;
  m_saveFailure.Empty();
  m_storeFailure = FileReplaceResult();
  if (!m_project || !HasUnsavedWork()) return kOk;
  SaveTransaction save(ToFsPath(SetTrailingSlash(m_storedProjectFolder, false)), ToFsPath(SaveRoot()));
  // What is marked from here on, while the save runs, waits for the next save.
  const uint64_t gridsStaged = m_imageGrid.Changes();
  const uint64_t attachmentsStaged = m_attachments.Changes();
  const uint64_t iconsStaged = ProjectIconMgr::Instance().Changes();
  const utWString_C unplaced = Stage(save);
  if (!unplaced.IsEmpty()) {
    m_storeFailure = {ToFsPath(unplaced), std::make_error_code(std::errc::invalid_argument)};
    Format(m_saveFailure, u"%s: an entry cannot be stored there", unplaced.GetStr());
    return kCopyBackFailed;
  }
  // The commit notes the removals in the working copy before anything of the save is written, so
  // that its work, offered after a run ended during the save, is stored whole.
  // The commit and the comparisons grow with the data: the run shows them, pausing before the
  // commit and between the files, never inside the commit.
  bool committed = false;
  std::vector<FileCopyPair> files;
  RunHere(m_commitRun, [&](const std::function<void()>& betweenBlocks) {
    betweenBlocks();
    committed = CommitWorkingCopy();
    if (!committed && !m_committedWithout) return;
    files = AllFiles()(m_workingFolder, m_storedProjectFolder);
    const std::filesystem::path workingFolder = ToFsPath(SetTrailingSlash(m_workingFolder, false));
    for (const FileCopyPair& file : files) {
      betweenBlocks();
      if (!UnchangedCompanion(file, workingFolder)) save.ReplaceWithFile(file.from, file.target);
    }
  });
  utWString_C leftOut;
  if (!committed) {
    // A commit that left objects out saved the rest, which goes to the stored project all the same.
    if (!m_committedWithout) return kSaveFailed;
    leftOut = m_saveFailure;
  }
  if (files.empty()) {
    m_storeFailure = {ToFsPath(CombinePath(m_workingFolder, kProjectDatabaseFile, false)),
                      std::make_error_code(std::errc::no_such_file_or_directory)};
    m_saveFailure.Assign(m_storeFailure.Message().c_str());
    return kCopyBackFailed;
  }
  // Before the commit point nothing is stored; after it the save stands, and what is left of it is
  // finished by the next save or start.
  FileReplaceResult stored;
  const CopyHold copying(*this);
  RunStore(m_storeRun, [this, &save, &stored](const LockWait_F& lockWait) {
    save.SetLockWaitNotice(lockWait);
    stored = m_workingCopy.StoreThrough(save);
  });
  if (!save.Committed()) {
    m_storeFailure = stored;
    m_saveFailure.Assign(stored.Message().c_str());
    return kCopyBackFailed;
  }
  m_imageGrid.Saved(gridsStaged);
  ProjectIconMgr::Instance().Saved(iconsStaged);
  MarksSaved(m_attachments, attachmentsStaged);
  // Only now has the work reached the stored project whole; an edit confirmed while the file work
  // ran is not in it: the copy keeps it as unsaved work.
  const bool editedMeanwhile = m_edits.Pending();
  m_workingCopy.Saved(editedMeanwhile);
  if (!leftOut.IsEmpty()) {
    m_saveFailure = leftOut;
    return kSaveFailed;
  }
  if (!editedMeanwhile) SavedWhole();
  return kOk;
}

int32_t WorkspaceMgr::CloseProject(bool broadcast, const StoreRun_F& run) {
  if (!m_project) return kOk;
  if (broadcast) TellClosed();
  // What was not committed goes with the project, as a close does.
  m_edits.Settled();
  m_companionDatabases = {};
  m_projectName.Empty();
  m_project = nullptr;
  ++m_openSerial;
  m_opened.reset();
  // A copy carried over to the project opened next stays held.
  const int32_t result =
      !m_carriedCopy.IsEmpty() || m_workingCopy.Release(run ? run : m_deleteRun) ? kOk : kDeleteFailed;
  ReleaseHold();
  m_workingFolder.Empty();
  return result;
}

WorkspaceMgr::ProjectContent WorkspaceMgr::TakeContent() const {
  ProjectContent content;
  if (!m_project) {
    content.refused = {ToFsPath(m_workingFolder), std::make_error_code(std::errc::invalid_argument)};
    return content;
  }
  content.dataFiles = DataFiles(m_workingFolder, utWString_C());
  content.entries = m_imageGrid.Copies(fs::path(kProjectImageGridFolder));
  for (FileCopyPair& attachment : AttachmentCopies(content.refused))
    content.entries.push_back({std::move(attachment.from), fs::path(kProjectAttachFolder) / attachment.target});
  for (FileCopyPair& icon : ProjectIconMgr::Instance().IconCopies(content.refused))
    content.icons.push_back({std::move(icon.from), fs::path(kProjectIconFolder) / icon.target});
  return content;
}

FileReplaceResult WorkspaceMgr::CopyProjectTo(const ProjectContent& content, const utWString_C& targetFolder) {
  CreateProjectFolders(targetFolder);
  const fs::path target = ToFsPath(SetTrailingSlash(targetFolder, false));
  const auto placed = [&target](const std::vector<FileCopyPair>& files) {
    std::vector<FileCopyPair> copies;
    for (const FileCopyPair& file : files) copies.push_back({file.from, target / file.target});
    return copies;
  };
  FileReplaceResult result = CopyProjectFiles(placed(content.dataFiles));
  result.KeepFirstFailure(CopyEntries(placed(content.entries)));
  for (const FileCopyPair& icon : placed(content.icons)) result.KeepFirstFailure(ReplaceFileWithCopy(icon.from, icon.target));
  result.KeepFirstFailure(content.refused);
  return result;
}

bool WorkspaceMgr::IsTemplateExist(const utWString_C& name) const {
  utStrPairList_C templates;
  templates.LoadSubFolders(m_templateFolder);
  for (int32_t i = 0; i < templates.GetCount(); ++i)
    if (ToText(templates.GetName(i)) == ToText(name)) return true;
  return false;
}

int32_t WorkspaceMgr::DeleteTemplate(const utWString_C& name) {
  utWString_C folder;
  if (!EntryPathInFolder(m_templateFolder, name, folder)) return kRemoveFailed;
  return utDeleteFolder(SetTrailingSlash(folder, false).GetStr(), true) ? kOk : kRemoveFailed;
}

int32_t WorkspaceMgr::SaveAsTemplate(const utWString_C& name) {
  PendingEdits::FlushAll();
  const EditCommitter::Hold saving;
  if (!m_project) return kNoProject;
  utWString_C target;
  EnsureFolderPath(m_templateFolder);
  if (!EntryPathInFolder(m_templateFolder, name, target)) return kDeleteTemplateFailed;
  if (!CommitWorkingCopy()) return kSaveFailed;
  // The template it replaces goes only once the new one is complete.
  NewFolder copy(ToFsPath(target));
  const ProjectContent content = TakeContent();
  int32_t result = kOk;
  const CopyHold copying(*this);
  RunStore(m_storeRun, [&](const LockWait_F&) {
    if (!copy.Begin(true))
      result = kDeleteTemplateFailed;
    else if (!CopyProjectTo(content, StagingOf(copy)))
      result = kFolderFailed;
    else if (!copy.Finish())
      result = kDeleteTemplateFailed;
  });
  return result;
}

vrkProject_C* WorkspaceMgr::NewProjectFromTemplate(const utWString_C& name, const utWString_C& templateName,
                                                   int32_t& error) {
  error = kOk;
  utWString_C folder;
  if (!StoredFolder(name, folder) || !IsPlainEntryName(templateName)) {
    error = kBadName;
    return nullptr;
  }
  if (ProjectExists(name)) {
    error = kProjectExists;
    return nullptr;
  }
  utWString_C source;
  // A template whose replacement a kill cut short is put back first.
  const bool named = EntryPathInFolder(m_templateFolder, templateName, source);
  if (named) NewFolder::Recover(ToFsPath(source));
  if (!named || !FolderHasSubFolder(m_templateFolder, templateName)) {
    error = kNoTemplate;
    return nullptr;
  }
  // The new project appears whole or not at all; the copy runs as a save's file work does.
  NewFolder made(ToFsPath(folder));
  FileReplaceResult copied;
  RunStore(m_storeRun, [&](const LockWait_F&) {
    copied = made.Begin();
    if (copied) copied = ReplaceTreeWithCopies(ToFsPath(source), made.Staging());
    if (copied) copied = made.Finish();
  });
  if (!copied) {
    error = kFolderFailed;
    return nullptr;
  }
  return OpenProject(name, error);
}

vrkType_C* WorkspaceMgr::FindType(uint8_t kind, const char16_t* name) const {
  return name ? FindRootType(m_project, kind, name) : nullptr;
}

vrkType_C* WorkspaceMgr::FindOrCreateType(uint8_t kind, const char16_t* name) {
  if (vrkType_C* type = FindType(kind, name)) return type;
  return m_project && name ? CreateTypeDef(m_project, name, name, nullptr, nullptr, kind, true)
                           : nullptr;
}

vrkValD_C* WorkspaceMgr::FindOrCreateValueDef(vrkType_C* type, const char16_t* name, uint8_t kind,
                                              bool userFlag) {
  return ::FindOrCreateValueDef(m_project, type, name, kind, userFlag);
}

vrkType_C* GetRouteType(vrkProject_C* project) {
  if (!project) return nullptr;
  if (vrkType_C* type = FindRootType(project, 11, nullptr)) return type;
  return CreateTypeDef(project, u"Route", u"DefaultRouteIcon", nullptr, nullptr, 11, true);
}
