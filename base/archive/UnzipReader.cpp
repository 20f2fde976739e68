/*
 * Reads zip archives through minizip from a descriptor, a path or a memory block, and extracts
 * entries to a descriptor, a path or a buffer. UnzipOpen fills a Source, which minizip reads
 * through the callbacks below, and gives it to an UnzipReader_C owned by the returned handle. The
 * reader keeps one position in the central directory, one cached entry and at most one open entry,
 * so calls on a handle affect each other: asking for an entry ends a buffer extraction in
 * progress. EncryptedEntry decrypts and inflates encrypted entries. Finish records result codes in
 * one global.
 */
#include "UnzipReader.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "FileSystem.h"
#include "utUtf8Text.h"

namespace fs = std::filesystem;

namespace {

// One value for all handles: the next call that goes through Finish overwrites it, so read it
// straight after the call it concerns.
uint32_t g_lastResult = kUnzOk;

constexpr size_t kCopyBufferSize = 16384;
// Counts bytes where the stored name is read, but UTF-16 units where the converted name is cut.
constexpr size_t kMaxName = 260;

uint32_t Finish(uint32_t code) {
  g_lastResult = code;
  return code;
}

// What minizip reads: a file descriptor from a base offset, or a memory block.
struct Source {
  // Set for a memory block, which is not copied and so must outlive the handle. When null, fd is
  // read.
  const uint8_t* memory = nullptr;
  int fd = -1;
  // True only for a file opened here from a path; a caller's descriptor is left open by
  // SourceClose.
  bool ownsFd = false;
  // Where the archive starts within the descriptor; pos and size are counted from here.
  int64_t base = 0;
  uint64_t size = 0;
  uint64_t pos = 0;
};

// The pointer given to unzOpen2_64 becomes the stream itself, so the Source must stay at one
// address while the archive is open.
voidpf SourceOpen(voidpf, const void* source, int) { return const_cast<void*>(source); }

uLong SourceRead(voidpf, voidpf stream, void* buffer, uLong count) {
  Source* s = static_cast<Source*>(stream);
  if (s->pos >= s->size) return 0;
  const uint64_t n = std::min<uint64_t>(count, s->size - s->pos);
  if (s->memory) {
    std::memcpy(buffer, s->memory + s->pos, n);
    s->pos += n;
    return static_cast<uLong>(n);
  }
  // Seeks before each read, because a descriptor lent by the caller may have been moved since the
  // last one.
  if (!platform::seekFile(s->fd, s->base + static_cast<int64_t>(s->pos))) return 0;
  const int64_t got = platform::readFile(s->fd, buffer, n);
  if (got <= 0) return 0;
  s->pos += static_cast<uint64_t>(got);
  return static_cast<uLong>(got);
}

uLong SourceWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T SourceTell(voidpf, voidpf stream) { return static_cast<Source*>(stream)->pos; }

long SourceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  Source* s = static_cast<Source*>(stream);
  uint64_t from = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR)
    from = s->pos;
  else if (origin == ZLIB_FILEFUNC_SEEK_END)
    from = s->size;
  else if (origin != ZLIB_FILEFUNC_SEEK_SET)
    return -1;
  // The first test keeps the sum from wrapping: with size 100 and from 100, an offset of 2^64 - 50
  // would add up to 50 and seem valid. Moving to the very end is allowed.
  if (offset > s->size || from + offset > s->size) return -1;
  s->pos = from + offset;
  return 0;
}

int SourceClose(voidpf, voidpf stream) {
  Source* s = static_cast<Source*>(stream);
  if (s->ownsFd && s->fd >= 0) platform::closeFile(s->fd);
  // Makes a second close harmless; Open calls this after a failed unzOpen2_64, when minizip may
  // have closed the stream already.
  s->fd = -1;
  return 0;
}

// Read faults reach minizip as short counts from SourceRead instead.
int SourceError(voidpf, voidpf) { return 0; }

// MS-DOS date and time taken as local time.
utFileTime_C DosToFileTime(uLong dosDate) {
  const uint32_t date = static_cast<uint32_t>(dosDate >> 16);
  const uint32_t time = static_cast<uint32_t>(dosDate & 0xFFFF);
  std::tm parts{};
  // The date word holds years since 1980, month and day in 7, 4 and 5 bits, the time word hours,
  // minutes and half seconds in 5, 6 and 5. Date 0x5821 gives 44, 1 and 1, so tm_year is 124,
  // tm_mon 0 and tm_mday 1; time 0x6000 is 12:00:00.
  parts.tm_year = 80 + static_cast<int>(date >> 9);
  parts.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  parts.tm_mday = static_cast<int>(date & 0x1F);
  parts.tm_hour = static_cast<int>(time >> 11);
  parts.tm_min = static_cast<int>((time >> 5) & 0x3F);
  parts.tm_sec = static_cast<int>(2 * (time & 0x1F));
  // Leaves it to mktime to find out whether daylight saving applied at that time.
  parts.tm_isdst = -1;
  utFileTime_C result;
  const std::time_t seconds = std::mktime(&parts);
  if (seconds != static_cast<std::time_t>(-1)) result.SetFromUnix(seconds, 0);
  return result;
}

