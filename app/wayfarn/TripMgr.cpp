#include "wayfarn/TripMgr.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "CFileInfo.h"
#include "CPhotoManager.h"
#include "FolderUtils.h"
#include "IconMgr.h"
#include "NewFolder.h"
#include "PendingEdits.h"
#include "ProjectEntry.h"
#include "ProjectLayout.h"
#include "UserDataFolder.h"
#include "WorkspaceTexts.h"
#include "utFiles.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkSQLiteDB.h"
#include "wayfarn/DriftStateTable.h"
#include "wayfarn/ImageGridStore.h"
#include "wayfarn/ProjectFiles.h"
#include "wayfarn/TrackPieces.h"
#include "wayfarn/WayfarnHubCodes.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kLastProjectNumber = 1000;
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

fs::path TripLockOf(const utWString_C& storedFolder) {
  return ToFsPath(CombinePath(storedFolder, utWString_C(kTripLockFile), false));
}

// A trip opened from its working copy through its description, with the track list's drift
// states counted over every point on the open run's worker.
class OpenedTrip : public WorkspaceMgr::Opened {
 public:
  vrkProject_C* Project() const override { return m_project; }
  bool Commit() override { return m_file.Save(); }
  void Taken() override { DriftStateTable::Instance().KeepCounts(m_drift); }
  // A trip stored without description gets one here; its database stays as it is.
  bool Open(const utWString_C& folder) {
    m_project = IsExistingFile(CombinePath(folder, kProjectDescriptionFile, false))
                    ? m_file.Open(folder.GetStr())
                    : m_file.Create(folder.GetStr(), kDescriptionLanguage);
    if (m_project) m_drift = DriftStateTable::CountTracks(*m_project);
    return m_project != nullptr;
  }

 private:
  vrkProjectFile_C m_file;
  vrkProject_C* m_project = nullptr;  // of the file
  std::vector<DriftStateTable::Counted_S> m_drift;
};

}  // namespace

TripMgr& TripMgr::Instance() {
  static TripMgr manager;
  return manager;
}

TripMgr::TripMgr()
    : WorkspaceMgr(WorkspaceKind_S{ProjectLogs::kEvery, IDS_WS_TRIP, true, true, true}) {}

// The trip's hold goes while the hooks are this manager's.
TripMgr::~TripMgr() {
  // No window is left to run a deletion behind.
  SetDeleteRun({});
  CloseProject(false);
}

void TripMgr::SetDocumentModified(bool modified) {
  if (m_document) m_document->SetModifiedFlag(modified);
}

utWString_C TripMgr::GetProgramFolder() const { return SetTrailingSlash(GetInstallFolder(), false); }

utWString_C TripMgr::DefaultDataFolder() const { return UserDataFolder(u"Wayfarn"); }

void TripMgr::InstallFolders(const utWString_C&, const utWString_C& dataFolder) {
  const utWString_C templates = CombinePath(dataFolder, utWString_C(u"Template"), false);
  SetTemplateFolder(templates);
  // A template whose replacement a kill cut short is put back or finished.
  NewFolder::RecoverAll(ToFsPath(templates));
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
    // A stored trip names its icons by their files: its copy is found by its picture.
    const utWString_C taken = icons.TakeIcon(icon);
    return taken.IsEmpty() ? std::u16string() : std::u16string(taken.GetStr());
  });
  // A merged track's pieces are line strings of their own: the way between them was not travelled.
  CPhotoManager::GetInstance().SetPieceStarts(&TrackPieces::PieceStartFlags);
}

void TripMgr::WorkspaceReady() { RemoveLeftOverImports(GetWorkspaceFolder()); }

int32_t TripMgr::MayOpen(const utWString_C& name, const utWString_C& storedFolder) const {
  if (IsOpenElsewhere(name)) return kInUse;
  // Refused before the open trip is closed; checked again when the lock is taken.
  platform::FileLock probe;
  return !probe.tryLock(TripLockOf(storedFolder)) && probe.refusedFile() ? kLockRefused : kOk;
}

int32_t TripMgr::TakeHold(const utWString_C& storedFolder) {
  // A trip folder where no lock file can be made (read-only) opens unheld; a lock that is a link, a
  // pipe or another file's second name would let a second program open the trip too.
  if (m_tripLock.tryLock(TripLockOf(storedFolder)) || !(m_tripLock.heldElsewhere() || m_tripLock.refusedFile()))
    return kOk;
  return m_tripLock.heldElsewhere() ? kInUse : kLockRefused;
}

void TripMgr::ConvertImageFolder(const utWString_C& storedFolder) {
  // On the open run's worker; nothing reads the trip meanwhile.
  RunFileWork(GetOpenRun(), [&storedFolder] { UpgradeProjectImages(storedFolder); });
}

bool TripMgr::CreateStored(const utWString_C& folder) {
  vrkProjectFile_C created;
  if (!created.Create(folder.GetStr(), kDescriptionLanguage)) return false;
  created.Save();
  created.Close();
  return true;
}

