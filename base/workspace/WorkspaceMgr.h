#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "EditCommitter.h"
#include "FolderMirror.h"
#include "ImageGridWriter.h"
#include "JointCommit.h"
#include "ProjectCopy.h"
#include "StoreRun.h"
#include "WorkingCopy.h"
#include "WorkspaceTexts.h"
#include "utStrPairList.h"
#include "utWString.h"

class SaveTransaction;
class vrkObjDB_C;
class vrkProject_C;
struct vrkType_C;
struct vrkValD_C;

// How a program's projects differ from Velorit's and Carvello's, given by a derived manager.
struct WorkspaceKind_S {
  ProjectLogs logs = ProjectLogs::kLast;  // which logs the working copy and the saves carry
  WorkspaceTextId noun = IDS_WS_PROJECT;  // how the user's messages name a project
  bool makeWorkspaceParents = false;      // SetWorkspaceFolder makes the folder's parents too
  bool gridsNamedByDatabase = false;      // see StoredLayout_S
  // An open of a name that cannot be a project folder fails with kBadName rather than kOpenFailed.
  bool opensTellBadNames = false;
};

// The folders in which projects live and the one project open at a time: how a project is opened,
// staged, saved, stored under another name, made a template of and copied. A project is never used
// in place: opening copies its data files into a working copy under the user's data folder
// ("ActiveProject"), saving copies them back, closing deletes the working copy. Attached folders
// are mirrored with change marks. Velorit and Carvello use it as it is; a program whose projects
// differ (Wayfarn's trips) derives from it and answers the hooks below. Error results: 0 success,
// else the codes below.
class WorkspaceMgr {
 public:
  enum Error : int32_t {
    kOk = 0,
    kFolderFailed = 2,  // a project folder could not be made or copied, or the workspace path is not usable
    kCreateFailed = 3,  // the project database could not be made
    kGridFailed = 4,    // an image grid could not be built
    kDeleteFailed = 5,  // the working copy stayed (closing failed to delete it, or it holds unsaved work)
    kRemoveFailed = 7,  // a project or template folder could not be deleted
    kDeleteTemplateFailed = 8,  // the template's name is not plain, or the old template cannot give way
    kBadName = 9,               // the name cannot be a project folder of the workspace
    kWorkspaceIsFile = 11,      // the workspace path names a file
    kNoProject = 14,            // no project is open
    kOpenFailed = 15,           // no working name left, or the project could not be opened
    kProjectExists = 16,
    kNoSuchProject = 17,
    kMoveFailed = 18,
    kSaveFailed = 20,      // the database could not be saved (nothing was copied back) or saved without some objects (the rest was)
    kCopyBackFailed = 21,  // the save could not be stored (nothing of it was); the working copy is kept
    kNoTemplate = 22,
    // Stored under the new name without the edits confirmed while the copy ran, which could not be
    // committed: the old project stays open with them (GetSaveFailure tells it).
    kLateEditsKept = 23,
    kInUse = 25,  // the project is open in another running program, which holds it
    // 26 to 31: the trip archive's codes (TripArchive.h).
    kLockRefused = 32,  // the project's lock file is not a plain file of the user's
  };
  using TraceCallback = void (*)(const char16_t* step);

  // A project opened from its working copy: its rows and their commit into the copy.
  class Opened {
   public:
    virtual ~Opened() = default;
    virtual vrkProject_C* Project() const = 0;
    virtual bool Commit() = 0;
    // On the interface thread, once the run that opened it has ended and the manager took it.
    virtual void Taken() {}
  };

  // Velorit's and Carvello's manager.
  static WorkspaceMgr& Instance();
  static void SetTraceCallback(TraceCallback callback);

  virtual ~WorkspaceMgr();
  WorkspaceMgr(const WorkspaceMgr&) = delete;
  WorkspaceMgr& operator=(const WorkspaceMgr&) = delete;

  // Install folder (read-only) and the folder of working copies; leftover working copies that no
  // running program holds and that keep no unsaved work are deleted. Those with unsaved work are
  // offered back when their project opens.
  void SetInstallDir(const utWString_C& installFolder);
  void SetInstallDir(const utWString_C& installFolder, const utWString_C& dataFolder);
  // Makes the folder (one level) when missing and uses it for the stored projects; what a Save As,
  // a project from a template or an import that did not end left is put back or finished.
  int32_t SetWorkspaceFolder(const utWString_C& folder);

