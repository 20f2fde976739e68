#include "wayfarn/WorkspaceMgr.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "CFileInfo.h"
#include "CPhotoManager.h"
#include "wayfarn/DriftStateTable.h"
#include "FileCopy.h"
#include "FolderUtils.h"
#include "IconMgr.h"
#include "wayfarn/ImageGridStore.h"
#include "NewFolder.h"
#include "PendingEdits.h"
#include "ProjectCopy.h"
#include "ProjectEntry.h"
#include "wayfarn/ProjectFiles.h"
#include "ProjectLayout.h"
#include "SaveRecord.h"
#include "SaveTransaction.h"
#include "wayfarn/TrackPieces.h"
#include "UserDataFolder.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "WorkspaceFolder.h"
#include "WorkspaceTexts.h"
#include "utFiles.h"
#include "utList.h"
#include "utProgramHubs.h"
#include "utUtf8Text.h"
#include "vrkObj.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkTypeDef.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kLastWorkingNumber = 1001;
constexpr int32_t kLastProjectNumber = 1000;
constexpr uint8_t kPlaceMarkKind = 9;
constexpr uint8_t kRouteKind = 11;
// The description's language: the program writes its trips in English.
constexpr int32_t kDescriptionLanguage = 0;

utWString_C Numbered(const utWString_C& name, const char16_t* format, int32_t n) {
  utWString_C text;
  Format(text, format, name.GetStr(), n);
  return text;
}

bool SameName(const utWString_C& a, const utWString_C& b) { return ToText(a) == ToText(b); }

bool Exists(const utWString_C& path) { return utGetFileAttributes(path.GetStr()) != kFileAttrInvalid; }

bool DeleteTree(const utWString_C& folder) {
  return utDeleteFolder(SetTrailingSlash(folder, false).GetStr(), true);
}

// The failure with its file named inside the folder, as the trip holds it.
FileReplaceResult NamedInside(const fs::path& folder, FileReplaceResult failure) {
  if (const fs::path inside = Below(folder, failure.file); !inside.empty()) failure.file = inside;
  return failure;
}

utWString_C StagingOf(const NewFolder& folder) { return utWString_C(folder.Staging().u16string().c_str()); }

fs::path TripLockOf(const utWString_C& storedFolder) {
  return ToFsPath(CombinePath(storedFolder, utWString_C(kTripLockFile), false));
}

}  // namespace

WorkspaceMgr& WorkspaceMgr::Instance() {
  static WorkspaceMgr manager;
  return manager;
}

WorkspaceMgr::~WorkspaceMgr() { CloseProject(false); }

void WorkspaceMgr::Trace(const char16_t* text) const {
  if (m_trace) m_trace(text);
}

void WorkspaceMgr::SetDocumentModified(bool modified) {
  if (m_document) m_document->SetModifiedFlag(modified);
}

void WorkspaceMgr::SetInstallDir(const utWString_C& programFolder) {
  SetInstallDir(programFolder, UserDataFolder(u"Wayfarn"));
}

void WorkspaceMgr::SetInstallDir(const utWString_C& programFolder, const utWString_C& dataFolder) {
  m_programFolder = SetTrailingSlash(programFolder, false);
  // A fresh home has none of the data folder's parents yet.
  EnsureFolderPath(dataFolder);
  m_templateFolder = CombinePath(dataFolder, utWString_C(u"Template"), false);
  // A template whose replacement a kill cut short is put back or finished.
  NewFolder::RecoverAll(ToFsPath(m_templateFolder));
  m_activeProjectFolder = CombinePath(dataFolder, utWString_C(u"ActiveProject"), false);
  EnsureFolder(m_activeProjectFolder);
  WorkingCopy::RemoveAbandoned(m_activeProjectFolder);
  SystemPoolIconMgr::Instance().UseSeededFolder(dataFolder);
  // KMZ packages carry the pool as their "icon" folder, which their styles name.
  CPhotoManager::GetInstance().SetSystemIconFolder(SystemPoolIconMgr::Instance().GetFolder().GetStr());
  // The trip's own icons go with them: its placemarks name them as well.
  CPhotoManager::GetInstance().SetProjectIconCopy(
      [](const std::u16string& folder) {
        return static_cast<bool>(ProjectIconMgr::Instance().CopyIconsTo(utWString_C(folder.c_str())));
      });
  // Photo placemarks show the pool's camera and media icons, brought into the trip's pool once.
  CPhotoManager::GetInstance().SetIconLookup([](const std::u16string& name) {
    ProjectIconMgr& icons = ProjectIconMgr::Instance();
    const utWString_C icon(name.c_str());
    utWString_C path;
    if (!icons.GetIconPath(path, icon).IsEmpty()) return name;
    const utWString_C imported = icons.ImportIcon(icon);
    return imported.IsEmpty() ? std::u16string() : std::u16string(imported.GetStr());
  });
  // A merged track's pieces are line strings of their own: the way between them was not travelled.
  CPhotoManager::GetInstance().SetPieceStarts(&TrackPieces::PieceStartFlags);
}

