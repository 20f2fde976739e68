/*
 * Turns the list of paths a save replaces or removes into line-based text and back, and decides
 * which paths such a list may hold. The writer escapes names on the way out; the reader checks the
 * two head lines, then takes each entry line through unescaping, path conversion and a judgement
 * against the disk before adding it. Adding merges entries that overlap, both when a save builds
 * its list and when a list is read back. The first thing that does not fit ends the reading with
 * an error, its line and its name, and no record is handed out. The errors form their own
 * category, whose messages come from the workspace texts.
 */
#include "SaveRecord.h"

#include <algorithm>
#include <charconv>

#include "FileReplace.h"
#include "ProjectEntry.h"
#include "WorkspaceTexts.h"
#include "utUtf8Text.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "save-record 2";
// An older version's record, whose names are relative to the folder holding the project folder.
constexpr std::string_view kOlderHeader = "save-record 1";
// The space belongs to each prefix, so what follows it is the value exactly as written, further
// spaces included.
constexpr std::string_view kNumber = "number ";
constexpr std::string_view kReplace = "replace ";
constexpr std::string_view kRemove = "remove ";
// Longer than any path the system takes.
constexpr size_t kMaxNameBytes = 4096;
// Counted in UTF-16 units, and only for messages; the reading keeps the full name.
constexpr size_t kShownNameChars = 80;

class SaveErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "save"; }
  std::string message(int value) const override { return utToUtf8(WorkspaceString(ReasonText(value))); }

 private:
  // A value that is none of the enumerators, such as 0, falls through the switch to the general
  // text at the end.
  static WorkspaceTextId ReasonText(int value) {
    switch (static_cast<SaveError>(value)) {
      case SaveError::kRanAlready:
        return IDS_WS_SAVE_RAN_ALREADY;
      case SaveError::kOutside:
        return IDS_WS_SAVE_OUTSIDE;
      case SaveError::kProjectItself:
        return IDS_WS_SAVE_PROJECT_ITSELF;
      case SaveError::kRecordFile:
        return IDS_WS_SAVE_RECORD_FILE;
      case SaveError::kLink:
        return IDS_WS_SAVE_LINK;
      case SaveError::kLinkOutside:
        return IDS_WS_SAVE_LINK_OUTSIDE;
      case SaveError::kNotUtf8:
        return IDS_WS_SAVE_NOT_UTF8;
      case SaveError::kNotPlainName:
        return IDS_WS_SAVE_NOT_PLAIN_NAME;
      case SaveError::kDamagedLine:
        return IDS_WS_SAVE_DAMAGED_LINE;
      case SaveError::kNoFinalLineBreak:
        return IDS_WS_SAVE_NO_FINAL_LINE_BREAK;
      case SaveError::kNotARecord:
        return IDS_WS_SAVE_NOT_A_RECORD;
      case SaveError::kNotPlainFile:
        return IDS_WS_SAVE_NOT_PLAIN_FILE;
      case SaveError::kLockIsFolder:
        return IDS_WS_SAVE_LOCK_IS_FOLDER;
      case SaveError::kLockOfAnotherUser:
        return IDS_WS_SAVE_LOCK_OF_ANOTHER_USER;
      case SaveError::kFolderOverFile:
        return IDS_WS_SAVE_FOLDER_OVER_FILE;
      case SaveError::kRefusedOnCommit:
        return IDS_WS_SAVE_REFUSED_ON_COMMIT;
    }
    return IDS_WS_SAVE_REFUSED;
  }
};

// Judged by a round trip through UTF-16: the text counts as UTF-8 when it comes back byte for byte
// the same.
bool IsUtf8(std::string_view text) {
  const std::string bytes(text);
  return utToUtf8(utFromUtf8(bytes)) == bytes;
}

// The length of the UTF-8 character that starts at `at`, 0 when the bytes there are none.
size_t Utf8CharAt(const std::string& text, size_t at) {
  // Tries the shortest length first, so a run of several characters is not taken for one.
  for (size_t length = 1; length <= 4 && at + length <= text.size(); ++length)
    if (IsUtf8(std::string_view(text).substr(at, length))) return length;
  return 0;
}

constexpr char kHexDigits[] = "0123456789abcdef";

// Names are kept one a line and the record is UTF-8: a backslash and a line break in a name are
// escaped, and each byte that is no part of a UTF-8 character (a name from an older disk or
// archive) is written as "\x" and two hex digits.
std::string Escaped(const std::string& text) {
  std::string out;
  // The backslash and the line break are tested before the general case because both are valid
  // one-byte characters and would otherwise be copied as they are. A lone byte 0xe9 has length 0
  // and becomes \xe9: its high half 14 picks 'e', its low half 9 picks '9'.
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const size_t length = Utf8CharAt(text, i);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (length == 0) {
      const auto byte = static_cast<unsigned char>(c);
      out += std::string("\\x") + kHexDigits[byte >> 4] + kHexDigits[byte & 15];
    } else {
      // The whole character is copied at once; the continue skips the single-byte step below,
      // which would add one byte too many.
      out += text.substr(i, length);
      i += length;
      continue;
    }
    ++i;
  }
  return out;
}