// The high byte of the version field names the system that made the entry. For the codes tested
// here the low bits of external_fa are taken as DOS attributes; for the others the upper 16 bits
// are read as a Unix mode, and only there can a link be recognised.
uint32_t Attributes(const unz_file_info64& info, bool& isLink) {
  const unsigned host = static_cast<unsigned>(info.version >> 8) & 0xFF;
  const uint32_t external = static_cast<uint32_t>(info.external_fa);
  isLink = false;
  if (info.version < 256 || host == 0 || host == 7 || host == 11 || host == 14) {
    return external & (kUnzAttrReadOnly | kUnzAttrHidden | kUnzAttrSystem | kUnzAttrFolder | kUnzAttrArchive);
  }
  const uint32_t mode = external >> 16;
  isLink = (mode & 0170000) == 0120000;
  uint32_t attributes = kUnzAttrArchive;
  // Bit 30 is 040000 of the mode, the folder bit, and bit 23 is 0200, write permission for the
  // owner. Mode 040755 therefore gives a folder that is not read-only.
  if (external & (1u << 30)) attributes |= kUnzAttrFolder;
  if (!(external & (1u << 23))) attributes |= kUnzAttrReadOnly;
  return attributes;
}

// Applies the "UT" record of a local extra field to the times.
void ApplyExtendedTimes(const std::vector<uint8_t>& extra, UnzipEntry_S& entry) {
  auto word = [&](size_t at) { return static_cast<uint32_t>(extra[at] | (extra[at + 1] << 8)); };
  size_t pos = 0;
  // Records are an id and a size of two bytes each, then the data. The loop needs at least one
  // byte after those four, so word never reads past the end.
  while (pos + 4 < extra.size()) {
    const uint32_t id = word(pos);
    const uint32_t size = word(pos + 2);
    if (id == 0x5455) {
      // A size that runs past the field is cut to what is there.
      const size_t end = std::min(extra.size(), pos + 4 + size);
      size_t at = pos + 4;
      if (at >= end) return;
      const uint8_t flags = extra[at++];
      utFileTime_C* targets[3] = {&entry.writeTime, &entry.accessTime, &entry.creationTime};
      // Only the times whose flag bit is set are stored, one after the other: with flags 5 the
      // write time comes first and the creation time straight after it. A time that is absent
      // keeps the DOS value set before.
      for (int bit = 0; bit < 3; ++bit) {
        if (!(flags & (1 << bit))) continue;
        if (at + 4 > end) return;
        // The seconds are signed, so times before 1970 work; they are widened to 64 bits before
        // being scaled to units of 100 ns.
        const int32_t seconds = static_cast<int32_t>(word(at) | (word(at + 2) << 16));
        targets[bit]->SetValue(static_cast<uint64_t>(static_cast<int64_t>(seconds) * 10000000 +
                                                     static_cast<int64_t>(utFileTime_C::kUnixEpoch)));
        at += 4;
      }
      return;
    }
    pos += size + 4;
  }
}

// Lexically normal form of path; true when it is below folder (both absolute).
bool IsInside(const fs::path& folder, const fs::path& path) {
  const fs::path base = folder.lexically_normal();
  const fs::path target = path.lexically_normal();
  auto b = base.begin();
  auto t = target.begin();
  // Compares whole path parts, so "/out2/a" is not inside "/out". The base may end in an empty
  // part from its trailing separator, which is where the comparison stops.
  for (; b != base.end() && !b->empty(); ++b, ++t) {
    if (t == target.end() || *b != *t) return false;
  }
  // Something must remain after the base: the folder itself does not count as inside.
  return t != target.end() && !t->empty();
}

// True when no part of path below folder exists as a symbolic link.
bool NoLinkBelow(const fs::path& folder, const fs::path& path) {
  fs::path walk = folder.lexically_normal();
  // Meaningful only for a path that IsInside accepted. For "a/b.txt" it looks at "a" and then
  // "a/b.txt"; parts that do not exist yet are no links and pass.
  const fs::path relative = path.lexically_normal().lexically_relative(walk);
  for (const fs::path& part : relative) {
    walk /= part;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(walk, error))) return false;
  }
  return true;
}

fs::path ToPath(std::u16string text) {
  for (char16_t& c : text) {
    if (c == u'\\') c = u'/';
  }
  return fs::path(utToUtf8(text));
}

bool IsAbsolute(const std::u16string& path) {
  // A colon in second place counts as absolute whatever follows it, so "C:x" does as well as
  // "C:\x".
  return !path.empty() && (path[0] == u'\\' || path[0] == u'/' || (path.size() > 1 && path[1] == u':'));
}

bool EndsWithSeparator(const std::u16string& path) {
  return !path.empty() && (path.back() == u'\\' || path.back() == u'/');
}

// Creates root when missing, then every folder of path below it; failures are left to the file
// creation that follows.
void EnsureFolder(const std::u16string& root, std::u16string path) {
  std::error_code error;
  // Makes just the last level of root, which is all that happens when path is empty. With a path,
  // create_directories below makes missing parents too.
  if (!root.empty()) fs::create_directory(ToPath(root), error);
  while (EndsWithSeparator(path)) path.pop_back();
  if (path.empty()) return;
  fs::create_directories(ToPath(root + path), error);
}

// An entry under the traditional PKWARE encryption. The system's minizip is built without
// decryption, so the entry is read raw, decrypted here and inflated when it is deflated. Never
// gives more than the declared size; the CRC is checked once all of it has been read.
class EncryptedEntry {
 public:
  ~EncryptedEntry() { End(); }

  bool Active() const { return active_; }