int32_t WorkspaceMgr::SetWorkspaceFolder(const utWString_C& folder) {
  const WorkspaceFolderStatus status = PrepareWorkspaceFolder(folder, true, m_workspaceFolder);
  if (status == WorkspaceFolderStatus::kUsable) {
    RemoveLeftOverImports(m_workspaceFolder);
    // What a Save As or a trip from a template that did not end left.
    NewFolder::RecoverAll(ToFsPath(m_workspaceFolder));
    return kOk;
  }
  return status == WorkspaceFolderStatus::kIsFile ? kWorkspaceIsFile : kFolderFailed;
}

bool WorkspaceMgr::StoredFolder(const utWString_C& name, utWString_C& folder) const {
  return !m_workspaceFolder.IsEmpty() && EntryPathInFolder(m_workspaceFolder, name, folder);
}

int32_t WorkspaceMgr::ListProjects(utStrPairList_C& list) const {
  list.Clear();
  CFileInfoArray entries;
  ListFolder(m_workspaceFolder, entries);
  for (int i = 0; i < entries.GetSize(); ++i) {
    const utWString_C name = GetFileName(entries[i]);
    // Dot folders are the archive import's own, never trips.
    if (IsFolder(entries[i]) && name.GetAt(0) != u'.') list.Add(name, entries[i].GetPath());
  }
  return list.GetCount();
}

bool WorkspaceMgr::ProjectExists(const utWString_C& name) const {
  return !m_workspaceFolder.IsEmpty() && IsPlainEntryName(name) &&
         FolderHasSubFolder(m_workspaceFolder, name);
}

std::vector<utWString_C> WorkspaceMgr::TripsWithUnsavedWork() const {
  const std::vector<utWString_C> stored = WorkingCopy::StoredFoldersWithUnsavedWork(m_activeProjectFolder);
  utStrPairList_C projects;
  ListProjects(projects);
  std::vector<utWString_C> trips;
  for (int32_t i = 0; i < projects.GetCount(); ++i) {
    const fs::path folder = ToFsPath(SetTrailingSlash(projects.GetExt(i), false));
    const auto same = [&folder](const utWString_C& other) {
      std::error_code error;
      return fs::equivalent(folder, ToFsPath(other), error);
    };
    if (std::any_of(stored.begin(), stored.end(), same)) trips.push_back(projects.GetName(i));
  }
  return trips;
}

vrkProject_C* WorkspaceMgr::CreateProject(utWString_C& name, int32_t& error, bool overwrite) {
  vrkProject_C* project = NewProject(name, error, overwrite);
  for (int attempt = 0; !project && attempt < 5; ++attempt) project = NewProject(name, error, overwrite);
  if (!project && overwrite && m_messageHook) {
    utWString_C text;
    Format(text, u"Can not create new project %s (Error code:%d)", name.GetStr(), error);
    m_messageHook(text);
  }
  return project;
}

bool WorkspaceMgr::FreeProjectName(utWString_C& name) {
  if (!ProjectExists(name)) return true;
  DeleteProject(name);
  const utWString_C requested = name;
  for (int32_t n = 1; ProjectExists(name); ++n) {
    if (n > kLastProjectNumber) return false;
    name = Numbered(requested, u"%s_%d", n);
    if (ProjectExists(name)) DeleteProject(name);
  }
  return true;
}

