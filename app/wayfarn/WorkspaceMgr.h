#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "EditCommitter.h"
#include "FileLock.h"
#include "StoreRun.h"
#include "wayfarn/TripArchive.h"
#include "WorkingCopy.h"
#include "FolderMirror.h"
#include "utStrPairList.h"
#include "utWString.h"

class SaveTransaction;
class vrkProject_C;
class vrkProjectFile_C;
struct vrkMap_C;
struct vrkType_C;

// The travel program's one owner of trip projects on disk. Stored projects are sub-folders of the
// workspace; a project is never edited in place: opening copies its files into a working copy under
// the user's data folder ("ActiveProject"), saving copies them back and commits the staged image
// grids and attachments, closing deletes the working copy. A project is its description
// "oxuser.oxx" and its database "oxuser.poi", opened through one vrkProjectFile_C; a trip made
// before trips had descriptions opens from its database and gets a description in its working
// copy, which the next save stores. Templates lie in the data folder's "Template". At most one
// project is open. Project names become folder names and are refused (kBadName) when they could
// name anything but one folder inside the workspace. Every path is absolute; the process's current
// folder is never changed.
class WorkspaceMgr {
 public:
  enum Error : int32_t {
    kOk = 0,
    kFolderFailed = 2,  // a folder could not be created or copied
    kCreateFailed = 3,  // the database could not be created
    kGridFailed = 4,    // an image grid could not be built
    kDeleteFailed = 5,  // a working or temporary folder could not be deleted (or holds unsaved work)
    kRemoveFailed = 7,  // the project folder could not be deleted
    kDeleteTemplateFailed = 8,
    kBadName = 9,  // the name cannot be a project folder of the workspace
    kWorkspaceIsFile = 11,
    kNoProject = 14,
    kOpenFailed = 15,  // the project could not be opened, or no working folder name is free
    kProjectExists = 16,
    kNoSuchProject = 17,
    kMoveFailed = 18,
    kSaveFailed = 20,
    kCopyBackFailed = 21,  // the save could not be stored (nothing of it was); the working copy is kept
    kNoTemplate = 22,
    kInUse = 25,  // the trip is open in another running program, which holds it
    // 26 to 31: the trip archive's codes (TripArchive.h).
    kLockRefused = 32,  // the trip's lock file is not a plain file of the user's (see TripLockFile)
  };
  using TraceHook = void (*)(const char16_t* text);
  // Shows a failure to the user (a message box with OK).
  using MessageHook = void (*)(const utWString_C& text);