  // Reads the 12-byte header of the entry just opened raw; kUnzPassword when its last byte is not
  // the check byte.
  uint32_t Begin(unzFile zip, const std::string& password, uint8_t check, bool deflated, uLong crc,
                 uint64_t size) {
    // Frees the inflate state of an earlier entry before the keys and stream are set up again.
    End();
    keys_ = {0x12345678, 0x23456789, 0x34567890};
    for (char c : password) Update(static_cast<uint8_t>(c));
    std::array<uint8_t, 12> header{};
    if (unzReadCurrentFile(zip, header.data(), header.size()) != static_cast<int>(header.size())) {
      return kUnzCorrupt;
    }
    // Each decoded byte changes the keys, so the whole header has to be decoded in order, though
    // only its last byte is compared. A wrong password can still match that one byte; it then
    // shows as an inflate error or a CRC mismatch.
    for (uint8_t& byte : header) byte = Decode(byte);
    if (header.back() != check) return kUnzPassword;
    if (deflated) {
      stream_ = z_stream{};
      // The negative window size tells zlib to expect raw deflate data without a zlib header,
      // which is how zip stores it.
      if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) return kUnzNoAlloc;
      inflating_ = true;
      input_.resize(kCopyBufferSize);
    }
    expectedCrc_ = crc;
    crc_ = crc32(0, nullptr, 0);
    remaining_ = size;
    active_ = true;
    return kUnzOk;
  }

  // Bytes given (0 once all is read), or -1 when the data is damaged or ends early.
  int Read(unzFile zip, uint8_t* out, unsigned room) {
    // Capped by what is left of the declared size, so a stream that inflates to more is cut there.
    // At the end this gives 0, which Ended tells apart from a fault.
    const unsigned wanted = static_cast<unsigned>(std::min<uint64_t>(room, remaining_));
    if (wanted == 0) return 0;
    unsigned produced = 0;
    if (!inflating_) {
      const int got = unzReadCurrentFile(zip, out, wanted);
      if (got <= 0) return -1;
      for (int i = 0; i < got; ++i) out[i] = Decode(out[i]);
      produced = static_cast<unsigned>(got);
    } else {
      stream_.next_out = out;
      stream_.avail_out = wanted;
      // Input left over from the last call is used up before more is read; avail_in and next_in
      // keep that place between calls.
      while (stream_.avail_out > 0) {
        if (stream_.avail_in == 0) {
          const int got = unzReadCurrentFile(zip, input_.data(), static_cast<unsigned>(input_.size()));
          if (got <= 0) return -1;
          for (int i = 0; i < got; ++i) input_[i] = Decode(input_[i]);
          stream_.next_in = input_.data();
          stream_.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&stream_, Z_NO_FLUSH);
        // The stream may end before the output is full; what was produced is still given out. If
        // the declared size is not reached by then, the next call produces nothing and returns -1.
        if (result == Z_STREAM_END) break;
        if (result != Z_OK) return -1;
      }
      produced = wanted - stream_.avail_out;
      if (produced == 0) return -1;
    }
    // The zip CRC covers the plain, inflated bytes, so it is taken here and not over the input.
    crc_ = crc32(crc_, out, produced);
    remaining_ -= produced;
    return static_cast<int>(produced);
  }

  bool Ended() const { return remaining_ == 0; }
  bool CrcMatches() const { return crc_ == expectedCrc_; }

  void End() {
    // Guarded by inflating_, so it may be called repeatedly, and also after a Begin that failed
    // half way.
    if (inflating_) inflateEnd(&stream_);
    inflating_ = false;
    active_ = false;
  }

 private:
  // Mixes one plain byte into the three keys: first the password's bytes, then each decrypted
  // byte. A byte skipped or fed twice would garble everything after it.
  void Update(uint8_t plain) {
    const z_crc_t* table = get_crc_table();
    keys_[0] = table[(keys_[0] ^ plain) & 0xFF] ^ (keys_[0] >> 8);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813 + 1;
    keys_[2] = table[(keys_[2] ^ (keys_[1] >> 24)) & 0xFF] ^ (keys_[2] >> 8);
  }

  // The keys advance with the decrypted byte, so Update must come after the xor.
  uint8_t Decode(uint8_t cipher) {
    const uint32_t t = (keys_[2] & 0xFFFF) | 2;
    const uint8_t plain = static_cast<uint8_t>(cipher ^ ((t * (t ^ 1)) >> 8));
    Update(plain);
    return plain;
  }

  std::array<uint32_t, 3> keys_{};
  z_stream stream_{};
  bool inflating_ = false;
  bool active_ = false;
  std::vector<uint8_t> input_;
  uLong crc_ = 0;
  uLong expectedCrc_ = 0;
  uint64_t remaining_ = 0;
};

}  // namespace

// One open zip archive.
class UnzipReader_C {
 public:
  explicit UnzipReader_C(const char* password) {
    if (password) password_ = password;
    // Tells a null password, for which encrypted entries are refused without a try, from one that
    // was given but has no characters.
    hasPassword_ = password != nullptr;
  }
  ~UnzipReader_C() {
    // The open entry is closed while zip_ is still valid. unzClose then calls SourceClose on
    // source_, which still exists because members are destroyed after this body.
    CloseStreaming();
    if (zip_) unzClose(zip_);
  }

  uint32_t Open(Source source) {
    if (zip_) return kUnzNotInitialised;
    std::error_code error;
    const fs::path current = fs::current_path(error);
    // The current folder is taken once, at opening; a later change of it does not move where
    // relative destinations land.
    targetFolder_ = utFromUtf8(current.string());
    if (!EndsWithSeparator(targetFolder_)) targetFolder_ += u'/';
    source_ = source;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = SourceOpen;
    functions.zread_file = SourceRead;
    functions.zwrite_file = SourceWrite;
    functions.ztell64_file = SourceTell;
    functions.zseek64_file = SourceSeek;
    functions.zclose_file = SourceClose;
    functions.zerror_file = SourceError;
    zip_ = unzOpen2_64(&source_, &functions);
    if (!zip_) {
      SourceClose(nullptr, &source_);
      return kUnzNoFile;
    }
    unz_global_info64 global{};
    // zip_ stays set on this path and the destructor closes it. The limit lets the count and every
    // index fit in int32_t.
    if (unzGetGlobalInfo64(zip_, &global) != UNZ_OK || global.number_entry > INT32_MAX) return kUnzCorrupt;
    count_ = static_cast<int32_t>(global.number_entry);
    return kUnzOk;
  }

