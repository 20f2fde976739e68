#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FileReplace.h"
#include "utStrPairList.h"
#include "utWString.h"

class SaveTransaction;

// A pool of icon files that map objects refer to by name. Two pools exist: the system pool that
// ships under the install folder, and the project pool, the open project's "icon" folder. Icon
// names are single entries of their pool's folder; a name that is empty, "." or "..", holds a
// separator or a wildcard, or leads outside the folder is never made into a path.
class IconMgr {
 public:
  enum Kind_E : int32_t { kSystemPool = 0, kProjectPool = 1 };
  enum Status_E : int32_t { kOk = 0, kMoveFailed = 3, kRemoveFailed = 5, kBadName = 9 };

  virtual int32_t RemoveIcon(const utWString_C& name) = 0;
  // Fills the list with the pool's icons (name with extension, extension); returns their number.
  virtual int32_t ListIcons(utStrPairList_C& out) = 0;
  // Full path of the icon's file; empty when the pool has no such icon.
  virtual utWString_C& GetIconPath(utWString_C& out, const utWString_C& name) = 0;

  const utWString_C& GetFolder() const { return m_folder; }
  int32_t GetKind() const { return m_kind; }

 protected:
  IconMgr() = default;
  ~IconMgr() = default;
  IconMgr(const IconMgr&) = delete;
  IconMgr& operator=(const IconMgr&) = delete;

  utWString_C m_folder;  // with a trailing separator
  int32_t m_kind = kSystemPool;
};

// The icons that ship with the program: the install folder's "icon" sub-folder.
class SystemPoolIconMgr final : public IconMgr {
 public:
  static SystemPoolIconMgr& Instance();
  void SetFolder(const utWString_C& installFolder);

  // Deletes the icon's file; kRemoveFailed when that fails or no file has the name, kBadName for
  // a name that is not one entry of the folder.
  int32_t RemoveIcon(const utWString_C& name) override;
  int32_t ListIcons(utStrPairList_C& out) override;
  utWString_C& GetIconPath(utWString_C& out, const utWString_C& name) override;

  // Copies an outside image file into the pool under its own file name, replacing a file of that
  // name only once the copy is complete. The icon's name (the file name without extension), or
  // empty when the copy failed and the old file stayed.
  utWString_C AddIconFile(const utWString_C& path);
  // A file of the pool has the path's file name with extension.
  bool HasIconFile(const utWString_C& path) const;
  // Gives the icon's file the new name, keeping its extension: kBadName when either name is not a
  // plain name or the new file exists, kMoveFailed when there is no such icon or the move failed.
  int32_t RenameIcon(const utWString_C& oldName, const utWString_C& newName);
  // Creates the pool folder inside dataFolder when it is missing, with the icons that ship with the
  // program, and uses it.
  void UseSeededFolder(const utWString_C& dataFolder);

 private:
  SystemPoolIconMgr() = default;
};

// The open project's icons. Changes go to the working copy's "icon" folder and are recorded with
// change marks (kMarkUnchanged: the file is in the stored folder; kMarkChanged: added, the file is
// in the working folder; kMarkRemoved); a save carries them to the stored project's "icon" folder.
class ProjectIconMgr final : public IconMgr {
 public:
  static ProjectIconMgr& Instance();
  // Working and stored project folders; the list becomes the stored icon folder's files, unchanged.
  void SetFolders(const utWString_C& workingProjectFolder, const utWString_C& storedProjectFolder);

  // The stored project was renamed: the stored folders follow, the entries stay.
  void SetStoredFolder(const utWString_C& storedProjectFolder);

  // Marks every entry of that name removed; kBadName for a name that is not plain.
  int32_t RemoveIcon(const utWString_C& name) override;
  // The icons not marked removed, in list order.
  int32_t ListIcons(utStrPairList_C& out) override;
  // The first entry of the name that is not marked removed decides the folder searched.
  utWString_C& GetIconPath(utWString_C& out, const utWString_C& name) override;

  // An entry of that name that is not marked removed. Stored entries are named by their file
  // name; added ones by the name they were imported under, with or without the extension.
  bool HasIcon(const utWString_C& name) const;
  // Copies the system pool's icon into the working icon folder under a free name (the name without
  // the icon's extension, else followed by 1, 2, ...; never a stored icon's file name) and returns
  // that name; empty, and no entry, when the system pool has no such icon, the name cannot be used
  // or the copy failed.
  utWString_C ImportIcon(const utWString_C& name);
  // The name (without extension) of the first project icon, in list order, whose file holds the
  // same bytes as the system pool's icon; else the icon imported as ImportIcon does.
  utWString_C TakeIcon(const utWString_C& name);
  // Copies the icons not marked removed into another project's icon folder; the first that could
  // not be copied and why, if any.
  FileReplaceResult CopyIconsTo(const utWString_C& targetFolder) const;
  // Those icons, each from where it is to its file name; refused keeps the first whose file name is
  // not a plain entry name of its folder.
  std::vector<FileCopyPair> IconCopies(FileReplaceResult& refused) const;
  // Adds to the save the added icons and the removal of the removed ones, when anything changed.
  // Marks stay. False for an icon whose name cannot be placed in both folders.
  bool Stage(SaveTransaction& save) const;
  // Grows with every icon imported or marked; a save notes it when it stages the changes.
  uint64_t Changes() const { return m_icons->Changes(); }
  // The save that Stage went into, staged at Changes() == staged, has been stored. Only then: after
  // a failed save the next one copies the icons again, or the stored project would lack them for
  // good; so does the next save for an icon imported or removed while this one ran.
  void Saved(uint64_t staged) { m_modified = m_icons->Changes() > staged; }

  const utWString_C& GetStoredFolder() const { return m_storedProjectFolder; }
  const utWString_C& GetStoredIconFolder() const { return m_storedIconFolder; }
  bool IsModified() const { return m_modified; }
  const utStrPairList_C& GetIcons() const { return *m_icons; }

 private:
  ProjectIconMgr() : m_icons(std::make_unique<utStrPairList_C>()) {}
  // The entry's file: a stored entry's name, an added entry's name with its extension.
  utWString_C FileOf(int32_t index) const;
  bool Matches(int32_t index, const utWString_C& name) const;
  // Some entry not marked removed answers to the name or has the file name.
  bool IsTaken(const utWString_C& name, const utWString_C& fileName) const;
  const utWString_C& FolderOf(int32_t index) const;

  utWString_C m_storedProjectFolder;
  utWString_C m_storedIconFolder;  // with a trailing separator
  bool m_modified = false;
  std::unique_ptr<utStrPairList_C> m_icons;
};