  utWString_C GetInstallFolder() const { return m_installFolder; }
  utWString_C GetTemplateFolder() const { return m_templateFolder; }
  utWString_C GetWorkspaceFolder() const { return m_workspaceFolder; }
  utWString_C GetProjectFolder() const { return m_workingFolder; }
  utWString_C GetActiveProjectFolder() const { return m_activeProjectFolder; }
  utWString_C GetProjectName() const { return m_projectName; }
  vrkProject_C* GetActiveProject() const { return m_project; }
  // Changes with every project opened or closed, so that what was looked up in an earlier one is
  // not used: a pointer taken into a project is good only while this number is the one it was
  // taken under.
  uint32_t GetOpenSerial() const { return m_openSerial; }

  // Sub-folder of the workspace of that name, compared without regard to case.
  virtual bool ProjectExists(const utWString_C& name) const;
  vrkProject_C* NewProject(const utWString_C& name, int32_t& error);
  // A save left in the stored project is finished first (SaveTransaction::Recover): a record
  // refused is told and the project opens as stored; while another program saves the project
  // nothing opens (kOpenFailed, told). A working copy that cannot be made is told too.
  vrkProject_C* OpenProject(const utWString_C& name, int32_t& error);
  // Stores the working copy's files, the companion files and the staged folders' changes as one
  // save (SaveTransaction): all of it or, after a failure (kCopyBackFailed, with GetSaveFailure),
  // nothing; until it is stored the working copy keeps its mark.
  int32_t SaveProject();
  // How the file work of every save runs (StoreRun.h), also the copies of Save As and of templates;
  // empty: on the calling thread.
  void SetStoreRun(StoreRun_F run) { m_storeRun = std::move(run); }
  const StoreRun_F& GetStoreRun() const { return m_storeRun; }
  // How a save's steps on this thread run (StoreRun.h): the commit, then the comparisons of the
  // files beside the project's own, with a pause between them; empty: without pauses.
  void SetCommitRun(HereRun_F run) { m_commitRun = std::move(run); }
  // How an open's file work runs (an older picture folder converted, the working copy made and its
  // rows read into a project that the manager takes once the run has ended), also the opens after
  // Save As and a new project from a template, and the first reads of the files beside the project
  // (Velorit's track files); empty: on the calling thread.
  void SetOpenRun(StoreRun_F run) { m_openRun = std::move(run); }
  const StoreRun_F& GetOpenRun() const { return m_openRun; }
  // How a folder's deletion runs: the working copy of a project closed without a run of its own,
  // a deleted project's stored folder; empty: on the calling thread.
  void SetDeleteRun(StoreRun_F run) { m_deleteRun = std::move(run); }
  const StoreRun_F& GetDeleteRun() const { return m_deleteRun; }
  // Files beside the project that its saves carry too (Velorit's track files), as pairs from a
  // working copy to their stored places, also for the offer of unsaved work. With them, a save's
  // root (SaveTransaction) is the workspace folder, which then holds that one project. The offer
  // names their folders by the noun.
  void SetCompanionFiles(WorkingCopy::FileSet files, CompanionNoun_S noun = {}) {
    m_companionFiles = std::move(files);
    m_companionNoun = std::move(noun);
  }
  // The databases of those files that the program holds open with the open project (Velorit's
  // track files): `open` lists them in the order in which `commit` commits them, and `commit` keeps
  // its own failure. Every commit of the working copy commits them first, as one with the project's
  // database; the project's close forgets them.
  struct CompanionDatabases_S {
    std::function<std::vector<vrkProject_C*>()> open;
    std::function<bool()> commit;
  };
  void SetCompanionDatabases(CompanionDatabases_S databases) { m_companionDatabases = std::move(databases); }
  // Commits the open project into its working copy after confirmed edits (Edits) and for a copy
  // made of it (save under another name, export); when it has changes the working copy is marked
  // as unsaved work first, with the entries of the stored project the work removes. False, with
  // GetSaveFailure, when the commit or the mark failed.
  bool CommitWorkingCopy();
  // A quit that asked nothing: the open project's changes are committed to the working copy, which
  // keeps its mark and stays when the project closes, for the next start's offer; the stored
  // project is not touched. kSaveFailed, with GetSaveFailure, when the commit failed (the copy
  // stays all the same).
  int32_t KeepUnsavedWork();
  // The open project's work has been stored whole as the project of that name: the working copy
  // keeps no unsaved work (DropUnsavedWork), but edits confirmed while the copy ran, which the copy
  // lacks; those it keeps as unsaved work of that project, offered when it opens. False when those
  // edits could not be committed: they stay in the open project, whose working copy is its unsaved
  // work again, and GetSaveFailure tells the user so.
  bool StoredAs(const utWString_C& name);
  // The open project, committed, copied whole as a new project of that name (NewFolder: all of it
  // or nothing) and opened in its place. kBadName, kProjectExists, kNoProject, kSaveFailed (the
  // commit failed), kFolderFailed (the copy failed; the open project stays as it is) or
  // kLateEditsKept (see StoredAs); GetSaveFailure names the file and the reason of the last three.
  vrkProject_C* SaveProjectAs(const utWString_C& newName, int32_t& error);
  // The commit of the open project into its working copy after each confirmed edit, through
  // CommitWorkingCopy.
  EditCommitter& Edits() { return m_edits; }
  // The open project holds work that its stored project lacks, kept in its working copy: after a
  // Save As, the edits made while the copy ran, which its next save stores.
  bool HasKeptWork() const { return m_workingCopy.IsUnsaved(); }
  // Held by a run that copies the working copy's databases (a save, Save As, a template) from their
  // commit to the run's end: what edits write meanwhile stays in their connections' memory, since a
  // page written into a database file would lock the file against the copy.
  class CopyHold {
   public:
    explicit CopyHold(const WorkspaceMgr& mgr);
    ~CopyHold();
    CopyHold(const CopyHold&) = delete;
    CopyHold& operator=(const CopyHold&) = delete;

