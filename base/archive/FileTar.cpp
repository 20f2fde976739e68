/*
 * Packs files and folders into one archive file and unpacks them again. For writing, entries
 * gather in memory with the sizes found when they were added; Write then lays out the table, works
 * out the body offsets and copies the sources in after it. For reading, the free functions keep no
 * state between calls: they open the archive by path, check it and close it again. OpenTable
 * checks header and entry number, ReadEntryFrom checks the entry itself, and extraction starts
 * only after both. Entry numbers start at 1.
 */
#include "FileTar.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "FileSystem.h"
#include "UnzipReader.h"
#include "utUtf8Text.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyChunk = 8092;

std::string LocalPath(std::u16string path) {
  std::replace(path.begin(), path.end(), u'\\', u'/');
  return utToUtf8(path);
}

// Low byte first whatever the order of the host: 0x1AD8C12 is stored as 12 8C AD 01.
void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
         (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

void EncodeHeader(const FileTarHeader_S& header, uint8_t* out) {
  std::memcpy(out, header.label.data(), header.label.size());
  Put32(out + 512, static_cast<uint32_t>(header.count));
  Put32(out + 516, static_cast<uint32_t>(header.magic));
}

void DecodeHeader(const uint8_t* in, FileTarHeader_S& header) {
  std::memcpy(header.label.data(), in, header.label.size());
  header.count = static_cast<int32_t>(Get32(in + 512));
  header.magic = static_cast<int32_t>(Get32(in + 516));
}

// The name's 256 two-byte units fill bytes 8 to 519, the note 520 to 775, and the folder flag is
// byte 776. The three bytes left up to 780 stay zero from the memset.
void EncodeEntry(const FileTarEntry_S& entry, uint8_t* out) {
  std::memset(out, 0, kFileTarEntrySize);
  Put32(out, entry.offset);
  Put32(out + 4, entry.size);
  for (size_t i = 0; i < entry.name.size(); ++i) {
    out[8 + 2 * i] = static_cast<uint8_t>(entry.name[i]);
    out[9 + 2 * i] = static_cast<uint8_t>(entry.name[i] >> 8);
  }
  std::memcpy(out + 520, entry.note.data(), entry.note.size());
  out[776] = entry.folder;
}

// False when the texts are not terminated or the folder flag is neither 0 nor 1.
bool DecodeEntry(const uint8_t* in, FileTarEntry_S& entry) {
  entry.offset = Get32(in);
  entry.size = Get32(in + 4);
  for (size_t i = 0; i < entry.name.size(); ++i) {
    entry.name[i] = static_cast<char16_t>(in[8 + 2 * i] | (in[9 + 2 * i] << 8));
  }
  std::memcpy(entry.note.data(), in + 520, entry.note.size());
  entry.folder = in[776];
  // A text read from a file may fill its whole field without a NUL. Such an entry is rejected,
  // though its fields have been filled by then.
  const bool nameEnds = std::find(entry.name.begin(), entry.name.end(), u'\0') != entry.name.end();
  const bool noteEnds = std::find(entry.note.begin(), entry.note.end(), '\0') != entry.note.end();
  return nameEnds && noteEnds && entry.folder <= 1;
}

// Reads exactly count bytes at offset.
bool ReadAt(int fd, uint64_t offset, void* buffer, size_t count) {
  if (!platform::seekFile(fd, static_cast<int64_t>(offset))) return false;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  // One read may give fewer bytes than asked for, so reading goes on until count is reached; the
  // end of the file before that is a failure.
  while (count > 0) {
    const int64_t got = platform::readFile(fd, p, count);
    if (got <= 0) return false;
    p += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

// Copies count bytes from one descriptor's current place to the other through the chunk size.
bool CopyBytes(int from, int to, uint64_t count) {
  std::vector<uint8_t> buffer(kCopyChunk);
  while (count > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(count, buffer.size()));
    const int64_t got = platform::readFile(from, buffer.data(), want);
    // A failure can leave part of the data in the target, so the callers remove the file when this
    // returns false.
    if (got <= 0 || !platform::writeFile(to, buffer.data(), static_cast<size_t>(got))) return false;
    count -= static_cast<uint64_t>(got);
  }
  return true;
}

// Opens the archive and checks the entry number against a header the file can hold.
int OpenTable(const char16_t* archivePath, int number, int& fd, uint64_t& fileSize, FileTarHeader_S& header) {
  // On success fd is open and the caller has to close it; on failure nothing is left open.
  if (!archivePath) return 1;
  fd = platform::openFileForReading(LocalPath(archivePath));
  if (fd < 0) return 1;
  platform::FileStatus status;
  uint8_t raw[kFileTarHeaderSize];
  if (!platform::fileStatus(fd, status) || status.isFolder || !ReadAt(fd, 0, raw, sizeof raw)) {
    platform::closeFile(fd);
    fd = -1;
    return 1;
  }
  fileSize = status.size;
  DecodeHeader(raw, header);
  // A negative count is taken as 0 here, since it would turn huge when cast to unsigned; the check
  // below rejects it. With 3 entries the table ends at 520 + 3 * 780 = 2860.
  const uint64_t tableEnd =
      kFileTarHeaderSize + kFileTarEntrySize * static_cast<uint64_t>(std::max(header.count, 0));
  if (header.magic != kFileTarMagic || header.count < 0 || header.count > kFileTarMaxEntries ||
      tableEnd > fileSize || number < 1 || number > header.count) {
    platform::closeFile(fd);
    fd = -1;
    return 1;
  }
  return 0;
}

// Needs fd and header from a successful OpenTable, which has shown that the table lies within the
// file. Entry 1 is at byte 520, entry 2 at 1300.
int ReadEntryFrom(int fd, uint64_t fileSize, const FileTarHeader_S& header, int number,
                  FileTarEntry_S& entry) {
  uint8_t raw[kFileTarEntrySize];
  if (!ReadAt(fd, kFileTarHeaderSize + kFileTarEntrySize * static_cast<uint64_t>(number - 1), raw,
              sizeof raw) ||
      !DecodeEntry(raw, entry)) {
    return 1;
  }
  const uint64_t bodies = kFileTarHeaderSize + kFileTarEntrySize * static_cast<uint64_t>(header.count);
  if (entry.folder) return entry.size == 0 ? 0 : 1;
  // The sum is taken in 64 bits: offset 4294967000 with size 1000 would wrap to 704 in 32 bits and
  // seem to fit. A body may not start inside the header or the table either.
  if (entry.offset < bodies || static_cast<uint64_t>(entry.offset) + entry.size > fileSize) return 1;
  return 0;
}

}  // namespace

std::u16string FileTarEntry_S::Name() const {
  return std::u16string(name.data(), std::find(name.begin(), name.end(), u'\0') - name.begin());
}

CFileTar::CFileTar() = default;
CFileTar::~CFileTar() = default;

// The closing separator lets AddFile and Write append a name directly. Write opens the files
// again, so the folder must still be the one they were added from.
void CFileTar::SetSourceFolder(const char16_t* folder) {
  sourceFolder_ = folder ? folder : u"";
  if (sourceFolder_.empty() || (sourceFolder_.back() != u'\\' && sourceFolder_.back() != u'/'))
    sourceFolder_ += u'/';
}

int CFileTar::Add(const char16_t* name, const char* note, uint32_t size, bool folder) {
  const std::u16string text = name ? name : u"";
  const std::string remark = note ? note : "";
  // At most 255 units leave a zero at the end of the zero-filled 256-unit fields, which
  // DecodeEntry demands on reading.
  if (header_.count >= kFileTarMaxEntries || text.empty() || text.size() > 255 || remark.size() > 255)
    return 1;
  auto entry = std::make_unique<FileTarEntry_S>();
  std::copy(text.begin(), text.end(), entry->name.begin());
  std::copy(remark.begin(), remark.end(), entry->note.begin());
  entry->size = size;
  entry->folder = folder ? 1 : 0;
  entries_.push_back(std::move(entry));
  // Has to equal entries_.size(): Write sizes the table by the vector but stores this count.
  ++header_.count;
  return 0;
}

int CFileTar::AddFile(const char16_t* name, const char* note) {
  if (!name) return 1;
  const int fd = platform::openFileForReading(LocalPath(sourceFolder_ + name));
  if (fd < 0) return 1;
  platform::FileStatus status;
  // Only the size is taken now, the content is read in Write. The table holds sizes in 32 bits,
  // hence the limit.
  const bool ok = platform::fileStatus(fd, status) && !status.isFolder && status.size <= UINT32_MAX;
  platform::closeFile(fd);
  if (!ok) return 1;
  return Add(name, note, static_cast<uint32_t>(status.size), false);
}

int CFileTar::AddFolder(const char16_t* name, const char* note) { return Add(name, note, 0, true); }

bool CFileTar::SetLabel(const char* text) {
  const std::string label = text ? text : "";
  if (label.size() >= header_.label.size()) return false;
  // Clears the rest of a longer label set earlier; the length check keeps a NUL at the end for
  // GetLabel to stop at.
  header_.label.fill(0);
  std::copy(label.begin(), label.end(), header_.label.begin());
  return true;
}

std::string CFileTar::GetLabel() const { return std::string(header_.label.data()); }

int CFileTar::Write(const char16_t* archivePath) {
  if (!archivePath) return 1;
  const std::string path = LocalPath(archivePath);
  const int out = platform::createFile(path);
  if (out < 0) return 1;
  std::vector<uint8_t> table(kFileTarHeaderSize + kFileTarEntrySize * entries_.size());
  EncodeHeader(header_, table.data());
  // Bodies follow the table without gaps. Two files of 100 and 50 bytes give a table of 520 + 2 *
  // 780 = 2080 bytes and offsets 2080 and 2180. A folder has size 0 and moves nothing.
  uint64_t offset = table.size();
  bool ok = true;
  for (size_t i = 0; i < entries_.size(); ++i) {
    ok = ok && offset <= UINT32_MAX;
    entries_[i]->offset = static_cast<uint32_t>(offset);
    EncodeEntry(*entries_[i], table.data() + kFileTarHeaderSize + kFileTarEntrySize * i);
    offset += entries_[i]->size;
  }
  ok = ok && platform::writeFile(out, table.data(), table.size());
  for (const auto& entry : entries_) {
    if (!ok) break;
    if (entry->folder) continue;
    const int in = platform::openFileForReading(LocalPath(sourceFolder_ + entry->Name()));
    platform::FileStatus status;
    // The table is already written, so a source that has grown or shrunk since AddFile would put
    // the later bodies at wrong offsets.
    ok = in >= 0 && platform::fileStatus(in, status) && status.size == entry->size &&
         CopyBytes(in, out, entry->size);
    if (in >= 0) platform::closeFile(in);
  }
  // closeFile stands first so that it runs even after an earlier failure.
  ok = platform::closeFile(out) && ok;
  if (!ok) platform::removeFile(path);
  return ok ? 0 : 1;
}

int FileTarReadHeader(const char16_t* archivePath, FileTarHeader_S* header) {
  if (!header) return 1;
  *header = FileTarHeader_S();
  // The default is the valid magic, so it is cleared to keep a failed read from passing for a good
  // header. The magic read from the file is not judged here; FileTarExtractAll compares it itself.
  header->magic = 0;
  if (!archivePath) return 1;
  const int fd = platform::openFileForReading(LocalPath(archivePath));
  if (fd < 0) return 1;
  uint8_t raw[kFileTarHeaderSize];
  const bool ok = ReadAt(fd, 0, raw, sizeof raw);
  platform::closeFile(fd);
  if (!ok) return 1;
  DecodeHeader(raw, *header);
  return 0;
}

int FileTarReadEntry(const char16_t* archivePath, FileTarEntry_S* entry, int number) {
  if (!entry) return 1;
  int fd = -1;
  uint64_t fileSize = 0;
  FileTarHeader_S header;
  if (OpenTable(archivePath, number, fd, fileSize, header) != 0) return 1;
  const int result = ReadEntryFrom(fd, fileSize, header, number, *entry);
  platform::closeFile(fd);
  return result;
}

int FileTarExtractEntry(const char16_t* archivePath, int number, const char16_t* targetPath) {
  if (!targetPath) return 1;
  int fd = -1;
  uint64_t fileSize = 0;
  FileTarHeader_S header;
  if (OpenTable(archivePath, number, fd, fileSize, header) != 0) return 1;
  FileTarEntry_S entry;
  int result = ReadEntryFrom(fd, fileSize, header, number, entry);
  const fs::path target = LocalPath(targetPath);
  std::error_code error;
  if (result == 0 && entry.folder) {
    // create_directory gives false for a folder that exists, so that counts as a failure too.
    result = fs::create_directory(target, error) ? 0 : 1;
  } else if (result == 0) {
    const fs::file_status existing = fs::symlink_status(target, error);
    // symlink_status does not follow links, so a link at the target is itself removed and the data
    // goes into a new file, not into what the link points to.
    if (fs::is_symlink(existing) || fs::is_regular_file(existing)) fs::remove(target, error);
    const int out = platform::createFile(target.string());
    result = out >= 0 && platform::seekFile(fd, entry.offset) && CopyBytes(fd, out, entry.size) ? 0 : 1;
    if (out >= 0 && !platform::closeFile(out)) result = 1;
    if (result != 0 && out >= 0) fs::remove(target, error);
  }
  platform::closeFile(fd);
  return result;
}

int FileTarExtractAll(const char16_t* archivePath, const char16_t* folder) {
  FileTarHeader_S header;
  // The count is checked before the loop relies on it.
  if (!folder || FileTarReadHeader(archivePath, &header) != 0 || header.magic != kFileTarMagic ||
      header.count < 0 || header.count > kFileTarMaxEntries) {
    return 1;
  }
  std::u16string base = folder;
  if (base.empty() || (base.back() != u'\\' && base.back() != u'/')) base += u'/';
  int result = 0;
  for (int i = 1; i <= header.count; ++i) {
    FileTarEntry_S entry;
    // A bad entry makes the result 1 but does not stop the others. They are taken in table order,
    // so a folder listed before its files is made first.
    if (FileTarReadEntry(archivePath, &entry, i) != 0) {
      result = 1;
      continue;
    }
    // "a/../b" comes back as "b"; a name with nothing left, such as "..", counts as a failure.
    const std::u16string name = UnzipGuardName(entry.Name(), nullptr);
    if (name.empty() || FileTarExtractEntry(archivePath, i, (base + name).c_str()) != 0) result = 1;
  }
  return result;
}