std::unique_ptr<WorkspaceMgr::Opened> TripMgr::OpenWorkingCopy(const utWString_C& workingFolder) const {
  auto opened = std::make_unique<OpenedTrip>();
  if (!opened->Open(workingFolder)) return nullptr;
  return opened;
}

void TripMgr::CopyFailed(const utWString_C& name, const FileReplaceResult& copied) {
  // It would pass for a bad trip.
  if (!GetUnsavedWorkPrompts().tell) return;
  utWString_C text;
  Format(text, u"The trip \"%s\" could not be opened: %s.", name.GetStr(), copied.Message().c_str());
  GetUnsavedWorkPrompts().tell(text);
}

void TripMgr::TellClosed() { ProjectClosedMsg::Send(0); }

bool TripMgr::IsOpen(const utWString_C& name) const {
  return GetActiveProject() && SameName(GetProjectName(), name);
}

int32_t TripMgr::ListProjects(utStrPairList_C& list) const {
  list.Clear();
  CFileInfoArray entries;
  ListFolder(GetWorkspaceFolder(), entries);
  for (int i = 0; i < entries.GetSize(); ++i) {
    const utWString_C name = GetFileName(entries[i]);
    // Dot folders are the archive import's own, never trips.
    if (IsFolder(entries[i]) && name.GetAt(0) != u'.') list.Add(name, entries[i].GetPath());
  }
  return list.GetCount();
}

bool TripMgr::ProjectExists(const utWString_C& name) const {
  return !GetWorkspaceFolder().IsEmpty() && IsPlainEntryName(name) &&
         FolderHasSubFolder(GetWorkspaceFolder(), name);
}