   private:
    // Asked for their connections again at the end: rows may be on their way meanwhile.
    std::vector<vrkObjDB_C*> m_databases;
  };
  // The open project's work has been stored whole elsewhere (under another name), or given up: its
  // working copy keeps no unsaved work and goes when the project closes.
  void DropUnsavedWork();
  // After a failed SaveProject or CommitWorkingCopy: the file and the reason; empty after a save
  // that succeeded.
  const utWString_C& GetSaveFailure() const { return m_saveFailure; }
  // After a save that could not be stored (kCopyBackFailed): the file and the error.
  const FileReplaceResult& GetStoreFailure() const { return m_storeFailure; }
  // After an OpenProject that failed because the working copy could not be made (a file size
  // limit, a full disk): the file and the reason; the stored project is untouched and not at fault.
  // Empty after any other open.
  const FileReplaceResult& GetCopyFailure() const { return m_copyFailure; }
  // Used when a project opens for which an earlier run left unsaved work (see WorkingCopy).
  void SetUnsavedWorkPrompts(UnsavedWorkPrompts_S prompts) { m_unsavedPrompts = std::move(prompts); }
  // The project's objects are freed here; the deletion of its working copy goes through the run,
  // without one through the delete run.
  int32_t CloseProject(bool broadcast, const StoreRun_F& run = {});