vrkProject_C* WorkspaceMgr::NewProject(utWString_C& name, int32_t& error, bool overwrite) {
  error = kOk;
  utWString_C folder;
  if (!StoredFolder(name, folder)) {
    error = kBadName;
    return nullptr;
  }
  Trace(u"IsProjectExist");
  if (ProjectExists(name)) {
    if (!overwrite) {
      error = kProjectExists;
      return nullptr;
    }
    if (!FreeProjectName(name) || !StoredFolder(name, folder)) {
      error = kFolderFailed;
      return nullptr;
    }
  }
  Trace(u"CloseActiveProject");
  CloseProject(true);
  if (!CreateProjectFolders(folder)) {
    error = kFolderFailed;
    return nullptr;
  }
  {
    Trace(u"NewProj");
    vrkProjectFile_C created;
    if (!created.Create(SetTrailingSlash(folder, true).GetStr(), kDescriptionLanguage)) {
      error = kCreateFailed;
      return nullptr;
    }
    Trace(u"SaveProj");
    created.Save();
    Trace(u"CloseProj");
    created.Close();
  }
  Trace(u"OpenProject");
  // A second try at once: nothing a pause would wait for holds the new project's files, and a
  // pause would only hold the windows.
  if (!OpenProject(name, error) && !OpenProject(name, error)) return nullptr;
  Trace(u"vrkType_C::Create POI Type");
  if (!FindType(kPlaceMarkKind, nullptr))
    CreateTypeDef(m_project, u"Place Mark", u"Place Mark", nullptr, nullptr, kPlaceMarkKind, true);
  Trace(u"vrkType_C::Create Line Type");
  if (!FindType(kRouteKind, nullptr)) GetRouteType();
  Trace(u"return");
  return m_project;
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
  // The new trip appears whole or not at all; the copy runs as a save's file work does.
  NewFolder made(ToFsPath(folder));
  FileReplaceResult copied;
  RunStore(m_storeRun, [&](const LockWait_F&) {
    copied = made.Begin();
    if (copied) copied = ReplaceEntryWithCopy(ToFsPath(source), made.Staging());
    if (copied) copied = made.Finish();
  });
  if (!copied) {
    error = kFolderFailed;
    return nullptr;
  }
  return OpenProject(name, error);
}

vrkProject_C* WorkspaceMgr::OpenProject(const utWString_C& name, int32_t& error) {
  error = kOk;
  utWString_C stored;
  if (!StoredFolder(name, stored) || m_activeProjectFolder.IsEmpty()) {
    error = kBadName;
    return nullptr;
  }
  if (IsOpenElsewhere(name)) {
    error = kInUse;
    return nullptr;
  }
  // Refused before the open trip is closed; checked again when the lock is taken.
  platform::FileLock probe;
  if (!probe.tryLock(TripLockOf(stored)) && probe.refusedFile()) {
    error = kLockRefused;
    return nullptr;
  }
  probe.release();
  CloseProject(true, m_openRun);
  // A trip folder where no lock file can be made (read-only) opens unheld; a lock that is a link, a
  // pipe or another file's second name would let a second program open the trip too.
  if (!m_tripLock.tryLock(TripLockOf(stored)) && (m_tripLock.heldElsewhere() || m_tripLock.refusedFile())) {
    error = m_tripLock.heldElsewhere() ? kInUse : kLockRefused;
    return nullptr;
  }
  const utWString_C refused = WorkingCopy::RefusedCopiesFolder(m_activeProjectFolder);
  if (!refused.IsEmpty()) {
    if (m_unsavedPrompts.tell) m_unsavedPrompts.tell(refused);
    m_tripLock.release();
    error = kOpenFailed;
    return nullptr;
  }
  // A save cut short is finished or undone before anything reads the stored trip.
  const SaveTransaction::Recovery left = SaveTransaction::Recover(ToFsPath(SetTrailingSlash(stored, false)));
  const utWString_C shown = ProjectAsShown(m_unsavedPrompts, name, IDS_WS_TRIP);
  const std::u16string told = left.Text(ToText(shown));
  if (!told.empty() && m_unsavedPrompts.tell) m_unsavedPrompts.tell(utWString_C(told.c_str()));
  if (!left.Opens()) {
    m_tripLock.release();
    error = kOpenFailed;
    return nullptr;
  }
  // An older picture folder is converted on the open run's worker; nothing reads the trip meanwhile.
  RunFileWork(m_openRun, [this, &name] { UpgradeImageFolder(name); });
  // Before the trip's own files are looked at: a trip that lost its database takes it back from
  // unsaved work.
  WorkingCopy::OfferUnsaved(m_activeProjectFolder, name, stored, ProjectFileCopies, m_unsavedPrompts,
                            {utWString_C(), true});
  if (!IsExistingFile(CombinePath(stored, kProjectDatabaseFile, false))) {
    m_tripLock.release();
    error = kOpenFailed;
    return nullptr;
  }

  utWString_C working;
  for (int32_t n = 1; n <= kLastWorkingNumber && working.IsEmpty(); ++n) {
    const utWString_C candidate = n == 1 ? name : Numbered(name, u"%s%d", n);
    if (!Exists(CombinePath(m_activeProjectFolder, candidate, false)))
      working = CombinePath(m_activeProjectFolder, candidate, true);
  }
  if (working.IsEmpty()) {
    m_tripLock.release();
    error = kOpenFailed;
    return nullptr;
  }
  const bool made = CreateProjectFolders(working);
  const bool held = made && m_workingCopy.Hold(working, stored);
  FileReplaceResult copied;
  std::unique_ptr<vrkProjectFile_C> file;
  std::vector<DriftStateTable::Counted_S> drift;
  vrkProject_C* project = nullptr;
  // The copy and the rows read go into objects of the run's own: the interface thread reaches the
  // trip only once the run has ended.
  if (held) {
    RunFileWork(m_openRun, [&stored, &working, &copied, &file, &project, &drift] {
      copied = CopyProjectFiles(ProjectFileCopies(stored, working));
      if (!copied) return;
      file = std::make_unique<vrkProjectFile_C>();
      // A trip stored without description gets one here; its database stays as it is.
      project = IsExistingFile(CombinePath(working, kProjectDescriptionFile, false))
                    ? file->Open(working.GetStr())
                    : file->Create(working.GetStr(), kDescriptionLanguage);
      // The track list's drift states, counted over every point, are counted here.
      if (project) drift = DriftStateTable::CountTracks(*project);
    });
  }
  // A copy that failed (a file size limit, a full disk) is told; it would pass for a bad trip.
  if (!copied && m_unsavedPrompts.tell) {
    utWString_C text;
    Format(text, u"The trip \"%s\" could not be opened: %s.", name.GetStr(), copied.Message().c_str());
    m_unsavedPrompts.tell(text);
  }
  m_projectFile = std::move(file);
  m_project = project;
  ++m_tripGeneration;
  if (!m_project) {
    // Only the fresh copy goes; the stored project is untouched.
    m_projectFile.reset();
    m_workingCopy.Release();
    m_tripLock.release();
    if (made) DeleteTree(working);
    error = kOpenFailed;
    return nullptr;
  }
  DriftStateTable::Instance().KeepCounts(drift);
  m_activeName = name;
  m_storedProjectFolder = stored;
  SetProjectFolder(working);
  ProjectIconMgr::Instance().SetFolders(working, stored);
  m_attachments.LoadFiles(m_storedAttachFolder);
  m_attachments.SetAllMarks(kMarkUnchanged);
  return m_project;
}

