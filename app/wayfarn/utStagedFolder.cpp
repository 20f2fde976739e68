/*
 * Keeps an editable list of the files or folders in a stored folder and holds changes back until a
 * save. Additions are copied to a working folder at once, whereas removals are just marked, so the
 * stored side stays untouched while editing. The expected order is SetFolders, Load, any edits,
 * Stage into a SaveTransaction and, once that has gone through, Saved. An entry's state decides
 * which side its path points to. ReplaceEntryWithCopy does the copying for files and whole trees.
 */
#include "wayfarn/utStagedFolder.h"

#include <filesystem>

#include "CFileInfo.h"
#include "FolderUtils.h"
#include "SaveTransaction.h"
#include "utUtf8Text.h"

namespace fs = std::filesystem;

namespace {

fs::path FsPath(const utWString_C& text) {
  // Passes the length along, so the conversion doesn't depend on a terminator. The narrow path is
  // taken as UTF-8.
  return fs::path(utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength()))));
}

bool SameText(const utWString_C& a, const utWString_C& b) { return CompareTextNoCase(a, b.GetStr()) == 0; }

}  // namespace

// Copies a single file or merges a folder tree into the target; files that exist in the target
// alone stay there. The first failure ends the copying and is returned with its path, and what was
// copied until then remains.
FileReplaceResult ReplaceEntryWithCopy(const utWString_C& from, const utWString_C& to) {
  const fs::path source = FsPath(from);
  const fs::path target = FsPath(to);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(source, error);
  if (fs::is_regular_file(status)) return ReplaceFileWithCopy(source, target);
  // A source whose status can't be read fails with the system's error; one of another kind, such
  // as a symbolic link, gives not_supported.
  if (!fs::is_directory(status)) return {source, error ? error : std::make_error_code(std::errc::not_supported)};
  fs::create_directories(target, error);
  if (error) return {target, error};
  fs::recursive_directory_iterator it(source, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // For source /a/s and target /b, the entry /a/s/x/y.txt goes to /b/x/y.txt. A folder is
    // visited before its contents, so /b/x is there by then.
    const fs::path into = target / it->path().lexically_relative(source);
    // Doesn't follow links: a link inside the tree is neither a folder nor a regular file here and
    // is passed over.
    const fs::file_status entry = it->symlink_status(error);
    if (error) break;
    if (fs::is_directory(entry)) {
      fs::create_directories(into, error);
      if (error) return {into, error};
    } else if (fs::is_regular_file(entry)) {
      if (FileReplaceResult copied = ReplaceFileWithCopy(it->path(), into); !copied) return copied;
    }
  }
  // Reached with an error when walking the tree failed, so the source is named and not a target.
  if (error) return {source, error};
  return {};
}

void utStagedFolder_C::SetFolders(const utWString_C& storedSide, const utWString_C& workingSide,
                                  bool folderMode) {
  m_storedSide = SetTrailingSlash(storedSide, false);
  m_workingSide = SetTrailingSlash(workingSide, false);
  m_folderMode = folderMode;
}

// Starts over from the stored side and drops all pending changes. Call SetFolders first, since it
// doesn't touch the list itself.
void utStagedFolder_C::Load() {
  m_entries.clear();
  m_dirty = false;
  CFileInfoArray entries;
  ListFolder(m_storedSide, entries);
  for (int i = 0; i < entries.GetSize(); ++i) {
    if (IsFolder(entries[i]) != m_folderMode) continue;
    // Adding at the front reverses the listing's order and matches Add, which also puts the newest
    // entry first.
    m_entries.push_front({GetFileName(entries[i]), entries[i].GetFileTitle(), kStored});
  }
}

bool utStagedFolder_C::IsTaken(const utWString_C& title) const {
  for (const Entry& entry : m_entries) {
    // Both forms count: with a.jpg in the list, "a" is taken, so a.png can't be added under that
    // title. A removed entry frees its name.
    if (entry.state != kRemoved && (SameText(entry.name, title) || SameText(entry.title, title))) return true;
  }
  return false;
}