// The inverse of Escaped. Nothing is returned for a backslash at the end of the text or before a
// character the writer does not put there.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    if (text[i] == '\\') {
      out += '\\';
    } else if (text[i] == 'n') {
      out += '\n';
    } else if (text[i] == 'x' && i + 2 < text.size()) {
      unsigned value = 0;
      // Both characters must be hex digits: for "\x4g" the parse succeeds but stops after the 4,
      // which only the comparison of end catches. The step of 2 then leaves i on the last digit,
      // and the loop moves past it.
      const auto [end, failure] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
      if (failure != std::errc() || end != text.data() + i + 3) return std::nullopt;
      out += static_cast<char>(value);
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// Matches the three names alone, with ".part" or with the refused suffix; "save.pending" and
// "save.lock-refused" match, "save.pending.txt" does not.
bool IsRecordName(const fs::path& name) {
  const std::string text = name.string();
  for (const char* record : {kSavePendingRecord, kSaveCommitRecord, kSaveLockFile}) {
    const std::string_view base(record);
    if (!text.starts_with(base)) continue;
    const std::string_view rest = std::string_view(text).substr(base.size());
    if (rest.empty() || rest == ".part" || rest == kRefusedSuffix) return true;
  }
  return false;
}

// The entry's path relative to root from its name in the record; an error when it is no plain
// name inside the root.
std::error_code EntryPath(const std::string& name, bool older, const fs::path& root,
                          const fs::path& projectFolder, fs::path& relative) {
  relative = fs::path(name);
  if (!IsPlainRelative(relative)) return SaveError::kNotPlainName;
  if (!older) return {};
  // With the project folder and root both /data/Trip, the older name "Trip/maps/a" becomes
  // /data/Trip/maps/a and then "maps/a", while "Trip" alone is the root itself and is refused.
  const fs::path full = (projectFolder.parent_path() / relative).lexically_normal();
  if (full == root.lexically_normal()) return SaveError::kProjectItself;
  relative = Below(root, full);
  return relative.empty() ? std::error_code(SaveError::kOutside) : std::error_code();
}

}  // namespace

// Error categories are compared by address, so all callers must get this one object.
const std::error_category& SaveErrors() {
  static const SaveErrorCategory category;
  return category;
}

// Found through is_error_code_enum, it lets a SaveError be returned or assigned wherever a
// std::error_code is expected.
std::error_code make_error_code(SaveError error) { return {static_cast<int>(error), SaveErrors()}; }

// Keeps the rule that no entry lies inside another, whatever the order of calls. The comparison
// goes by path components, so "maps2" is not inside "maps".
void SaveRecord::Add(Entry entry) {
  const auto inside = [](const fs::path& path, const fs::path& folder) {
    const auto [mismatch, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return mismatch == folder.end();
  };
  // Dropped even when its kind differs: after "remove maps", a "replace maps/a" adds nothing.
  for (const Entry& listed : entries)
    if (listed.relative != entry.relative && inside(entry.relative, listed.relative)) return;
  // The new entry covers these: adding "maps" erases a listed "maps/a" and "maps/b".
  std::erase_if(entries, [&](const Entry& listed) {
    return listed.relative != entry.relative && inside(listed.relative, entry.relative);
  });
  const auto same = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& listed) { return listed.relative == entry.relative; });
  if (same != entries.end())
    same->remove = entry.remove;
  else
    entries.push_back(std::move(entry));
}

// A record without entries still has its two head lines, which the reader accepts.
std::string SaveRecord::Text() const {
  std::string text = std::string(kHeader) + "\n" + std::string(kNumber) + std::to_string(number) + "\n";
  for (const Entry& entry : entries)
    text += std::string(entry.remove ? kRemove : kReplace) + Escaped(entry.relative.generic_string()) + "\n";
  return text;
}

std::u16string SaveRecordReading::Refusal() const {
  if (!error) return {};
  const std::u16string why = utFromUtf8(error.message());
  std::u16string shown = utFromUtf8(name);
  if (shown.size() > kShownNameChars) shown = shown.substr(0, kShownNameChars) + u"\u2026";
  if (line > 0 && !name.empty()) return WorkspaceString(IDS_WS_REFUSAL_LINE_NAME, {line, shown.c_str(), why.c_str()});
  if (line > 0) return WorkspaceString(IDS_WS_REFUSAL_LINE, {line, why.c_str()});
  if (!name.empty()) return WorkspaceString(IDS_WS_REFUSAL_NAME, {shown.c_str(), why.c_str()});
  return WorkspaceString(IDS_WS_REFUSAL_RECORD, {why.c_str()});
}