void WorkspaceMgr::SetProjectFolder(const utWString_C& workingFolder) {
  m_workingFolder = SetTrailingSlash(workingFolder, true);
  const utWString_C storedGrid = CombinePath(m_storedProjectFolder, kProjectImageGridFolder, false);
  const utWString_C workingGrid = CombinePath(m_workingFolder, kProjectImageGridFolder, false);
  EnsureFolder(storedGrid);
  EnsureFolder(workingGrid);
  m_imageGrid.SetFolders(storedGrid, workingGrid, true);
  m_imageGrid.Load();
  m_storedAttachFolder = CombinePath(m_storedProjectFolder, kProjectAttachFolder, true);
  m_workingAttachFolder = CombinePath(m_workingFolder, kProjectAttachFolder, true);
  EnsureFolder(m_storedAttachFolder);
  EnsureFolder(m_workingAttachFolder);
}

int32_t WorkspaceMgr::SaveProject() {
  // The edits that windows still hold go into this save.
  PendingEdits::FlushAll();
  const EditCommitter::Hold saving;
  m_saveFailure.Empty();
  if (!m_project) return kOk;
  if (!HasUnsavedWork()) return kOk;
  SaveTransaction save(ToFsPath(SetTrailingSlash(m_storedProjectFolder, false)));
  const utWString_C unplaced = Stage(save);
  if (!unplaced.IsEmpty()) {
    Format(m_saveFailure, u"%s: an entry cannot be stored there", unplaced.GetStr());
    return kCopyBackFailed;
  }
  // From here on the working copy may hold what the stored project lacks; the removals are noted
  // in it first, so that its work, offered after a run ended during the save, is stored whole.
  if (const FileReplaceResult noted = m_workingCopy.NoteRemovals(save.Removals()); !noted) {
    m_saveFailure.Assign(noted.Message().c_str());
    return kCopyBackFailed;
  }
  utWString_C leftOut;
  m_edits.Settled();
  // On the interface thread, as CommitMarked says.
  if (!m_projectFile->Save()) {
    const vrkObjStore_C* store = m_project->GetStore();
    m_saveFailure = CommitFailure();
    // A commit that left objects out saved the rest, which goes to the stored project all the same.
    if (!store || !*store->GetCommittedWithout()) return kSaveFailed;
    leftOut = m_saveFailure;
  }
  for (const FileCopyPair& file : ProjectFileCopies(m_workingFolder, m_storedProjectFolder))
    save.ReplaceWithFile(file.from, file.target);
  // Before the commit point nothing is stored; after it the save stands, and what is left of it is
  // finished by the next save or start.
  FileReplaceResult stored;
  RunStore(m_storeRun, [this, &save, &stored](const LockWait_F& lockWait) {
    save.SetLockWaitNotice(lockWait);
    stored = m_workingCopy.StoreThrough(save);
  });
  if (!save.Committed()) {
    m_saveFailure.Assign(stored.Message().c_str());
    return kCopyBackFailed;
  }
  m_imageGrid.Saved();
  ProjectIconMgr::Instance().Saved();
  m_attachments.LoadFiles(m_storedAttachFolder);
  m_attachments.SetAllMarks(kMarkUnchanged);
  // Only now has the work reached the stored project whole; an edit confirmed while the file work
  // ran is not in it and keeps the trip modified.
  const bool editedMeanwhile = m_edits.Pending();
  m_workingCopy.Saved(editedMeanwhile);
  if (!leftOut.IsEmpty()) {
    m_saveFailure = leftOut;
    return kSaveFailed;
  }
  if (!editedMeanwhile) SetDocumentModified(false);
  return kOk;
}

