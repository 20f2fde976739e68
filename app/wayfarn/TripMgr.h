#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FileLock.h"
#include "StoreRun.h"
#include "WorkspaceMgr.h"
#include "utStrPairList.h"
#include "utWString.h"
#include "wayfarn/TripArchive.h"

struct vrkMap_C;
struct vrkType_C;

// The travel program's manager of trip projects: the workspace manager's open, stage, save, Save
// As, template and copy flow (WorkspaceMgr), with what trips add. A trip is its description
// "oxuser.oxx" and its database "oxuser.poi", opened through one vrkProjectFile_C; a trip made
// before trips had descriptions opens from its database and gets a description in its working
// copy, which the next save stores. Working copies carry every logger log. Templates lie in the
// data folder's "Template". The open trip is held by its lock file; a save or a commit without
// changes in the program's document stores nothing. Project names become folder names and are
// refused (kBadName) when they could name anything but one folder inside the workspace. Every path
// is absolute; the process's current folder is never changed.
class TripMgr : public WorkspaceMgr {
 public:
  // Shows a failure to the user (a message box with OK).
  using MessageHook = void (*)(const utWString_C& text);

  // What the manager asks of the program's document.
  class Document_V {
   public:
    virtual ~Document_V() = default;
    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool modified) = 0;
  };

  static TripMgr& Instance();

  ~TripMgr() override;

  void SetMessageHook(MessageHook hook) { m_messageHook = hook; }
  void SetDocument(Document_V* document) { m_document = document; }
  void SetDocumentModified(bool modified);
  // The program folder, without a trailing separator.
  utWString_C GetProgramFolder() const;

  // The workspace's project folders as (name, path), in path order.
  int32_t ListProjects(utStrPairList_C& list) const;
  // Exactly that name (case counts), a plain one.
  bool ProjectExists(const utWString_C& name) const override;
  // The workspace's trips, in the list's order, for which an earlier run left unsaved work that
  // their open offers (see WorkingCopy).
  std::vector<utWString_C> TripsWithUnsavedWork() const;

  // NewProject, tried up to six times; with overwrite, a last failure goes to the message hook as
  // "Can not create new project %s (Error code:%d)".
  vrkProject_C* CreateProject(utWString_C& name, int32_t& error, bool overwrite);
  // A new empty project, opened. With overwrite an existing one is deleted first; when it stays,
  // the next free "%s_%d" name is used and handed back in name.
  vrkProject_C* NewProject(utWString_C& name, int32_t& error, bool overwrite);
  // True when another running program has the stored trip open (it is then neither opened, kInUse,
  // nor renamed, deleted or replaced here).
  bool IsOpenElsewhere(const utWString_C& name) const;
  // True when the stored trip's database was refused because its tables compute columns, which no
  // trip has (a file from elsewhere): the open fails for that reason, not for damage.
  bool HoldsForeignDatabase(const utWString_C& name) const;
  // The path of the stored trip's lock file; a trip whose lock file is not a plain file of the
  // user's with one link (a link, a pipe, a folder, another file's second name) is not opened
  // (kLockRefused), and nothing waits on a pipe.
  utWString_C TripLockFile(const utWString_C& name) const;
  // The lock moves with a renamed trip.
  int32_t RenameProject(const utWString_C& oldName, const utWString_C& newName);
  int32_t DeleteProject(const utWString_C& name);
  // An empty project folder for a scratch project, replacing one of that name (numbered names
  // when it stays); name is the one used.
  bool ReplaceProjectFolder(utWString_C& name);

  vrkType_C* GetRouteType();

  // Logger logs of a stored project and of the working copy (full paths).
  bool ListProjectLogs(const utWString_C& name, std::vector<utWString_C>& logs) const;
  void ListWorkLogFiles(std::vector<utWString_C>& logs) const;
  // Converts the older picture folder of a stored project into image grids (UpgradeProjectImages).
  bool UpgradeImageFolder(const utWString_C& name);

  // Trip archives. The import closes a replaced project that is open unless the hooks say
  // otherwise, and deletes it once the new one took its place; the export of the open project goes
  // through a temporary full copy. The export gives kOk, kNoSuchProject, kSaveFailed, kFolderFailed
  // (no free name for the copy), kTripWriteFailed (the copy or the archive could not be written;
  // reason says why) or kDeleteFailed (the temporary copy stayed). The import's failures are
  // TripArchive.h's codes. The export commits the open project on the calling thread and makes the
  // copy and the archive through run.
  utWString_C ImportArchive(const utWString_C& archivePath, int32_t& error, TripImportHooks_S hooks,
                            const utWString_C& projectName);
  int32_t ExportArchive(const utWString_C& name, const utWString_C& archivePath, utWString_C* reason = nullptr,
                        const StoreRun_F& run = {});

  int32_t ImportPhotoImage(vrkMap_C* record, const utWString_C& picturePath);
  utWString_C GetFullImagePath(const vrkMap_C* record) const;

 protected:
  utWString_C DefaultDataFolder() const override;
  void InstallFolders(const utWString_C& installFolder, const utWString_C& dataFolder) override;
  void WorkspaceReady() override;
  int32_t MayOpen(const utWString_C& name, const utWString_C& storedFolder) const override;
  int32_t TakeHold(const utWString_C& storedFolder) override;
  void ReleaseHold() override { m_tripLock.release(); }
  void ConvertImageFolder(const utWString_C& storedFolder) override;
  bool CreateStored(const utWString_C& folder) override;
  std::unique_ptr<Opened> OpenWorkingCopy(const utWString_C& workingFolder) const override;
  void CopyFailed(const utWString_C& name, const FileReplaceResult& copied) override;
  void TellClosed() override;
  // True when the document has changes, or when there is no document to ask.
  bool HasUnsavedWork() const override { return !m_document || m_document->IsModified(); }
  void SavedWhole() override { SetDocumentModified(false); }

 private:
  TripMgr();
  // Whether the trip of that name (exactly) is the open one.
  bool IsOpen(const utWString_C& name) const;
  // Deletes a project of the name, falling back to the first free "%s_%d" name when it stays.
  bool FreeProjectName(utWString_C& name);

  Document_V* m_document = nullptr;
  MessageHook m_messageHook = nullptr;
  platform::FileLock m_tripLock;  // of the open trip's stored folder
};