  // Templates: sub-folders of the template folder, named exactly (case counts). SaveAsTemplate
  // commits the open project and copies it under the name beside the template folder's entries;
  // the copy replaces a template of that name only once it is complete (NewFolder). kNoProject
  // without a project, kDeleteTemplateFailed for a name that is not plain or an old template that
  // cannot give way, kSaveFailed or kFolderFailed when the commit or the copy failed (the old
  // template stays).
  bool IsTemplateExist(const utWString_C& name) const;
  // kRemoveFailed when the name is not plain or the folder could not be deleted.
  int32_t DeleteTemplate(const utWString_C& name);
  int32_t SaveAsTemplate(const utWString_C& name);
  // A new project copied from the template (all of it or nothing), opened. kBadName, kProjectExists,
  // kNoTemplate, kFolderFailed.
  vrkProject_C* NewProjectFromTemplate(const utWString_C& name, const utWString_C& templateName, int32_t& error);
  // The open project's whole live content as it is when taken, on the interface thread: the data
  // files of its working copy and the live entries of its grids, icons (through the project pool)
  // and attachments, each with its place inside a project folder. A copy of it made on a worker
  // is of that moment, whatever the user adds or removes meanwhile.
  struct ProjectContent {
    std::vector<FileCopyPair> dataFiles;  // copied as CopyProjectFiles does
    std::vector<FileCopyPair> icons;      // plain files
    std::vector<FileCopyPair> entries;    // grids and attachments: files or folders, never links
    FileReplaceResult refused;            // the first entry that cannot be copied, and why
  };
  ProjectContent TakeContent() const;
  // The content into a project folder (made with its sub-folders); the first file that could not
  // be copied and why, if any.
  static FileReplaceResult CopyProjectTo(const ProjectContent& content, const utWString_C& targetFolder);

  // The first root type of that kind (low 7 bits of its flag) and exact name (any with a null name);
  // null when none.
  vrkType_C* FindType(uint8_t kind, const char16_t* name) const;
  vrkType_C* FindOrCreateType(uint8_t kind, const char16_t* name);
  vrkValD_C* FindOrCreateValueDef(vrkType_C* type, const char16_t* name, uint8_t kind, bool userFlag);
  vrkType_C* GetPlaceMarkType() { return FindOrCreateType(9, u"Place Mark"); }

  // What the last OpenProject did with a stored project of the older layout (pictures in "image",
  // no "imagegrid"); all zero when there was nothing to convert.
  const ImageFolderConversion_S& GetImageMigration() const { return m_imageMigration; }

  FolderMirror& GetImageGridMirror() { return m_imageGrid; }
  const FolderMirror& GetImageGridMirror() const { return m_imageGrid; }
  // The attachments, marked kMarkChanged when the working copy holds a new or changed one,
  // kMarkRemoved when it goes at the next save.
  utStrPairList_C& GetAttachments() { return m_attachments; }
  utWString_C GetWorkingAttachFolder() const { return m_workingAttachFolder; }
  utWString_C GetStoredAttachFolder() const { return m_storedAttachFolder; }
  // Where the live attachment of that name is; empty when there is none.
  utWString_C GetAttachmentPath(const utWString_C& name) const;

 protected:
  explicit WorkspaceMgr(const WorkspaceKind_S& kind = {}) : m_kind(kind) {}

  // What a program's manager adds to the flow; each default is Velorit's and Carvello's.
  // The data folder of SetInstallDir without one.
  virtual utWString_C DefaultDataFolder() const;
  // After the install and data folders are known: the template folder and the icon pools.
  virtual void InstallFolders(const utWString_C& installFolder, const utWString_C& dataFolder);
  // The workspace folder has just been made usable; before the left-over new folders are recovered.
  virtual void WorkspaceReady() {}
  // Whether the project may be opened, asked before the open project closes: kOk or the error.
  virtual int32_t MayOpen(const utWString_C& name, const utWString_C& storedFolder) const;
  // Once the open project has closed: the stored project held for this program (kOk or the error);
  // ReleaseHold gives it up.
  virtual int32_t TakeHold(const utWString_C& storedFolder);
  virtual void ReleaseHold() {}
  // A stored project of the older layout converted (on the open run's worker, SetOpenRun).
  virtual void ConvertImageFolder(const utWString_C& storedFolder);
  // A new project's stored files made in its new folder.
  virtual bool CreateStored(const utWString_C& folder);
  // On the open run's worker: the project of the working copy opened; null when it does not open.
  virtual std::unique_ptr<Opened> OpenWorkingCopy(const utWString_C& workingFolder) const;
  // The working copy of the project could not be made (GetCopyFailure keeps why).
  virtual void CopyFailed(const utWString_C& name, const FileReplaceResult& copied);
  // The open project is closing: the program's windows are told.
  virtual void TellClosed();
  // Whether the open project has changes; a save without them stores nothing and a commit marks
  // nothing.
  virtual bool HasUnsavedWork() const { return true; }
  // A save stored everything the open project held.
  virtual void SavedWhole() {}