  // What the manager asks of the program's document.
  class Document_V {
   public:
    virtual ~Document_V() = default;
    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool modified) = 0;
  };

  static WorkspaceMgr& Instance();

  ~WorkspaceMgr();
  WorkspaceMgr(const WorkspaceMgr&) = delete;
  WorkspaceMgr& operator=(const WorkspaceMgr&) = delete;

  // Program folder (read-only); working copies and templates go to the user's data folder. Working
  // copies left by an earlier run are deleted unless another running program holds them or they
  // keep work that could not be saved.
  void SetInstallDir(const utWString_C& programFolder);
  void SetInstallDir(const utWString_C& programFolder, const utWString_C& dataFolder);
  int32_t SetWorkspaceFolder(const utWString_C& folder);
  void SetTraceHook(TraceHook hook) { m_trace = hook; }
  void SetMessageHook(MessageHook hook) { m_messageHook = hook; }
  void SetDocument(Document_V* document) { m_document = document; }
  void SetDocumentModified(bool modified);

  utWString_C GetWorkspaceFolder() const { return m_workspaceFolder; }
  utWString_C GetProgramFolder() const { return m_programFolder; }
  utWString_C GetTemplateFolder() const { return m_templateFolder; }
  utWString_C GetActiveProjectName() const { return m_activeName; }
  utWString_C GetProjectFolder() const { return m_workingFolder; }
  vrkProject_C* GetActiveProject() const { return m_project; }
  // A number that changes with every open and close of a trip, told on the hub or not: a pointer
  // taken into a trip is good only while this number is the one it was taken under.
  uint64_t GetTripGeneration() const { return m_tripGeneration; }
  FolderMirror& GetImageGridMirror() { return m_imageGrid; }

  // Templates: sub-folders of the template folder, named exactly (case counts). SaveAsTemplate
  // saves the open project and copies it under the name beside the template folder's entries;
  // the copy replaces a template of that name only once it is complete (NewFolder). kNoProject
  // without a project, kDeleteTemplateFailed for a name that is not plain or an old template that
  // cannot give way, kSaveFailed or kFolderFailed when the save or the copy failed (the old
  // template stays).
  bool IsTemplateExist(const utWString_C& name) const;
  // kRemoveFailed when the name is not plain or the folder could not be deleted.
  int32_t DeleteTemplate(const utWString_C& name);
  int32_t SaveAsTemplate(const utWString_C& name);

  // The workspace's project folders as (name, path), in path order.
  int32_t ListProjects(utStrPairList_C& list) const;
  bool ProjectExists(const utWString_C& name) const;
  // The workspace's trips, in the list's order, for which an earlier run left unsaved work that
  // their open offers (see WorkingCopy).
  std::vector<utWString_C> TripsWithUnsavedWork() const;

  // NewProject, tried up to six times; with overwrite, a last failure goes to the message hook as
  // "Can not create new project %s (Error code:%d)".
  vrkProject_C* CreateProject(utWString_C& name, int32_t& error, bool overwrite);
  // A new empty project, opened. With overwrite an existing one is deleted first; when it stays,
  // the next free "%s_%d" name is used and handed back in name.
  vrkProject_C* NewProject(utWString_C& name, int32_t& error, bool overwrite);
  vrkProject_C* NewProjectFromTemplate(const utWString_C& name, const utWString_C& templateName,
                                       int32_t& error);
  // The open trip is held by its lock file, so that a second running program neither opens it
  // (kInUse) nor renames, deletes or replaces it; the lock moves with a renamed trip. A save left
  // in the trip is finished first (SaveTransaction::Recover): a record refused is told and the
  // trip opens as stored; while another program saves the trip nothing opens (kOpenFailed, told).
  vrkProject_C* OpenProject(const utWString_C& name, int32_t& error);
  // True when another running program has the stored trip open.
  bool IsOpenElsewhere(const utWString_C& name) const;
  // The path of the stored trip's lock file; a trip whose lock file is not a plain file of the
  // user's with one link (a link, a pipe, a folder, another file's second name) is not opened
  // (kLockRefused), and nothing waits on a pipe.
  utWString_C TripLockFile(const utWString_C& name) const;
  // Stores the description, the database, the logs, the staged grids, icons and attachments as one
  // save (SaveTransaction): all of it or nothing. kSaveFailed when the database could not be
  // committed, or was without some objects (the rest is stored), kCopyBackFailed when the save could
  // not be stored; until a save has reached the stored project whole, the working copy keeps its
  // mark and is kept when the project closes.
  int32_t SaveProject();
  // How the file work of every save runs (StoreRun.h), also the copies of Save As and of templates;
  // empty: on the calling thread.
  void SetStoreRun(StoreRun_F run) { m_storeRun = std::move(run); }
  // How an open's file work runs (an older picture folder converted, the working copy made and its
  // rows read into a trip that the manager takes once the run has ended), also the opens after Save
  // As and a new trip from a template; empty: on the calling thread.
  void SetOpenRun(StoreRun_F run) { m_openRun = std::move(run); }
  // After a failed SaveProject: the file and the reason; empty after a save that succeeded.
  const utWString_C& GetSaveFailure() const { return m_saveFailure; }
  // Used when a project opens for which an earlier run left unsaved work (see WorkingCopy).
  void SetUnsavedWorkPrompts(UnsavedWorkPrompts_S prompts) { m_unsavedPrompts = std::move(prompts); }
  // A quit that asked nothing: the open project's changes are committed to the working copy, which
  // keeps its mark and stays when the project closes, for the next start's offer; the stored
  // project is not touched. kSaveFailed, with GetSaveFailure, when the commit failed (the copy
  // stays all the same).
  int32_t KeepUnsavedWork();
  // The user gave up the open project's changes: the working copy loses its mark and goes when the
  // project closes.
  void DiscardUnsavedWork();
  // The commit of the open project's changes into its marked working copy after each confirmed
  // edit, as KeepUnsavedWork commits them.
  EditCommitter& Edits() { return m_edits; }
  // Save As, Save As Template and the export of the open project commit its changes to the working
  // copy under the mark, as a save does; only Save As, which stores them whole, clears it.
  vrkProject_C* SaveProjectAs(const utWString_C& newName, int32_t& error);
  int32_t RenameProject(const utWString_C& oldName, const utWString_C& newName);
  int32_t DeleteProject(const utWString_C& name);
  // The trip's objects are freed here; the deletion of its working copy goes through the run.
  int32_t CloseProject(bool broadcast, const StoreRun_F& run = {});
  // An empty project folder for a scratch project, replacing one of that name (numbered names
  // when it stays); name is the one used.
  bool ReplaceProjectFolder(utWString_C& name);

  vrkType_C* GetPlaceMarkType();
  vrkType_C* GetRouteType();
  vrkType_C* FindOrCreateType(uint8_t kind, const char16_t* name);

  // Logger logs of a stored project and of the working copy (full paths).
  bool ListProjectLogs(const utWString_C& name, std::vector<utWString_C>& logs) const;
  void ListWorkLogFiles(std::vector<utWString_C>& logs) const;
  // The open project's whole live content into a project folder (its icons through the project
  // pool); the first file that could not be copied and why, if any.
  FileReplaceResult CopyProjectTo(const utWString_C& targetFolder) const;
  // Converts the older picture folder of a stored project into image grids (UpgradeProjectImages).
  bool UpgradeImageFolder(const utWString_C& name);
  bool StageAttachments(SaveTransaction& save) const;
  FileReplaceResult CopyAttachmentsTo(const utWString_C& targetFolder) const;
  utWString_C GetAttachmentPath(const utWString_C& name) const;
  utStrPairList_C& GetAttachments() { return m_attachments; }

  // Trip archives. The import closes a replaced project that is open unless the hooks say
  // otherwise, and deletes it once the new one took its place; the export of the open project goes through a temporary full copy. The export
  // gives kOk, kNoSuchProject, kSaveFailed, kFolderFailed (no free name for the copy),
  // kTripWriteFailed (the copy or the archive could not be written; reason says why) or
  // kDeleteFailed (the temporary copy stayed). The import's failures are TripArchive.h's codes. The
  // export commits the open project on the calling thread and makes the copy and the archive through
  // run.
  utWString_C ImportArchive(const utWString_C& archivePath, int32_t& error, TripImportHooks_S hooks,
                            const utWString_C& projectName);
  int32_t ExportArchive(const utWString_C& name, const utWString_C& archivePath, utWString_C* reason = nullptr,
                        const StoreRun_F& run = {});

  int32_t ImportPhotoImage(vrkMap_C* record, const utWString_C& picturePath);
  utWString_C GetFullImagePath(const vrkMap_C* record) const;

 private:
  WorkspaceMgr() = default;
  void Trace(const char16_t* text) const;
  bool StoredFolder(const utWString_C& name, utWString_C& folder) const;
  // Deletes a project of the name, falling back to the first free "%s_%d" name when it stays.
  bool FreeProjectName(utWString_C& name);
  void SetProjectFolder(const utWString_C& workingFolder);
  vrkType_C* FindType(uint8_t kind, const char16_t* name) const;
  // True when the document has changes, or when there is no document to ask.
  bool HasUnsavedWork() const;
  // The staged grids', attachments' and icons' changes into the save; the stored folder that an
  // entry cannot be stored in, else empty.
  utWString_C Stage(SaveTransaction& save) const;
  // Commits the open project to its working copy, marked when it has changes (with what they
  // remove of the stored trip); false, with the file and the reason, when the commit or the mark
  // failed.
  bool CommitMarked(utWString_C& failure);
  // The working database and SQLite's reason, after a commit failed.
  utWString_C CommitFailure() const;
  // KeepUnsavedWork for the edits' commits: false, with the failure, when the commit failed.
  bool CommitEdits(utWString_C& failure);

  std::unique_ptr<vrkProjectFile_C> m_projectFile;
  vrkProject_C* m_project = nullptr;  // of the project file
  uint64_t m_tripGeneration = 0;
  utWString_C m_activeName;
  utWString_C m_workingFolder;  // ends with a separator
  Document_V* m_document = nullptr;
  TraceHook m_trace = nullptr;
  MessageHook m_messageHook = nullptr;
  utWString_C m_workspaceFolder;  // ends with a separator
  utWString_C m_programFolder;
  utWString_C m_templateFolder;
  FolderMirror m_imageGrid;
  utWString_C m_workingAttachFolder;
  utStrPairList_C m_attachments;
  utWString_C m_activeProjectFolder;
  utWString_C m_storedAttachFolder;
  utWString_C m_storedProjectFolder;
  WorkingCopy m_workingCopy;
  StoreRun_F m_storeRun;
  StoreRun_F m_openRun;
  platform::FileLock m_tripLock;  // of the open trip's stored folder
  UnsavedWorkPrompts_S m_unsavedPrompts;
  utWString_C m_saveFailure;
  EditCommitter m_edits{[this](utWString_C& failure) { return CommitEdits(failure); }};
};