  int32_t Count() const { return count_; }
  void SetTargetFolder(std::u16string folder) {
    if (!EndsWithSeparator(folder)) folder += u'/';
    targetFolder_ = std::move(folder);
  }

  // Index -1 asks for the archive itself: the entry comes back with index set to the number of
  // entries.
  uint32_t GetEntry(int32_t index, UnzipEntry_S& entry) {
    if (index < -1 || index >= count_) return kUnzArgs;
    CloseStreaming();
    if (index == -1) {
      entry = UnzipEntry_S();
      entry.index = count_;
      return kUnzOk;
    }
    // The cached answer does not move the central directory position, which is why OpenForReading
    // calls GoTo again.
    if (index == cachedIndex_) {
      entry = cached_;
      return kUnzOk;
    }
    if (uint32_t code = GoTo(index); code != kUnzOk) return code;
    return ReadCurrent(index, entry);
  }

  uint32_t Locate(const std::u16string& name, bool ignoreCase, int32_t& index, UnzipEntry_S* entry) {
    CloseStreaming();
    std::string wanted = utToUtf8(name);
    // CurrentName gives at most 260 bytes, so a longer wanted name is cut alike and matches on its
    // first 260 bytes.
    if (wanted.size() > kMaxName) wanted.resize(kMaxName);
    auto fold = [&](std::string text) {
      if (ignoreCase) {
        // Only ASCII letters are folded; other bytes of the UTF-8 text must match exactly.
        for (char& c : text) {
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
      }
      return text;
    };
    wanted = fold(wanted);
    for (int32_t i = 0; i < count_; ++i) {
      if (GoTo(i) != kUnzOk) break;
      std::string stored;
      if (!CurrentName(stored)) break;
      // Compares with the name as stored, before UnzipGuardName, so an entry stored as "../a.txt"
      // is found by that text and not by "a.txt".
      if (fold(stored) == wanted) {
        index = i;
        return entry ? GetEntry(i, *entry) : kUnzOk;
      }
    }
    index = -1;
    if (entry) {
      *entry = UnzipEntry_S();
      entry->index = -1;
    }
    return kUnzNotFound;
  }

  uint32_t ExtractToFile(int32_t index, int fd, const std::u16string* path) {
    CloseStreaming();
    if (index < 0 || index >= count_) return kUnzArgs;
    UnzipEntry_S entry;
    if (uint32_t code = GetEntry(index, entry); code != kUnzOk) return code;
    // Link entries and sizes beyond INT32_MAX are refused before any folder is made or anything is
    // written.
    if (entry.isLink || entry.suspiciousSize) return kUnzCorrupt;
    // Without a path the data goes to the caller's descriptor, which stays open. After a failure,
    // what was already written there remains.
    if (!path) {
      if (entry.attributes & kUnzAttrFolder) return kUnzOk;
      return CopyEntry(entry, fd);
    }
    fs::path target;
    if (uint32_t code = Place(*path, (entry.attributes & kUnzAttrFolder) != 0, target); code != kUnzOk) {
      return code;
    }
    if (entry.attributes & kUnzAttrFolder) return kUnzOk;
    std::error_code error;
    // An existing file or link is removed first, so that the data goes into a new file and not
    // through a link to somewhere else. Other kinds of entry, such as a folder, are left alone.
    if (fs::is_symlink(fs::symlink_status(target, error)) ||
        fs::is_regular_file(fs::symlink_status(target, error))) {
      fs::remove(target, error);
    }
    const int out = platform::createFile(target.string());
    if (out < 0) return kUnzNoFile;
    uint32_t code = CopyEntry(entry, out);
    platform::closeFile(out);
    if (code != kUnzOk) {
      fs::remove(target, error);
      return code;
    }
    int64_t seconds = 0;
    int32_t milliseconds = 0;
    // Set after the file is closed, since writing would change the time again. A failure here does
    // not fail the extraction.
    if (entry.writeTime.ToUnix(seconds, milliseconds)) {
      const auto when = std::chrono::system_clock::from_time_t(static_cast<std::time_t>(seconds));
      fs::last_write_time(target, fs::file_time_type::clock::from_sys(when), error);
    }
    return kUnzOk;
  }

  // Gives an entry in pieces over several calls with the same index; length carries the room in
  // and the bytes given out. An entry of 250 bytes read with room for 100 gives 100 and 100 with
  // kUnzMore, then 50 with kUnzOk. After the last piece, or after another call that ends the
  // reading, the same index starts from the beginning.
  uint32_t ExtractToMemory(int32_t index, uint8_t* buffer, size_t& length) {
    const size_t room = length;
    length = 0;
    if (index != streaming_) {
      CloseStreaming();
      if (index < 0 || index >= count_) return kUnzArgs;
      UnzipEntry_S entry;
      if (uint32_t code = GetEntry(index, entry); code != kUnzOk) return code;
      if (entry.isLink || entry.suspiciousSize) return kUnzCorrupt;
      if (uint32_t code = OpenForReading(entry); code != kUnzOk) return code;
      streaming_ = index;
    }
    const int got =
        room == 0 ? 0 : ReadData(buffer, static_cast<unsigned>(std::min<size_t>(room, INT32_MAX)));
    if (got > 0) {
      length = static_cast<size_t>(got);
      // The end is looked for straight after a read, so the last piece already brings kUnzOk, or
      // kUnzCorrupt if the CRC differs; no extra empty call is needed.
      if (DataEnded()) {
        const int closed = CloseData();
        streaming_ = -1;
        return closed == UNZ_OK ? kUnzOk : kUnzCorrupt;
      }
      return kUnzMore;
    }
    // No bytes is a success only for an entry that is at its end, such as an empty one; otherwise
    // the data broke off or could not be read.
    const bool atEnd = got == 0 && DataEnded();
    const int closed = CloseData();
    streaming_ = -1;
    if (atEnd) return closed == UNZ_OK ? kUnzOk : kUnzCorrupt;
    return kUnzFlate;
  }

 private:
  void CloseStreaming() {
    if (streaming_ >= 0) CloseData();
    streaming_ = -1;
  }

  // The central directory is walked one record after the other: a record that cannot be read ends
  // the walk there for good, and the position stays on the last record read, so that no later call
  // walks the archive again from its first entry.
  uint32_t GoTo(int32_t index) {
    // If the step from entry 3 to 4 fails, unreachable_ becomes 4: entries 0 to 3 can still be
    // reached, while 4 and above fail here at once.
    if (index >= unreachable_) return kUnzCorrupt;
    // The walk only goes forward, so a lower index starts again from the first record. A current_
    // of -1 means that the position was lost.
    if (index < current_ || current_ < 0) {
      if (unzGoToFirstFile(zip_) != UNZ_OK) {
        unreachable_ = 0;
        return kUnzCorrupt;
      }
      current_ = 0;
    }
    while (current_ < index) {
      unz64_file_pos last{};
      // Marks the last good record, because a failed step can leave minizip's own position
      // somewhere else. If the way back fails too, -1 forces a fresh start.
      const bool marked = unzGetFilePos64(zip_, &last) == UNZ_OK;
      if (unzGoToNextFile(zip_) != UNZ_OK) {
        unreachable_ = current_ + 1;
        if (!marked || unzGoToFilePos64(zip_, &last) != UNZ_OK) current_ = -1;
        return kUnzCorrupt;
      }
      ++current_;
    }
    return kUnzOk;
  }

  bool CurrentName(std::string& name) {
    unz_file_info64 info{};
    char buffer[kMaxName + 1] = {};
    if (unzGetCurrentFileInfo64(zip_, &info, buffer, sizeof buffer - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
      return false;
    name.assign(buffer, strnlen(buffer, kMaxName));
    return true;
  }

  uint32_t ReadCurrent(int32_t index, UnzipEntry_S& entry) {
    entry = UnzipEntry_S();
    unz_file_info64 info{};
    char buffer[kMaxName + 1] = {};
    if (unzGetCurrentFileInfo64(zip_, &info, buffer, sizeof buffer - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return kUnzCorrupt;
    }
    // The raw flag opens the entry without a password and without inflating, which is enough to
    // reach the extra field of the local header. It is closed again on each way out.
    if (unzOpenCurrentFile3(zip_, nullptr, nullptr, 1, nullptr) != UNZ_OK) return kUnzCorrupt;
    std::vector<uint8_t> extra;
    const int extraSize = unzGetLocalExtrafield(zip_, nullptr, 0);
    if (extraSize > 0) {
      extra.resize(static_cast<size_t>(extraSize));
      if (unzGetLocalExtrafield(zip_, extra.data(), static_cast<unsigned>(extra.size())) != extraSize) {
        unzCloseCurrentFile(zip_);
        return kUnzRead;
      }
    } else if (extraSize < 0) {
      unzCloseCurrentFile(zip_);
      return kUnzRead;
    }
    unzCloseCurrentFile(zip_);

    const size_t stored = strnlen(buffer, kMaxName);
    bool changed = false;
    // A stored "../a.txt" is given out as "a.txt" with unsafeName set, so the caller can tell that
    // the name was altered.
    entry.name = UnzipGuardName(utFromUtf8(std::string_view(buffer, stored)), &changed);
    if (entry.name.size() > kMaxName) entry.name.resize(kMaxName);
    // A name cut at an inner NUL or at the length limit is not the stored one.
    entry.unsafeName = changed || entry.name.empty() || info.size_filename > kMaxName ||
                       stored < std::min<size_t>(info.size_filename, kMaxName);
    entry.index = index;
    entry.attributes = Attributes(info, entry.isLink);
    // The sizes given out are capped at INT32_MAX; this flag records that the real ones are
    // larger.
    entry.suspiciousSize = info.compressed_size > INT32_MAX || info.uncompressed_size > INT32_MAX;
    entry.compressedSize = static_cast<int32_t>(std::min<ZPOS64_T>(info.compressed_size, INT32_MAX));
    entry.uncompressedSize = static_cast<int32_t>(std::min<ZPOS64_T>(info.uncompressed_size, INT32_MAX));
    entry.writeTime = DosToFileTime(info.dosDate);
    entry.accessTime = entry.writeTime;
    entry.creationTime = entry.writeTime;
    ApplyExtendedTimes(extra, entry);
    // These three and the cached entry change together, and only after all reads above have
    // succeeded. OpenForReading relies on them belonging to the entry that GetEntry gave last.
    flag_ = info.flag;
    crc_ = info.crc;
    dosDate_ = info.dosDate;
    cached_ = entry;
    cachedIndex_ = index;
    return kUnzOk;
  }

  // The entry (just read) is opened for reading; an encrypted one after its header has been checked
  // against the password.
  uint32_t OpenForReading(const UnzipEntry_S& entry) {
    if (uint32_t code = GoTo(entry.index); code != kUnzOk) return code;
    // Bit 0 marks an encrypted entry. For the others minizip itself inflates and checks the CRC.
    if (!(flag_ & 1)) return unzOpenCurrentFile(zip_) == UNZ_OK ? kUnzOk : kUnzCorrupt;
    if (!hasPassword_) return kUnzPassword;
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(zip_, &method, &level, 1) != UNZ_OK) return kUnzCorrupt;
    uint32_t code = kUnzFlate;
    if (method == 0 || method == Z_DEFLATED) {
      // With bit 3 set the CRC was not yet known when the header was written, so the check byte is
      // the high byte of the DOS time: dosDate_ 0x58216000 gives 0x60. Otherwise it is the top
      // byte of the CRC.
      const uint8_t check =
          (flag_ & 8) ? static_cast<uint8_t>(dosDate_ >> 8) : static_cast<uint8_t>(crc_ >> 24);
      code = encrypted_.Begin(zip_, password_, check, method == Z_DEFLATED, crc_,
                              static_cast<uint64_t>(entry.uncompressedSize));
    }
    // Closed here because streaming_ is not set yet, so CloseStreaming would not do it.
    if (code != kUnzOk) {
      unzCloseCurrentFile(zip_);
      encrypted_.End();
    }
    return code;
  }

  // Reading the open entry: bytes given, 0 at its end, below 0 on a fault.
  int ReadData(uint8_t* buffer, unsigned room) {
    return encrypted_.Active() ? encrypted_.Read(zip_, buffer, room) : unzReadCurrentFile(zip_, buffer, room);
  }

  bool DataEnded() { return encrypted_.Active() ? encrypted_.Ended() : unzeof(zip_) != 0; }

  // Closes the open entry; UNZ_CRCERROR when all of it was read and its CRC differs.
  int CloseData() {
    // Closing comes before the CRC test, and End after it, since End clears the state that shows
    // the entry was encrypted. An entry closed before its end is not reported as a CRC error.
    int closed = unzCloseCurrentFile(zip_);
    if (encrypted_.Active()) {
      if (closed == UNZ_OK && encrypted_.Ended() && !encrypted_.CrcMatches()) closed = UNZ_CRCERROR;
      encrypted_.End();
    }
    return closed;
  }

  // Where an entry of the given destination lands; relative destinations must stay below the target
  // folder without passing a symbolic link. The folders on the way are made.
  uint32_t Place(const std::u16string& destination, bool isFolder, fs::path& target) {
    if (isFolder) {
      // An absolute destination is used as it stands, outside the target folder's rules.
      if (IsAbsolute(destination)) {
        EnsureFolder(u"", destination);
        target = ToPath(destination);
        return kUnzOk;
      }
      target = ToPath(targetFolder_ + destination);
      // Tested before EnsureFolder, so a refused destination leaves no folders behind. The link
      // test comes second because it needs a path known to lie below the target folder.
      if (!IsInside(ToPath(targetFolder_), target) || !NoLinkBelow(ToPath(targetFolder_), target))
        return kUnzArgs;
      EnsureFolder(targetFolder_, destination);
      return kUnzOk;
    }
    // "docs/a.txt" splits into "docs/" and "a.txt". Only the folder part is created; the file
    // itself is left to ExtractToFile.
    const size_t cut = destination.find_last_of(u"\\/");
    const std::u16string folderPart = cut == std::u16string::npos ? u"" : destination.substr(0, cut + 1);
    const std::u16string name = cut == std::u16string::npos ? destination : destination.substr(cut + 1);
    if (name.empty() || name == u"." || name == u"..") return kUnzArgs;
    if (IsAbsolute(folderPart)) {
      EnsureFolder(u"", folderPart);
      target = ToPath(folderPart + name);
      return kUnzOk;
    }
    target = ToPath(targetFolder_ + folderPart + name);
    if (!IsInside(ToPath(targetFolder_), target) || !NoLinkBelow(ToPath(targetFolder_), target))
      return kUnzArgs;
    EnsureFolder(targetFolder_, folderPart);
    return kUnzOk;
  }

  uint32_t CopyEntry(const UnzipEntry_S& entry, int fd) {
    if (uint32_t code = OpenForReading(entry); code != kUnzOk) return code;
    if (buffer_.empty()) buffer_.resize(kCopyBufferSize);
    uint32_t code = kUnzOk;
    for (;;) {
      const int got = ReadData(buffer_.data(), static_cast<unsigned>(buffer_.size()));
      if (got > 0) {
        if (!platform::writeFile(fd, buffer_.data(), static_cast<size_t>(got))) {
          code = kUnzWrite;
          break;
        }
        continue;
      }
      // A read of 0 before the declared end means that the data broke off, so it is a fault like a
      // negative result.
      if (got < 0 || !DataEnded()) code = kUnzFlate;
      break;
    }
    // Reached on every way out of the loop, so the entry is closed after a write error too. The
    // result of closing counts only if nothing failed before.
    const int closed = CloseData();
    if (code == kUnzOk && closed != UNZ_OK) code = kUnzCorrupt;
    return code;
  }

  unzFile zip_ = nullptr;
  Source source_;
  int32_t count_ = 0;
  int32_t current_ = 0;
  // The first entry whose central record cannot be reached; INT32_MAX while none is known.
  int32_t unreachable_ = INT32_MAX;
  // The entry that ExtractToMemory has open between calls, or -1. CopyEntry opens and closes its
  // entry within one call and leaves this alone.
  int32_t streaming_ = -1;
  int32_t cachedIndex_ = -1;
  UnzipEntry_S cached_;
  uLong flag_ = 0;
  uLong crc_ = 0;
  uLong dosDate_ = 0;
  EncryptedEntry encrypted_;
  std::string password_;
  bool hasPassword_ = false;
  std::vector<uint8_t> buffer_;
  std::u16string targetFolder_;
};

UnzipHandle_S::UnzipHandle_S() = default;
UnzipHandle_S::~UnzipHandle_S() = default;

std::u16string UnzipGuardName(std::u16string name, bool* changed) {
  auto isSeparator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  bool any = false;
  // Repeats because one cut can bare another prefix: "a/../C:/b" becomes "C:/b" in the first pass
  // and "b" in the second; the third finds nothing to do. The result may be empty, as for "..",
  // and callers have to handle that.
  for (bool again = true; again;) {
    again = false;
    if (name.size() >= 2 && name[1] == u':') {
      name.erase(0, 2);
      again = true;
    }
    while (!name.empty() && isSeparator(name[0])) {
      name.erase(0, 1);
      again = true;
    }
    // The last ".." segment and everything before it.
    size_t cut = std::u16string::npos;
    for (size_t at = name.find(u".."); at != std::u16string::npos; at = name.find(u"..", at + 1)) {
      const bool startsSegment = at == 0 || isSeparator(name[at - 1]);
      const bool endsSegment = at + 2 == name.size() || isSeparator(name[at + 2]);
      // Only a whole segment counts, so "a..b" is kept. In "a/../b" the match is at 2 and cut
      // becomes 5, just past the separator.
      if (startsSegment && endsSegment) cut = at + 2 < name.size() ? at + 3 : at + 2;
    }
    if (cut != std::u16string::npos) {
      name.erase(0, cut);
      again = true;
    }
    any = any || again;
  }
  if (changed) *changed = any;
  return name;
}

UnzipHandle_S* UnzipOpen(const void* source, size_t length, int mode, const char* password) {
  Source input;
  switch (mode) {
    case kUnzHandle: {
      input.fd = *static_cast<const int*>(source);
      // The archive is taken to start where the descriptor stands now, so one that sits behind
      // other data can be opened by seeking there first. The descriptor stays the caller's and
      // must remain open as long as the handle.
      input.base = platform::filePosition(input.fd);
      platform::FileStatus status;
      if (input.base < 0 || !platform::fileStatus(input.fd, status)) {
        Finish(kUnzSeek);
        return nullptr;
      }
      input.size = status.size > static_cast<uint64_t>(input.base)
                       ? status.size - static_cast<uint64_t>(input.base)
                       : 0;
      break;
    }
    case kUnzPath: {
      input.fd = platform::openFileForReading(utToUtf8(static_cast<const char16_t*>(source)));
      platform::FileStatus status;
      if (input.fd < 0 || !platform::fileStatus(input.fd, status) || status.isFolder) {
        // No reader owns the descriptor yet, so it is closed by hand; once ownsFd is set,
        // SourceClose does it.
        if (input.fd >= 0) platform::closeFile(input.fd);
        Finish(kUnzNoFile);
        return nullptr;
      }
      input.ownsFd = true;
      input.size = status.size;
      break;
    }
    case kUnzMemory:
      if (!source) {
        Finish(kUnzArgs);
        return nullptr;
      }
      input.memory = static_cast<const uint8_t*>(source);
      input.size = length;
      break;
    default:
      Finish(kUnzArgs);
      return nullptr;
  }
  auto reader = std::make_unique<UnzipReader_C>(password);
  // On failure the reader is destroyed on return, which also closes a file opened from a path.
  if (uint32_t code = reader->Open(input); code != kUnzOk) {
    Finish(code);
    return nullptr;
  }
  auto* handle = new UnzipHandle_S;
  handle->kind = 1;
  handle->reader = std::move(reader);
  Finish(kUnzOk);
  return handle;
}

UnzipHandle_S* UnzipOpenHandle(int fd, const char* password) {
  return UnzipOpen(&fd, 0, kUnzHandle, password);
}

UnzipHandle_S* UnzipOpenPath(const char16_t* path, const char* password) {
  if (!path) {
    Finish(kUnzArgs);
    return nullptr;
  }
  return UnzipOpen(path, 0, kUnzPath, password);
}

UnzipHandle_S* UnzipOpenMemory(const void* buffer, size_t length, const char* password) {
  return UnzipOpen(buffer, length, kUnzMemory, password);
}

namespace {

uint32_t CheckHandle(const UnzipHandle_S* handle) {
  // Tells null, which is a faulty argument, from a handle of another kind or without a reader,
  // which gives kUnzZipMode.
  if (!handle) return kUnzArgs;
  if (handle->kind != 1 || !handle->reader) return kUnzZipMode;
  return kUnzOk;
}

}  // namespace

uint32_t UnzipGetEntry(UnzipHandle_S* handle, int32_t index, UnzipEntry_S* entry) {
  if (uint32_t code = CheckHandle(handle); code != kUnzOk) return Finish(code);
  if (!entry) return Finish(kUnzArgs);
  // Cleared first so that a failed call does not leave the name and size of an earlier entry in a
  // reused structure.
  entry->index = 0;
  entry->name.clear();
  entry->uncompressedSize = 0;
  return Finish(handle->reader->GetEntry(index, *entry));
}

uint32_t UnzipLocateEntry(UnzipHandle_S* handle, const char16_t* name, bool ignoreCase, int32_t* index,
                          UnzipEntry_S* entry) {
  if (uint32_t code = CheckHandle(handle); code != kUnzOk) return Finish(code);
  if (!name || !index) return Finish(kUnzArgs);
  return Finish(handle->reader->Locate(name, ignoreCase, *index, entry));
}

uint32_t UnzipExtract(UnzipHandle_S* handle, int32_t index, void* destination, size_t length, int mode) {
  if (uint32_t code = CheckHandle(handle); code != kUnzOk) return Finish(code);
  if (!destination) return Finish(kUnzArgs);
  UnzipReader_C& reader = *handle->reader;
  switch (mode) {
    case kUnzHandle:
      return Finish(reader.ExtractToFile(index, *static_cast<int*>(destination), nullptr));
    case kUnzPath: {
      const std::u16string path(static_cast<const char16_t*>(destination));
      return Finish(reader.ExtractToFile(index, -1, &path));
    }
    case kUnzMemory:
      // length is a copy here, so the number of bytes given does not come back to the caller;
      // UnzipExtractToMemory passes it by pointer and does return it.
      return Finish(reader.ExtractToMemory(index, static_cast<uint8_t*>(destination), length));
    default:
      return Finish(kUnzArgs);
  }
}

uint32_t UnzipExtractToHandle(UnzipHandle_S* handle, int32_t index, int fd) {
  return UnzipExtract(handle, index, &fd, 0, kUnzHandle);
}

uint32_t UnzipExtractToPath(UnzipHandle_S* handle, int32_t index, const char16_t* path) {
  return UnzipExtract(handle, index, const_cast<char16_t*>(path), 0, kUnzPath);
}

uint32_t UnzipExtractToMemory(UnzipHandle_S* handle, int32_t index, void* buffer, size_t* length) {
  if (uint32_t code = CheckHandle(handle); code != kUnzOk) return Finish(code);
  if (!buffer || !length) return Finish(kUnzArgs);
  return Finish(handle->reader->ExtractToMemory(index, static_cast<uint8_t*>(buffer), *length));
}

uint32_t UnzipSetTargetFolder(UnzipHandle_S* handle, const char16_t* folder) {
  if (uint32_t code = CheckHandle(handle); code != kUnzOk) return Finish(code);
  if (!folder) return Finish(kUnzArgs);
  handle->reader->SetTargetFolder(folder);
  return Finish(kUnzOk);
}

uint32_t UnzipCloseHandle(UnzipHandle_S* handle) {
  if (uint32_t code = CheckHandle(handle); code != kUnzOk) return Finish(code);
  // Destroys the reader with it, which ends an extraction in progress and closes the archive. The
  // pointer must not be used again.
  delete handle;
  return Finish(kUnzOk);
}

bool UnzipIsReaderHandle(const UnzipHandle_S* handle) { return handle && handle->kind == 1; }

uint32_t UnzipLastResult() { return g_lastResult; }

size_t UnzipResultText(uint32_t code, char16_t* buffer, size_t capacity) {
  // Code 1 stands for the last recorded result. Asking for a text does not change that result.
  if (code == 1) code = g_lastResult;
  const char16_t* text = u"unknown zip result code";
  switch (code) {
    case kUnzOk:
      text = u"Success";
      break;
    case kUnzDuplicate:
      text = u"Culdn't duplicate handle";
      break;
    case kUnzNoFile:
      text = u"Couldn't create/open file";
      break;
    case kUnzNoAlloc:
      text = u"Failed to allocate memory";
      break;
    case kUnzWrite:
      text = u"Error writing to file";
      break;
    case kUnzNotFound:
      text = u"File not found in the zipfile";
      break;
    case kUnzMore:
      text = u"Still more data to unzip";
      break;
    case kUnzCorrupt:
      text = u"Zipfile is corrupt or not a zipfile";
      break;
    case kUnzRead:
      text = u"Error reading file";
      break;
    case kUnzPassword:
      text = u"Correct password required";
      break;
    case kUnzArgs:
      text = u"Caller: faulty arguments";
      break;
    case kUnzNotMemory:
      text = u"Caller: can only get memory of a memory zipfile";
      break;
    case kUnzMemorySize:
      text = u"Caller: not enough space allocated for memory zipfile";
      break;
    case kUnzFailed:
      text = u"Caller: there was a previous error";
      break;
    case kUnzEnded:
      text = u"Caller: additions to the zip have already been ended";
      break;
    case kUnzMissize:
      text = u"Zip-bug: the anticipated size turned out wrong";
      break;
    case kUnzPartialUnzipped:
      text = u"Caller: the file had already been partially unzipped";
      break;
    case kUnzZipMode:
      text = u"Caller: mixing creation and opening of zip";
      break;
    case kUnzNotInitialised:
      text = u"Zip-bug: internal initialisation not completed";
      break;
    case kUnzSeek:
      text = u"Zip-bug: trying to seek the unseekable";
      break;
    case kUnzNoChange:
      text = u"Zip-bug: tried to change mind, but not allowed";
      break;
    case kUnzFlate:
      text = u"Zip-bug: an internal error during flation";
      break;
    default:
      break;
  }
  const std::u16string_view view(text);
  if (buffer && capacity > 0) {
    // Cuts the text to leave room for the NUL but still returns the full length: "Success" with a
    // capacity of 4 writes "Suc" and returns 7. A null buffer just asks for the length.
    const size_t n = std::min(view.size(), capacity - 1);
    std::copy_n(view.data(), n, buffer);
    buffer[n] = 0;
  }
  return view.size();
}
