#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "EditCommitter.h"
#include "FolderMirror.h"
#include "ImageGridWriter.h"
#include "StoreRun.h"
#include "WorkingCopy.h"
#include "utStrPairList.h"
#include "utWString.h"

class SaveTransaction;
class vrkProject_C;
struct vrkType_C;
struct vrkValD_C;

// Velorit and Carvello share this manager; Wayfarn has a trip manager of the same name of its own.
// The inline namespace gives this one names of its own in every link, while code names it as it is.
inline namespace mapws {

// The folders in which projects live and the one project open at a time. A project is never used
// in place: opening copies its data files into a working copy under the user's data folder
// ("ActiveProject"), saving copies them back, closing deletes the working copy. Attached folders
// are mirrored with change marks. Error results: 0 success, else the codes below.
class WorkspaceMgr {
 public:
  enum Error : int32_t {
    kOk = 0,
    kFolderFailed = 2,      // a project folder could not be made, or the workspace path is not usable
    kCreateFailed = 3,      // the project database could not be made
    kDeleteFailed = 5,      // the working copy stayed (closing failed to delete it, or it holds unsaved work)
    kWorkspaceIsFile = 11,  // the workspace path names a file
    kOpenFailed = 15,       // no working name left, bad name, or the project could not be opened
    kProjectExists = 16,
    kSaveFailed = 20,      // the database could not be saved (nothing was copied back) or saved without some objects (the rest was)
    kCopyBackFailed = 21,  // the save could not be stored (nothing of it was); the working copy is kept
  };
  using TraceCallback = void (*)(const char16_t* step);

  static WorkspaceMgr& Instance();
  static void SetTraceCallback(TraceCallback callback);

  ~WorkspaceMgr();
  WorkspaceMgr(const WorkspaceMgr&) = delete;
  WorkspaceMgr& operator=(const WorkspaceMgr&) = delete;

  // Install folder (read-only) and the folder of working copies; leftover working copies that no
  // running program holds and that keep no unsaved work are deleted. Those with unsaved work are
  // offered back when their project opens.
  void SetInstallDir(const utWString_C& installFolder);
  void SetInstallDir(const utWString_C& installFolder, const utWString_C& dataFolder);
  // Makes the folder (one level) when missing and uses it for the stored projects.
  int32_t SetWorkspaceFolder(const utWString_C& folder);

  utWString_C GetInstallFolder() const { return m_installFolder; }
  utWString_C GetTemplateFolder() const { return m_templateFolder; }
  utWString_C GetWorkspaceFolder() const { return m_workspaceFolder; }
  utWString_C GetProjectFolder() const { return m_workingFolder; }
  utWString_C GetActiveProjectFolder() const { return m_activeProjectFolder; }
  utWString_C GetProjectName() const { return m_projectName; }
  vrkProject_C* GetActiveProject() const { return m_project.get(); }
  // Changes with every project opened, so that what was looked up in an earlier one is not used.
  uint32_t GetOpenSerial() const { return m_openSerial; }

  // Sub-folder of the workspace of that name, compared without regard to case.
  bool ProjectExists(const utWString_C& name) const;
  vrkProject_C* NewProject(const utWString_C& name, int32_t& error);
  // A save left in the stored project is finished first (SaveTransaction::Recover): a record
  // refused is told and the project opens as stored; while another program saves the project
  // nothing opens (kOpenFailed, told). A working copy that cannot be made is told too.
  vrkProject_C* OpenProject(const utWString_C& name, int32_t& error);
  // Stores the working copy's files, the companion files and the staged folders' changes as one
  // save (SaveTransaction): all of it or, after a failure (kCopyBackFailed, with GetSaveFailure),
  // nothing; until it is stored the working copy keeps its mark.
  int32_t SaveProject();
  // How the file work of every save runs (StoreRun.h), also a program's copies of the project under
  // another name; empty: on the calling thread.
  void SetStoreRun(StoreRun_F run) { m_storeRun = std::move(run); }
  const StoreRun_F& GetStoreRun() const { return m_storeRun; }
  // How an open's file work runs (an older picture folder converted, the working copy made and its
  // rows read into a project that the manager takes once the run has ended), also the open after a
  // save under another name; empty: on the calling thread.
  void SetOpenRun(StoreRun_F run) { m_openRun = std::move(run); }
  // Files beside the project that its saves carry too (Velorit's track files), as pairs from a
  // working copy to their stored places, also for the offer of unsaved work. With them, a save's
  // root (SaveTransaction) is the workspace folder, which then holds that one project. The offer
  // names their folders by the noun.
  void SetCompanionFiles(WorkingCopy::FileSet files, CompanionNoun_S noun = {}) {
    m_companionFiles = std::move(files);
    m_companionNoun = std::move(noun);
  }
  // Commits the open project into its working copy after confirmed edits (Edits) and for a copy
  // made of it (save under another name, export); the working copy is marked as unsaved work
  // first, with the entries of the stored project the work removes. False, with GetSaveFailure,
  // when the commit or the mark failed.
  bool CommitWorkingCopy();
  // The working copy's work is being copied whole into a new project in that folder, which moves in
  // next (WorkingCopy::NoteStoredAs; empty: it did not). False, with GetSaveFailure, when the mark
  // could not note it.
  bool NoteWorkStoredAs(const utWString_C& folder);
  // The open project's work has been stored whole as the project of that name: the working copy
  // keeps no unsaved work (DropUnsavedWork), but edits confirmed while the copy ran, which the copy
  // lacks; those it keeps as unsaved work of that project, offered when it opens.
  void StoredAs(const utWString_C& name);
  // The commit of the open project into its working copy after each confirmed edit, through
  // CommitWorkingCopy.
  EditCommitter& Edits() { return m_edits; }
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
  int32_t CloseProject(bool broadcast);

  // The first root type of that kind (low 7 bits of its flag) and exact name; null when none.
  vrkType_C* FindType(uint8_t kind, const char16_t* name) const;
  vrkType_C* FindOrCreateType(uint8_t kind, const char16_t* name);
  vrkValD_C* FindOrCreateValueDef(vrkType_C* type, const char16_t* name, uint8_t kind, bool userFlag);
  vrkType_C* GetPlaceMarkType() { return FindOrCreateType(9, u"Place Mark"); }

  // What the last OpenProject did with a stored project of the older layout (pictures in "image",
  // no "imagegrid"); all zero when there was nothing to convert.
  const ImageFolderConversion_S& GetImageMigration() const { return m_imageMigration; }

  FolderMirror& GetImageGridMirror() { return m_imageGrid; }
  utStrPairList_C& GetAttachments() { return m_attachments; }
  utWString_C GetWorkingAttachFolder() const { return m_workingAttachFolder; }
  utWString_C GetStoredAttachFolder() const { return m_storedAttachFolder; }

 private:
  WorkspaceMgr() = default;
  void Trace(const char16_t* step) const;
  // The project of the folder's database, opened; null when it does not open. Any thread: it
  // touches nothing of the manager's but the message the project writes.
  std::unique_ptr<vrkProject_C> OpenDatabase(const utWString_C& folder);
  void MigrateImageFolder(const utWString_C& storedFolder);
  void SetProjectFolder(const utWString_C& workingFolder);
  WorkingCopy::FileSet AllFiles() const;
  // The root of the project's saves: the workspace folder with companion files, else empty (the
  // project folder).
  utWString_C SaveRoot() const;
  // The staged folders' changes into the save; the stored folder that an entry cannot be stored in,
  // else empty.
  utWString_C Stage(SaveTransaction& save) const;
  bool StageAttachments(SaveTransaction& save) const;

  std::unique_ptr<vrkProject_C> m_project;
  utWString_C m_message;
  utWString_C m_saveFailure;
  FileReplaceResult m_storeFailure;
  FileReplaceResult m_copyFailure;
  UnsavedWorkPrompts_S m_unsavedPrompts;
  WorkingCopy::FileSet m_companionFiles;
  CompanionNoun_S m_companionNoun;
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
  StoreRun_F m_openRun;
  uint32_t m_openSerial = 0;
  ImageFolderConversion_S m_imageMigration;
  EditCommitter m_edits{[this](utWString_C& failure) {
    if (!m_project || CommitWorkingCopy()) return true;
    failure = m_saveFailure;
    return false;
  }};
};

}  // namespace mapws

// The first line type of the project, else a new "Route" type.
vrkType_C* GetRouteType(vrkProject_C* project);