bool WorkspaceMgr::HasUnsavedWork() const { return !m_document || m_document->IsModified(); }

utWString_C WorkspaceMgr::Stage(SaveTransaction& save) const {
  if (!m_imageGrid.Stage(save)) return m_imageGrid.GetStoredFolder();
  if (!StageAttachments(save)) return m_storedAttachFolder;
  if (!ProjectIconMgr::Instance().Stage(save)) return ProjectIconMgr::Instance().GetStoredIconFolder();
  return utWString_C();
}

bool WorkspaceMgr::CommitMarked(utWString_C& failure) {
  // The mark and the commit stay on the interface thread: the commit reads the trip's rows and
  // marks them written, and its windows, timers and hand-overs read and change those rows between
  // their events; the mark must be on disk before it.
  // Changes committed to the working copy and not stored: a kill from here on keeps them, with what
  // they remove of the stored trip.
  FileReplaceResult noted;
  if (HasUnsavedWork()) {
    SaveTransaction staged(ToFsPath(SetTrailingSlash(m_storedProjectFolder, false)));
    Stage(staged);
    noted = m_workingCopy.NoteRemovals(staged.Removals());
  }
  m_edits.Settled();
  if (!m_projectFile->Save()) {
    failure = CommitFailure();
    return false;
  }
  if (noted) return true;
  failure.Assign(noted.Message().c_str());
  return false;
}

utWString_C WorkspaceMgr::CommitFailure() const {
  const vrkObjStore_C* store = m_project ? m_project->GetStore() : nullptr;
  utWString_C failure;
  Format(failure, u"%s: %s", CombinePath(m_workingFolder, kProjectDatabaseFile, false).GetStr(),
         store ? store->GetMessage() : u"not open");
  return failure;
}

bool WorkspaceMgr::CommitEdits(utWString_C& failure) {
  return !m_project || !HasUnsavedWork() || CommitMarked(failure);
}

int32_t WorkspaceMgr::KeepUnsavedWork() {
  PendingEdits::FlushAll();
  return CommitEdits(m_saveFailure) ? kOk : kSaveFailed;
}

void WorkspaceMgr::DiscardUnsavedWork() {
  m_edits.Settled();
  m_workingCopy.SetUnsaved(false);
}

vrkProject_C* WorkspaceMgr::SaveProjectAs(const utWString_C& newName, int32_t& error) {
  PendingEdits::FlushAll();
  const EditCommitter::Hold saving;
  error = kOk;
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
  if (!CommitMarked(m_saveFailure)) {
    error = kSaveFailed;
    return nullptr;
  }
  // The new trip appears whole or not at all; after a failure the open project stays as it is.
  // Once it is in place the old trip's mark no longer names the work, so that a run ended then
  // offers it to neither trip.
  NewFolder copy(ToFsPath(target));
  bool copied = false;
  RunStore(m_storeRun, [&](const LockWait_F&) {
    copied = copy.Begin() && CopyProjectTo(StagingOf(copy)) && m_workingCopy.NoteStoredAs(target) && copy.Finish();
  });
  if (!copied) {
    m_workingCopy.NoteStoredAs(utWString_C());
    error = kFolderFailed;
    return nullptr;
  }
  // The work is stored whole under the new name; the old trip keeps what it had. Edits confirmed
  // while the copy ran are not in the new trip: the working copy keeps them as its unsaved work,
  // which its open offers.
  utWString_C failure;
  if (m_edits.Pending() && CommitMarked(failure))
    m_workingCopy.MoveTo(target);
  else
    m_workingCopy.SetUnsaved(false);
  CloseProject(true);
  return OpenProject(newName, error);
}

