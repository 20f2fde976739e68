#pragma once

#include <cstdint>
#include <memory>

#include "utStrPairList.h"
#include "utWString.h"

// A pool of icon files that map objects refer to by name. Two pools exist: the system pool that
// ships under the install folder, and the project pool, the open project's "icon" folder. Icon
// names are single entries of their pool's folder; a name that is empty, "." or "..", holds a
// separator or a wildcard, or leads outside the folder is never made into a path.
class IconMgr {
 public:
  enum Kind_E : int32_t { kSystemPool = 0, kProjectPool = 1 };
  enum Status_E : int32_t { kOk = 0, kRemoveFailed = 5 };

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

  // Deletes the icon's file; kRemoveFailed when that fails or no file has the name.
  int32_t RemoveIcon(const utWString_C& name) override;
  int32_t ListIcons(utStrPairList_C& out) override;
  utWString_C& GetIconPath(utWString_C& out, const utWString_C& name) override;

 private:
  SystemPoolIconMgr() = default;
};

// The open project's icons. Changes go to the working copy's "icon" folder and are recorded with
// change marks (kMarkUnchanged: the file is in the stored folder; kMarkChanged: added, the file is
// in the working folder; kMarkRemoved); Sync carries them to the stored project's "icon" folder.
class ProjectIconMgr final : public IconMgr {
 public:
  static ProjectIconMgr& Instance();
  // Working and stored project folders; the list becomes the stored icon folder's files, unchanged.
  void SetFolders(const utWString_C& workingProjectFolder, const utWString_C& storedProjectFolder);

  // Marks every entry of that name removed.
  int32_t RemoveIcon(const utWString_C& name) override;
  // The icons not marked removed, in list order.
  int32_t ListIcons(utStrPairList_C& out) override;
  // The first entry of the name that is not marked removed decides the folder searched.
  utWString_C& GetIconPath(utWString_C& out, const utWString_C& name) override;

  // An entry of that name that is not marked removed.
  bool HasIcon(const utWString_C& name) const;
  // Copies the system pool's icon into the working icon folder under a free name (the name, else
  // the name followed by 1, 2, ...) and returns that name; empty when the system pool has no such
  // icon or the name cannot be used.
  utWString_C ImportIcon(const utWString_C& name);
  // Copies added icons to and deletes removed icons from the stored icon folder, when anything
  // changed. Marks stay. False when a copy or delete failed; the next Sync tries again.
  bool Sync();

  const utWString_C& GetStoredFolder() const { return m_storedProjectFolder; }
  const utWString_C& GetStoredIconFolder() const { return m_storedIconFolder; }
  bool IsModified() const { return m_modified; }
  const utStrPairList_C& GetIcons() const { return *m_icons; }

 private:
  ProjectIconMgr() : m_icons(std::make_unique<utStrPairList_C>()) {}

  utWString_C m_storedProjectFolder;
  utWString_C m_storedIconFolder;  // with a trailing separator
  bool m_modified = false;
  std::unique_ptr<utStrPairList_C> m_icons;
};