std::vector<utWString_C> TripMgr::TripsWithUnsavedWork() const {
  const std::vector<utWString_C> stored = WorkingCopy::StoredFoldersWithUnsavedWork(GetActiveProjectFolder());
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

vrkProject_C* TripMgr::CreateProject(utWString_C& name, int32_t& error, bool overwrite) {
  vrkProject_C* project = NewProject(name, error, overwrite);
  for (int attempt = 0; !project && attempt < 5; ++attempt) project = NewProject(name, error, overwrite);
  if (!project && overwrite && m_messageHook) {
    utWString_C text;
    Format(text, u"Can not create new project %s (Error code:%d)", name.GetStr(), error);
    m_messageHook(text);
  }
  return project;
}

bool TripMgr::FreeProjectName(utWString_C& name) {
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

vrkProject_C* TripMgr::NewProject(utWString_C& name, int32_t& error, bool overwrite) {
  error = kOk;
  utWString_C folder;
  if (!StoredFolder(name, folder)) {
    error = kBadName;
    return nullptr;
  }
  if (overwrite && ProjectExists(name) && !FreeProjectName(name)) {
    error = kFolderFailed;
    return nullptr;
  }
  return WorkspaceMgr::NewProject(name, error);
}

int32_t TripMgr::RenameProject(const utWString_C& oldName, const utWString_C& newName) {
  utWString_C from;
  utWString_C to;
  if (!StoredFolder(oldName, from) || !StoredFolder(newName, to)) return kBadName;
  if (SameName(oldName, newName)) return kOk;
  if (ProjectExists(newName)) return kProjectExists;
  if (IsOpenElsewhere(oldName)) return kInUse;
  const bool isOpen = IsOpen(oldName);
  const bool unsaved = isOpen && GetWorkingCopy().IsUnsaved();
  // Marked, the working copy outlives the hand-over from the old stored folder to the new one.
  if (isOpen) GetWorkingCopy().SetUnsaved(true);
  std::error_code error;
  fs::rename(ToFsPath(from), ToFsPath(to), error);
  if (error) {
    if (isOpen && !unsaved) GetWorkingCopy().SetUnsaved(false);
    return kMoveFailed;
  }
  if (isOpen) {
    // The mark names the moved trip, so that its work is offered to this trip and never to a later
    // one of the old name.
    GetWorkingCopy().Release();
    if (!GetWorkingCopy().Hold(GetProjectFolder(), to)) Trace(u"the working copy's lock was lost in the rename");
    GetWorkingCopy().SetUnsaved(false);
    if (unsaved) GetWorkingCopy().SetUnsaved(true);
    StoredFolderMoved(newName, to);
  }
  return kOk;
}

int32_t TripMgr::DeleteProject(const utWString_C& name) {
  utWString_C folder;
  if (!StoredFolder(name, folder)) return kBadName;
  if (IsOpenElsewhere(name)) return kInUse;
  if (IsOpen(name)) CloseProject(true);
  if (!ProjectExists(name)) return kNoSuchProject;
  bool deleted = false;
  RunFileWork(GetDeleteRun(), [&folder, &deleted] { deleted = DeleteTree(folder); });
  return deleted ? kOk : kRemoveFailed;
}

utWString_C TripMgr::TripLockFile(const utWString_C& name) const {
  utWString_C folder;
  if (!StoredFolder(name, folder)) return {};
  return CombinePath(folder, utWString_C(kTripLockFile), false);
}

bool TripMgr::IsOpenElsewhere(const utWString_C& name) const {
  utWString_C folder;
  if (!StoredFolder(name, folder) || !ProjectExists(name) || (IsOpen(name)))
    return false;
  platform::FileLock probe;
  return !probe.tryLock(TripLockOf(folder)) && probe.heldElsewhere();
}

bool TripMgr::HoldsForeignDatabase(const utWString_C& name) const {
  utWString_C folder;
  if (!StoredFolder(name, folder)) return false;
  const utWString_C path = CombinePath(folder, kProjectDatabaseFile, false);
  vrkSQLiteDB_C database;
  return !database.OpenToRead(path.GetStr()) && database.HoldsComputedColumns();
}

bool TripMgr::ReplaceProjectFolder(utWString_C& name) {
  utWString_C folder;
  if (!StoredFolder(name, folder) || !FreeProjectName(name) || !StoredFolder(name, folder)) return false;
  return CreateProjectFolders(folder);
}

vrkType_C* TripMgr::GetRouteType() { return ::GetRouteType(GetActiveProject()); }

bool TripMgr::ListProjectLogs(const utWString_C& name, std::vector<utWString_C>& logs) const {
  utWString_C folder;
  if (!StoredFolder(name, folder)) return false;
  for (const utWString_C& log : ::ListProjectLogs(folder)) logs.push_back(log);
  return true;
}

void TripMgr::ListWorkLogFiles(std::vector<utWString_C>& logs) const {
  if (GetProjectFolder().IsEmpty()) return;
  for (const utWString_C& log : ::ListWorkLogFiles(GetProjectFolder())) logs.push_back(log);
}

bool TripMgr::UpgradeImageFolder(const utWString_C& name) {
  utWString_C folder;
  return StoredFolder(name, folder) && UpgradeProjectImages(folder);
}

utWString_C TripMgr::ImportArchive(const utWString_C& archivePath, int32_t& error,
                                        TripImportHooks_S hooks, const utWString_C& projectName) {
  if (!hooks.closeProject) {
    hooks.closeProject = [this](const utWString_C& name) {
      if (IsOpen(name)) CloseProject(true);
      return true;
    };
  }
  // A trip that another program has open is not replaced under it.
  hooks.closeProject = [this, close = std::move(hooks.closeProject)](const utWString_C& name) {
    return !IsOpenElsewhere(name) && close(name);
  };
  return ImportTripArchive(GetWorkspaceFolder(), archivePath, projectName, hooks, error);
}

int32_t TripMgr::ExportArchive(const utWString_C& name, const utWString_C& archivePath, utWString_C* reason,
                                    const StoreRun_F& run) {
  PendingEdits::FlushAll();
  // Nothing changes the trip or its working copy while the worker copies them.
  const EditCommitter::Hold exporting;
  utWString_C stored;
  if (!StoredFolder(name, stored)) return kBadName;
  int32_t result = kTripWriteFailed;
  if (!GetActiveProject() || CompareTextNoCase(name, GetProjectName().GetStr()) != 0) {
    if (!ProjectExists(name)) return kNoSuchProject;
    RunStore(run, [&](const LockWait_F&) {
      UpgradeImageFolder(name);
      result = ExportTripArchive(stored, archivePath, reason);
    });
    return result;
  }
  if (!CommitWorkingCopy()) return kSaveFailed;
  // A full copy of the open project with everything still staged, beside the working copy.
  utWString_C temporary = name;
  temporary.Append(u"__1");
  for (int32_t n = 2;
       ProjectExists(temporary) || Exists(CombinePath(GetActiveProjectFolder(), temporary, false)); ++n) {
    if (n > kLastProjectNumber) return kFolderFailed;
    temporary = Numbered(name, u"%s_%d", n);
  }
  const utWString_C source = CombinePath(GetActiveProjectFolder(), temporary, false);
  // The pictures and attachments packed are those of the rows committed above, whatever the user
  // adds while the worker packs.
  const ProjectContent content = TakeContent();
  const CopyHold copying(*this);
  RunStore(run, [&](const LockWait_F&) {
    // The copy meets the same full disk as the archive would: told as the archive's failure.
    const FileReplaceResult copied = CopyProjectTo(content, source);
    if (copied)
      result = ExportTripArchive(source, archivePath, reason);
    else if (reason)
      *reason = utWString_C(NamedInside(ToFsPath(source), copied).Message().c_str());
    if (!DeleteTree(source) && result == kOk) result = kDeleteFailed;
  });
  return result;
}

int32_t TripMgr::ImportPhotoImage(vrkMap_C* record, const utWString_C& picturePath) {
  return ::ImportPhotoImage(GetImageGridMirror(), record, picturePath, m_messageHook);
}

utWString_C TripMgr::GetFullImagePath(const vrkMap_C* record) const {
  return ::GetFullImagePath(GetImageGridMirror(), record);
}