int32_t WorkspaceMgr::RenameProject(const utWString_C& oldName, const utWString_C& newName) {
  utWString_C from;
  utWString_C to;
  if (!StoredFolder(oldName, from) || !StoredFolder(newName, to)) return kBadName;
  if (SameName(oldName, newName)) return kOk;
  if (ProjectExists(newName)) return kProjectExists;
  if (IsOpenElsewhere(oldName)) return kInUse;
  const bool isOpen = m_project && SameName(m_activeName, oldName);
  const bool unsaved = isOpen && m_workingCopy.IsUnsaved();
  // Marked, the working copy outlives the hand-over from the old stored folder to the new one.
  if (isOpen) m_workingCopy.SetUnsaved(true);
  std::error_code error;
  fs::rename(ToFsPath(from), ToFsPath(to), error);
  if (error) {
    if (isOpen && !unsaved) m_workingCopy.SetUnsaved(false);
    return kMoveFailed;
  }
  if (isOpen) {
    // The mark names the moved trip, so that its work is offered to this trip and never to a later
    // one of the old name.
    m_workingCopy.Release();
    if (!m_workingCopy.Hold(m_workingFolder, to)) Trace(u"the working copy's lock was lost in the rename");
    m_workingCopy.SetUnsaved(false);
    if (unsaved) m_workingCopy.SetUnsaved(true);
    m_activeName = newName;
    m_storedProjectFolder = to;
    m_imageGrid.SetFolders(CombinePath(to, kProjectImageGridFolder, false),
                           CombinePath(m_workingFolder, kProjectImageGridFolder, false), true);
    m_storedAttachFolder = CombinePath(to, kProjectAttachFolder, true);
    ProjectIconMgr::Instance().SetStoredFolder(to);
  }
  return kOk;
}

int32_t WorkspaceMgr::DeleteProject(const utWString_C& name) {
  utWString_C folder;
  if (!StoredFolder(name, folder)) return kBadName;
  if (IsOpenElsewhere(name)) return kInUse;
  if (m_project && SameName(m_activeName, name)) CloseProject(true);
  if (!ProjectExists(name)) return kNoSuchProject;
  return DeleteTree(folder) ? kOk : kRemoveFailed;
}

utWString_C WorkspaceMgr::TripLockFile(const utWString_C& name) const {
  utWString_C folder;
  if (!StoredFolder(name, folder)) return {};
  return CombinePath(folder, utWString_C(kTripLockFile), false);
}

bool WorkspaceMgr::IsOpenElsewhere(const utWString_C& name) const {
  utWString_C folder;
  if (!StoredFolder(name, folder) || !ProjectExists(name) || (m_project && SameName(m_activeName, name)))
    return false;
  platform::FileLock probe;
  return !probe.tryLock(TripLockOf(folder)) && probe.heldElsewhere();
}

int32_t WorkspaceMgr::CloseProject(bool broadcast, const StoreRun_F& run) {
  if (!m_project) return kOk;
  if (broadcast) ProjectClosedMsg::Send(0);
  // What was not committed goes with the project, as a close does.
  m_edits.Settled();
  m_activeName.Empty();
  m_project = nullptr;
  ++m_tripGeneration;
  m_projectFile.reset();
  const int32_t result = m_workingCopy.Release(run) ? kOk : kDeleteFailed;
  m_tripLock.release();
  m_workingFolder.Empty();
  return result;
}

bool WorkspaceMgr::ReplaceProjectFolder(utWString_C& name) {
  utWString_C folder;
  if (!StoredFolder(name, folder) || !FreeProjectName(name) || !StoredFolder(name, folder)) return false;
  return CreateProjectFolders(folder);
}

vrkType_C* WorkspaceMgr::FindType(uint8_t kind, const char16_t* name) const {
  if (!m_project) return nullptr;
  utList_C<vrkType_C*> types;
  m_project->GetChildTypes(types, nullptr);
  for (utListNode_S* pos = types.GetHeadPosition(); pos;) {
    vrkType_C* type = utList_C<vrkType_C*>::GetNext(pos);
    if (type->GetObjectKind() == kind && (!name || ToText(utWString_C(type->GetName())) == name)) return type;
  }
  return nullptr;
}

vrkType_C* WorkspaceMgr::FindOrCreateType(uint8_t kind, const char16_t* name) {
  if (!m_project || !name) return nullptr;
  if (vrkType_C* type = FindType(kind, name)) return type;
  return CreateTypeDef(m_project, name, name, nullptr, nullptr, kind, true);
}

vrkType_C* WorkspaceMgr::GetPlaceMarkType() { return FindOrCreateType(kPlaceMarkKind, u"Place Mark"); }