// Returns the title given to the new entry, or an empty string if the name isn't plain, no number
// is free or the copy fails. In those cases the list stays as it was.
utWString_C utStagedFolder_C::Add(const utWString_C& sourcePath) {
  const fs::path source = FsPath(sourcePath);
  const utWString_C baseTitle(utFromUtf8(source.stem().string()).c_str());
  const utWString_C extension(utFromUtf8(source.extension().string()).c_str());
  if (!IsPlainEntryName(baseTitle)) return utWString_C();
  utWString_C title = baseTitle;
  // With "view" and "view1" taken, the loop tries view1, then settles on view2. The number is put
  // on the base title each time, so it never grows to view12. After view1000 it gives up.
  for (int n = 1; IsTaken(title); ++n) {
    if (n > 1000) return utWString_C();
    title = baseTitle;
    utWString_C number;
    Format(number, u"%d", n);
    title.Append(number);
  }
  utWString_C full = title;
  full.Append(extension);
  const utWString_C name = m_folderMode ? title : full;
  const utWString_C target = CombinePath(m_workingSide, name, false);
  std::error_code error;
  // In folder mode just an empty folder is made, nothing is copied into it. create_directories
  // returns false for a folder that already exists, hence the second test.
  const bool made = m_folderMode
                        ? fs::create_directories(FsPath(target), error) || fs::is_directory(FsPath(target))
                        : static_cast<bool>(ReplaceEntryWithCopy(sourcePath, target));
  if (!made) return utWString_C();
  m_entries.push_front({name, title, kAdded});
  m_dirty = true;
  return title;
}

// Marks each entry whose name or title matches, ignoring case. No file is deleted here; the stored
// one goes when the staged save is carried out.
void utStagedFolder_C::MarkDeleted(const utWString_C& text) {
  for (Entry& entry : m_entries) {
    if (SameText(entry.name, text) || SameText(entry.title, text)) entry.state = kRemoved;
  }
  m_dirty = true;
}

// Takes back an addition that hasn't been saved, together with its working copy. Unlike the other
// lookups it compares the name exactly, with case and extension.
bool utStagedFolder_C::DropAdded(const utWString_C& name) {
  const std::u16string wanted = ToText(name);
  bool dropped = false;
  m_entries.remove_if([&](const Entry& entry) {
    // The flag limits the removal to the first match, as remove_if visits the whole list.
    if (dropped || entry.state != kAdded || ToText(entry.name) != wanted) return false;
    std::error_code error;
    fs::remove_all(FsPath(CombinePath(m_workingSide, entry.name, false)), error);
    dropped = true;
    return true;
  });
  return dropped;
}

utWString_C utStagedFolder_C::PathOf(const utWString_C& text) const {
  for (const Entry& entry : m_entries) {
    // Skipping removed entries lets a name that was removed and added again lead to the new
    // working copy.
    if (entry.state == kRemoved || !(SameText(entry.name, text) || SameText(entry.title, text))) continue;
    return CombinePath(entry.state == kStored ? m_storedSide : m_workingSide, entry.name, false);
  }
  return utWString_C();
}

// Queues the changes without altering the list, so a failed save can be staged again; Saved must
// follow a successful one.
void utStagedFolder_C::Stage(SaveTransaction& save) const {
  if (!m_dirty) return;
  // Removals first, so that an entry added again under a removed name is not deleted with it.
  for (const Entry& entry : m_entries)
    if (entry.state == kRemoved) save.Remove(FsPath(CombinePath(m_storedSide, entry.name, false)));
  for (const Entry& entry : m_entries)
    if (entry.state == kAdded)
      save.ReplaceTreeWithCopies(FsPath(CombinePath(m_workingSide, entry.name, false)),
                                 FsPath(CombinePath(m_storedSide, entry.name, false)));
}

// Added entries now count as stored, so PathOf looks for them on the stored side and the next
// Stage doesn't queue them again. Calling this before the save is done would lose the pending
// changes.
void utStagedFolder_C::Saved() {
  m_entries.remove_if([](const Entry& entry) { return entry.state == kRemoved; });
  for (Entry& entry : m_entries) entry.state = kStored;
  m_dirty = false;
}

// Writes the list as the user sees it, pending additions included and removed entries left out,
// without needing a save.
FileReplaceResult utStagedFolder_C::CopyTo(const utWString_C& target) const {
  std::error_code error;
  fs::create_directories(FsPath(target), error);
  FileReplaceResult result;
  for (const Entry& entry : m_entries) {
    if (entry.state == kRemoved) continue;
    const utWString_C from =
        CombinePath(entry.state == kStored ? m_storedSide : m_workingSide, entry.name, false);
    const utWString_C to = CombinePath(target, entry.name, false);
    // Goes on after a failed entry so that the others still arrive; the first failure is the one
    // reported.
    result.KeepFirstFailure(ReplaceEntryWithCopy(from, to));
  }
  return result;
}