  void Trace(const char16_t* step) const;
  // The stored folder of a project of that name in the workspace; false when the name cannot be one.
  bool StoredFolder(const utWString_C& name, utWString_C& folder) const;
  // The template folder, set by InstallFolders.
  void SetTemplateFolder(const utWString_C& folder) { m_templateFolder = folder; }
  const UnsavedWorkPrompts_S& GetUnsavedWorkPrompts() const { return m_unsavedPrompts; }
  WorkingCopy& GetWorkingCopy() { return m_workingCopy; }
  const utWString_C& GetStoredProjectFolder() const { return m_storedProjectFolder; }
  // The open project's stored folder has been moved (renamed) to that folder.
  void StoredFolderMoved(const utWString_C& name, const utWString_C& storedFolder);
  // The data files of one folder of the project and their places in another (description,
  // database, logs); empty when there is no database. Links are followed inside root only (by
  // default from).
  std::vector<FileCopyPair> DataFiles(const utWString_C& from, const utWString_C& to,
                                      const utWString_C& root = utWString_C()) const;

 private:
  // OpenProject; a carried working copy (see m_carriedCopy), held, is the open's working copy.
  vrkProject_C* OpenWith(const utWString_C& name, const utWString_C& carried, int32_t& error);
  void MigrateImageFolder(const utWString_C& storedFolder);
  void SetProjectFolder(const utWString_C& workingFolder);
  WorkingCopy::FileSet AllFiles() const;
  StoredLayout_S Layout() const;
  // The root of the project's saves: the workspace folder with companion files, else empty (the
  // project folder).
  utWString_C SaveRoot() const;
  // The staged folders' changes into the save; the stored folder that an entry cannot be stored in,
  // else empty.
  utWString_C Stage(SaveTransaction& save) const;
  bool StageAttachments(SaveTransaction& save) const;
  // The live attachments, each from where it is to its name; refused keeps the first that cannot
  // be copied.
  std::vector<FileCopyPair> AttachmentCopies(FileReplaceResult& refused) const;
  // The commit of confirmed edits: false, with the failure, when it failed.
  bool CommitEdits(utWString_C& failure);
  // The companion databases' commit, made one with the project's that follows; false when it failed
  // (a failure of the note in GetSaveFailure).
  bool CommitCompanions();

  const WorkspaceKind_S m_kind;
  std::unique_ptr<Opened> m_opened;
  vrkProject_C* m_project = nullptr;  // of m_opened
  utWString_C m_saveFailure;
  FileReplaceResult m_storeFailure;
  FileReplaceResult m_copyFailure;
  UnsavedWorkPrompts_S m_unsavedPrompts;
  // After a Save As whose copy missed edits made meanwhile: the held working copy that holds them,
  // which the open of the new project that follows takes as its own; empty: none.
  utWString_C m_carriedCopy;
  WorkingCopy::FileSet m_companionFiles;
  CompanionNoun_S m_companionNoun;
  CompanionDatabases_S m_companionDatabases;
  JointCommit m_jointCommit;
  // The last commit of the working copy stored all but the objects its store names.
  bool m_committedWithout = false;
  utWString_C m_projectName;
  utWString_C m_workingFolder;
  utWString_C m_workspaceFolder;
  utWString_C m_installFolder;
  utWString_C m_templateFolder;
  FolderMirror m_imageGrid;
  utWString_C m_workingAttachFolder;
  utStrPairList_C m_attachments;
  utWString_C m_activeProjectFolder;
  utWString_C m_storedAttachFolder;
  utWString_C m_storedProjectFolder;
  WorkingCopy m_workingCopy;
  StoreRun_F m_storeRun;
  HereRun_F m_commitRun;
  StoreRun_F m_openRun;
  StoreRun_F m_deleteRun;
  uint32_t m_openSerial = 0;
  ImageFolderConversion_S m_imageMigration;
  EditCommitter m_edits{[this](utWString_C& failure) { return CommitEdits(failure); }};
};

// The first line type of the project, else a new "Route" type.
vrkType_C* GetRouteType(vrkProject_C* project);