vrkType_C* WorkspaceMgr::GetRouteType() {
  if (vrkType_C* type = FindType(kRouteKind, nullptr)) return type;
  return m_project
             ? CreateTypeDef(m_project, u"Route", u"DefaultRouteIcon", nullptr, nullptr, kRouteKind, true)
             : nullptr;
}

bool WorkspaceMgr::ListProjectLogs(const utWString_C& name, std::vector<utWString_C>& logs) const {
  utWString_C folder;
  if (!StoredFolder(name, folder)) return false;
  for (const utWString_C& log : ::ListProjectLogs(folder)) logs.push_back(log);
  return true;
}

void WorkspaceMgr::ListWorkLogFiles(std::vector<utWString_C>& logs) const {
  if (m_workingFolder.IsEmpty()) return;
  for (const utWString_C& log : ::ListWorkLogFiles(m_workingFolder)) logs.push_back(log);
}

FileReplaceResult WorkspaceMgr::CopyProjectTo(const utWString_C& targetFolder) const {
  if (!m_project) return {ToFsPath(targetFolder), std::make_error_code(std::errc::invalid_argument)};
  CreateProjectFolders(targetFolder);
  FileReplaceResult result = CopyProjectFiles(ProjectFileCopies(m_workingFolder, targetFolder));
  result.KeepFirstFailure(m_imageGrid.CopyTo(CombinePath(targetFolder, kProjectImageGridFolder, false)));
  const utWString_C icons = CombinePath(targetFolder, kProjectIconFolder, false);
  EnsureFolder(icons);
  result.KeepFirstFailure(ProjectIconMgr::Instance().CopyIconsTo(icons));
  result.KeepFirstFailure(CopyAttachmentsTo(CombinePath(targetFolder, kProjectAttachFolder, false)));
  return result;
}

bool WorkspaceMgr::IsTemplateExist(const utWString_C& name) const {
  utStrPairList_C templates;
  templates.LoadSubFolders(m_templateFolder);
  for (int32_t i = 0; i < templates.GetCount(); ++i)
    if (SameName(templates.GetName(i), name)) return true;
  return false;
}

int32_t WorkspaceMgr::DeleteTemplate(const utWString_C& name) {
  utWString_C folder;
  if (!EntryPathInFolder(m_templateFolder, name, folder)) return kRemoveFailed;
  return DeleteTree(folder) ? kOk : kRemoveFailed;
}

int32_t WorkspaceMgr::SaveAsTemplate(const utWString_C& name) {
  PendingEdits::FlushAll();
  const EditCommitter::Hold saving;
  if (!m_project) return kNoProject;
  utWString_C target;
  EnsureFolderPath(m_templateFolder);
  if (!EntryPathInFolder(m_templateFolder, name, target)) return kDeleteTemplateFailed;
  if (!CommitMarked(m_saveFailure)) return kSaveFailed;
  // The template it replaces goes only once the new one is complete.
  NewFolder copy(ToFsPath(target));
  int32_t result = kOk;
  RunStore(m_storeRun, [&](const LockWait_F&) {
    if (!copy.Begin(true))
      result = kDeleteTemplateFailed;
    else if (!CopyProjectTo(StagingOf(copy)))
      result = kFolderFailed;
    else if (!copy.Finish())
      result = kDeleteTemplateFailed;
  });
  return result;
}

bool WorkspaceMgr::UpgradeImageFolder(const utWString_C& name) {
  utWString_C folder;
  return StoredFolder(name, folder) && UpgradeProjectImages(folder);
}

bool WorkspaceMgr::StageAttachments(SaveTransaction& save) const {
  for (int32_t i = 0; i < m_attachments.GetCount(); ++i) {
    const utWString_C name = m_attachments.GetName(i);
    utWString_C from;
    utWString_C to;
    switch (m_attachments.GetMark(i)) {
      case kMarkChanged:
        if (!EntryPathInFolder(m_workingAttachFolder, name, from) || !EntryPathInFolder(m_storedAttachFolder, name, to))
          return false;
        save.ReplaceTreeWithCopies(ToFsPath(from), ToFsPath(to));
        break;
      case kMarkRemoved: {
        if (!IsPlainEntryName(name)) return false;
        const utWString_C found = FindFileInFolder(m_storedAttachFolder, name);
        if (!found.IsEmpty()) save.Remove(ToFsPath(found));
        break;
      }
      default:
        break;
    }
  }
  return true;
}