// Run asks this for its entries before it writes the record, and the reader asks it again, since
// the disk or the text may have changed in between.
std::error_code JudgeSaveEntry(const fs::path& root, const fs::path& projectFolder,
                               const SaveRecord::Entry& entry) {
  const std::string& name = entry.relative.native();
  if (name.size() > kMaxNameBytes || name.find('\0') != std::string::npos || !IsPlainRelative(entry.relative))
    return SaveError::kNotPlainName;
  const fs::path project = Below(root, projectFolder);
  if (entry.relative == project) return SaveError::kProjectItself;
  // The records lie in the root, an older version's in the project folder.
  const fs::path inProject = project.empty() ? fs::path() : Below(project, entry.relative);
  // Only the first component counts, seen from the root and from the project folder, so a file
  // called "save.lock" deeper down can still be saved.
  if (IsRecordName(*entry.relative.begin()) || (!inProject.empty() && IsRecordName(*inProject.begin())))
    return SaveError::kRecordFile;
  return PassesThroughLink(root, entry.relative) ? std::error_code(SaveError::kLink) : std::error_code();
}

SaveRecordReading ReadSaveRecord(std::string_view text, const fs::path& root, const fs::path& projectFolder) {
  SaveRecordReading reading;
  SaveRecord record;
  bool older = false;
  int line = 0;
  // Takes the line number as it stands at the call, so setting line to 0 first makes the refusal
  // one of the whole record. The record stays unset, which callers test to tell a refusal.
  const auto refuse = [&](std::error_code error, std::string name = {}) {
    reading.error = error;
    reading.line = line;
    reading.name = std::move(name);
    return reading;
  };
  for (size_t start = 0; start < text.size();) {
    // The last line needs its break too: a text cut short could otherwise turn "remove maps/ab"
    // into "remove maps/a" and name a different entry.
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      line = 0;
      return refuse(SaveError::kNoFinalLineBreak);
    }
    const std::string_view row = text.substr(start, end - start);
    start = end + 1;
    ++line;
    if (line == 1) {
      older = row == kOlderHeader;
      if (row != kHeader && !older) return refuse(SaveError::kNotARecord);
      continue;
    }
    if (line == 2) {
      const std::string_view digits =
          row.starts_with(kNumber) ? row.substr(kNumber.size()) : std::string_view();
      const auto [rest, failure] =
          std::from_chars(digits.data(), digits.data() + digits.size(), record.number);
      // The number must fill the rest of the line: "12x" leaves the x over, and a value too big
      // for 64 bits sets failure.
      if (digits.empty() || failure != std::errc() || rest != digits.data() + digits.size())
        return refuse(SaveError::kDamagedLine);
      continue;
    }
    SaveRecord::Entry entry;
    std::string_view written;
    if (row.starts_with(kReplace)) {
      written = row.substr(kReplace.size());
    } else if (row.starts_with(kRemove)) {
      entry.remove = true;
      written = row.substr(kRemove.size());
    } else {
      // An empty line ends up here as well.
      return refuse(SaveError::kDamagedLine);
    }
    // The writer escapes what is not UTF-8.
    if (!IsUtf8(written)) return refuse(SaveError::kNotUtf8, std::string(written));
    const std::optional<std::string> name = Unescaped(written);
    if (!name) return refuse(SaveError::kDamagedLine);
    if (const std::error_code error = EntryPath(*name, older, root, projectFolder, entry.relative))
      return refuse(error, *name);
    if (const std::error_code error = JudgeSaveEntry(root, projectFolder, entry)) return refuse(error, *name);
    // A save stages its twins as plain files and folders, and a folder only where no file is; a
    // link there, or a folder where a file is, was put there by hand.
    const fs::path target = root / entry.relative;
    const fs::path twin = ReplacementFileOf(target);
    // Cuts off what the twin's file name adds to the target's and appends it to the name as
    // recorded: "maps/a" is reported as "maps/a.part".
    const std::string twinName = *name + twin.filename().string().substr(target.filename().string().size());
    std::error_code ignored;
    if (!entry.remove && fs::is_symlink(fs::symlink_status(twin, ignored))) return refuse(SaveError::kLink, twinName);
    if (!entry.remove && IsRealFolder(twin) && EntryExists(target) && !IsRealFolder(target))
      return refuse(SaveError::kFolderOverFile, twinName);
    // Going through Add merges repeated or nested lines just as when the record was built; the
    // last line for a path decides its kind.
    record.Add(std::move(entry));
  }
  // Catches an empty text and one that ends after the header; without a number line there is no
  // record.
  if (line < 2) {
    line = 0;
    return refuse(SaveError::kNotARecord);
  }
  reading.record = std::move(record);
  return reading;
}