FileReplaceResult WorkspaceMgr::CopyAttachmentsTo(const utWString_C& targetFolder) const {
  EnsureFolder(targetFolder);
  FileReplaceResult result;
  std::error_code ignored;
  for (int32_t i = 0; i < m_attachments.GetCount(); ++i) {
    const int32_t mark = m_attachments.GetMark(i);
    if (mark == kMarkRemoved) continue;
    utWString_C from;
    utWString_C to;
    const utWString_C& folder =
        mark == kMarkChanged ? m_workingAttachFolder : m_storedAttachFolder;
    if (!EntryPathInFolder(folder, m_attachments.GetName(i), from) ||
        !EntryPathInFolder(targetFolder, m_attachments.GetName(i), to)) {
      // Named as the trip holds it; a link that leads out of the trip is never followed.
      const fs::path named = fs::path(kProjectAttachFolder) / ToFsPath(m_attachments.GetName(i));
      const bool link = fs::is_symlink(fs::symlink_status(ToFsPath(folder) / named.filename(), ignored));
      result.KeepFirstFailure(
          {named, link ? std::error_code(SaveError::kLinkOutside) : std::make_error_code(std::errc::invalid_argument)});
      continue;
    }
    result.KeepFirstFailure(ReplaceEntryWithCopy(ToFsPath(from), ToFsPath(to)));
  }
  return result;
}

utWString_C WorkspaceMgr::GetAttachmentPath(const utWString_C& name) const {
  for (int32_t i = 0; i < m_attachments.GetCount(); ++i) {
    const int32_t mark = m_attachments.GetMark(i);
    if (mark == kMarkRemoved || CompareTextNoCase(m_attachments.GetName(i), name.GetStr()) != 0)
      continue;
    utWString_C path;
    EntryPathInFolder(mark == kMarkChanged ? m_workingAttachFolder : m_storedAttachFolder,
                      m_attachments.GetName(i), path);
    return path;
  }
  return utWString_C();
}

utWString_C WorkspaceMgr::ImportArchive(const utWString_C& archivePath, int32_t& error,
                                        TripImportHooks_S hooks, const utWString_C& projectName) {
  if (!hooks.closeProject) {
    hooks.closeProject = [this](const utWString_C& name) {
      if (m_project && SameName(m_activeName, name)) CloseProject(true);
      return true;
    };
  }
  // A trip that another program has open is not replaced under it.
  hooks.closeProject = [this, close = std::move(hooks.closeProject)](const utWString_C& name) {
    return !IsOpenElsewhere(name) && close(name);
  };
  return ImportTripArchive(m_workspaceFolder, archivePath, projectName, hooks, error);
}

int32_t WorkspaceMgr::ExportArchive(const utWString_C& name, const utWString_C& archivePath, utWString_C* reason,
                                    const StoreRun_F& run) {
  PendingEdits::FlushAll();
  // Nothing changes the trip or its working copy while the worker copies them.
  const EditCommitter::Hold exporting;
  utWString_C stored;
  if (!StoredFolder(name, stored)) return kBadName;
  int32_t result = kTripWriteFailed;
  if (!m_project || CompareTextNoCase(name, m_activeName.GetStr()) != 0) {
    if (!ProjectExists(name)) return kNoSuchProject;
    RunStore(run, [&](const LockWait_F&) {
      UpgradeImageFolder(name);
      result = ExportTripArchive(stored, archivePath, reason);
    });
    return result;
  }
  if (!CommitMarked(m_saveFailure)) return kSaveFailed;
  // A full copy of the open project with everything still staged, beside the working copy.
  utWString_C temporary = name;
  temporary.Append(u"__1");
  for (int32_t n = 2;
       ProjectExists(temporary) || Exists(CombinePath(m_activeProjectFolder, temporary, false)); ++n) {
    if (n > kLastProjectNumber) return kFolderFailed;
    temporary = Numbered(name, u"%s_%d", n);
  }
  const utWString_C source = CombinePath(m_activeProjectFolder, temporary, false);
  RunStore(run, [&](const LockWait_F&) {
    // The copy meets the same full disk as the archive would: told as the archive's failure.
    const FileReplaceResult copied = CopyProjectTo(source);
    if (copied)
      result = ExportTripArchive(source, archivePath, reason);
    else if (reason)
      *reason = utWString_C(NamedInside(ToFsPath(source), copied).Message().c_str());
    if (!DeleteTree(source) && result == kOk) result = kDeleteFailed;
  });
  return result;
}

int32_t WorkspaceMgr::ImportPhotoImage(vrkMap_C* record, const utWString_C& picturePath) {
  return ::ImportPhotoImage(m_imageGrid, record, picturePath, m_messageHook);
}

utWString_C WorkspaceMgr::GetFullImagePath(const vrkMap_C* record) const {
  return ::GetFullImagePath(m_imageGrid, record);
}
