/*
 * Writes a zip archive, or a single gzip member, to a path, a descriptor or a memory block.
 * ZipCreate sets up the output, ZipAdd turns one source into a local header plus data and
 * remembers it as an Entry, and ZipClose or ZipGetMemory calls Finish, which builds the central
 * directory from those remembered entries. Appended bytes go through Write, which encrypts, checks
 * limits and buffers, while Patch and Rewind go back over what is already out. They share
 * position, bufferStart and pendingError; a pending error turns Write into a no-op until the next
 * ZipAdd clears it. Once finished is set, ZipAdd refuses further entries.
 */
#include "ZipFile.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "MemoryMapping.h"
#include "SecureRandom.h"
#include "utDosTime.h"
#include "utFileTime.h"
#include "utText.h"
#include "utUtf8Text.h"

namespace {

constexpr size_t kCopyBlock = 16384;
constexpr size_t kOutBuffer = 256 * 1024;
constexpr size_t kMaxName = 259;
constexpr uint64_t kMax32 = 0xFFFFFFFFu;
// The end record stores the entry count in 16 bits, so 65535 is the largest count it can hold.
constexpr size_t kMaxEntries = 65535;
// Extra field of a local header: 2 bytes id, 2 bytes length, 1 flag byte and three 4-byte times
// make 17. The central one below carries one time, hence 9. Both must match what LocalHeader and
// CentralHeader append, because the header states the length before the bytes follow.
constexpr size_t kLocalExtra = 17;
constexpr size_t kCentralExtra = 9;
constexpr size_t kLocalFixed = 30;
constexpr size_t kCentralFixed = 46;
constexpr size_t kEncryptionHeader = 12;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDescriptor = 0x0008;
constexpr uint16_t kFlagUtf8 = 0x0800;
constexpr uint32_t kAttrNoInfo = 0x80000000u;
constexpr uint32_t kAttrFolder = 0x41C00010u;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

struct Entry {
  uint16_t flags = 0;
  uint16_t method = kMethodStored;
  uint16_t dosTime = 0;
  uint16_t dosDate = 0;
  uint32_t crc = 0;
  // Counts the bytes stored in the archive, including the 12-byte encryption header where there is
  // one.
  uint32_t compressedSize = 0;
  uint32_t size = 0;
  uint32_t externalAttributes = 0;
  // Counted from the start of the output, not of the archive: startOffset is already added.
  uint32_t offset = 0;
  uint32_t writeTime = 0;
  uint32_t accessTime = 0;
  uint32_t creationTime = 0;
  std::string name;
};

// Source of one entry.
struct Source {
  // Negative for a memory block or a folder; Read and the copy loops use that to tell the kinds
  // apart.
  int fd = -1;
  bool ownsFd = false;
  const uint8_t* memory = nullptr;
  size_t memorySize = 0;
  size_t memoryPos = 0;
  // Bytes the source is expected to give, or -1 when that is unknown, as for a pipe without a
  // stated length.
  int64_t declaredSize = -1;
  bool hasInfo = false;
  platform::FileStatus info;

  // Closes only descriptors OpenSource opened from a path; one passed in by the caller stays open.
  ~Source() {
    if (ownsFd) platform::closeFile(fd);
  }
  // Bytes read, 0 at the end, -1 on failure.
  int64_t Read(uint8_t* buffer, size_t count) {
    if (fd < 0) {
      // Hands out the block piecewise: 20000 bytes come back as 16384, then 3616, then 0 for the
      // end.
      const size_t n = std::min(count, memorySize - memoryPos);
      if (n > 0) std::memcpy(buffer, memory + memoryPos, n);
      memoryPos += n;
      return static_cast<int64_t>(n);
    }
    return platform::readFile(fd, buffer, count);
  }
};

}  // namespace

struct ZipFile_S {
  bool memoryOutput = false;
  bool ownsOutput = false;
  // The output can be gone back over, so local headers can be corrected and failed entries cut
  // off. False for outputs without a file position.
  bool positionable = false;
  bool finished = false;
  bool encrypting = false;
  bool gzip = false;
  bool deflateEntries = false;
  int fd = -1;
  std::string createdPath;  // the archive file the writer created
  uint8_t* memory = nullptr;
  size_t memorySize = 0;
  bool ownsMapping = false;
  std::string password;
  uint64_t position = 0;     // bytes written, from the archive's start
  uint64_t startOffset = 0;  // where the archive starts in its output
  // Result code of the first failure in the current entry or in Finish. While it is set, Write
  // drops its input and Finish writes no directory.
  int pendingError = 0;
  int writeErrno = 0;  // the system's reason of the last failed write to the output
  uint32_t keys[3] = {0, 0, 0};
  std::vector<Entry> entries;
  // For a file output, bufferStart + buffer.size() equals position after each successful Write.
  // Patch and Rewind rely on this to decide whether a position is still in the buffer or already
  // in the file.
  std::vector<uint8_t> buffer;  // unwritten output bytes of a file output
  uint64_t bufferStart = 0;     // archive position of buffer[0]
  std::vector<uint8_t> scratch;
  std::unique_ptr<uint8_t[]> copyBuffer;
  std::unique_ptr<z_stream> deflater;

  // Does not call Finish: deleting the writer without ZipClose or ZipGetMemory loses the buffered
  // bytes and the directory.
  ~ZipFile_S() {
    if (deflater) deflateEnd(deflater.get());
    if (ownsOutput) platform::closeFile(fd);
    if (ownsMapping) platform::unmapMemory(memory, memorySize);
  }
};

namespace {

const z_crc_t* CrcTable() {
  static const z_crc_t* table = get_crc_table();
  return table;
}

uint32_t CrcStep(uint32_t crc, uint8_t byte) { return CrcTable()[(crc ^ byte) & 0xFF] ^ (crc >> 8); }

// The three keys depend on each other in this order: keys[1] takes the new keys[0], and keys[2]
// takes the top byte of the new keys[1].
void UpdateKeys(uint32_t keys[3], uint8_t plain) {
  keys[0] = CrcStep(keys[0], plain);
  keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
  keys[2] = CrcStep(keys[2], static_cast<uint8_t>(keys[1] >> 24));
}

// The mask byte comes from the keys as they were before this byte, and the keys then advance with
// the plain byte, not the cipher byte; a reader can only follow in that order. With the low 16
// bits of keys[2] at zero, t is 2, 2 * 3 is 6, and 6 >> 8 leaves a mask of 0.
uint8_t EncryptByte(uint32_t keys[3], uint8_t plain) {
  const uint32_t t = (keys[2] & 0xFFFF) | 2;
  const uint8_t cipher = plain ^ static_cast<uint8_t>((t * (t ^ 1)) >> 8);
  UpdateKeys(keys, plain);
  return cipher;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Notes a failed write to the output with the system's reason.
void FailWrite(ZipFile_S& z) {
  z.pendingError = kZipWriteFailed;
  z.writeErrno = errno;
}

// Moves bufferStart past the flushed bytes, so the emptied buffer begins at the current end of the
// archive.
bool FlushBuffer(ZipFile_S& z) {
  if (z.buffer.empty()) return true;
  const bool ok = platform::writeFile(z.fd, z.buffer.data(), z.buffer.size());
  z.bufferStart += z.buffer.size();
  z.buffer.clear();
  return ok;
}

// Appends bytes to the output (encrypted on the way while encrypting). Nothing happens while an
// error is pending.
void Write(ZipFile_S& z, const uint8_t* bytes, size_t count) {
  if (z.pendingError != 0 || count == 0) return;
  if (z.encrypting) {
    // Encrypts into scratch because the input may be the caller's constant data. Growing to twice
    // the need spares repeated resizing when slightly larger blocks follow.
    if (z.scratch.size() < count) z.scratch.resize(2 * count);
    for (size_t i = 0; i < count; ++i) z.scratch[i] = EncryptByte(z.keys, bytes[i]);
    bytes = z.scratch.data();
  }
  // The output may end at 4 GiB exactly but not beyond, since offsets and sizes are 32-bit fields.
  // startOffset counts too, as the stored offsets include it.
  if (z.startOffset + z.position + count > kMax32 + 1) {
    z.pendingError = kZipTooLarge;
    return;
  }
  if (z.memoryOutput) {
    // The block's last byte is never used.
    if (z.position + count >= z.memorySize) {
      z.pendingError = kZipMemoryTooSmall;
      return;
    }
    std::memcpy(z.memory + z.position, bytes, count);
  } else if (z.buffer.size() + count > kOutBuffer) {
    // A block that does not fit is written directly after the buffer is flushed, so it is never
    // split. With 262000 bytes waiting, a 16384-byte block would pass 262144 and takes this path.
    // Hence a header lies either wholly in the buffer or wholly in the file, which Patch depends
    // on.
    if (!FlushBuffer(z) || !platform::writeFile(z.fd, bytes, count)) {
      FailWrite(z);
      return;
    }
    z.bufferStart += count;
  } else {
    z.buffer.insert(z.buffer.end(), bytes, bytes + count);
  }
  z.position += count;
}

void Write(ZipFile_S& z, const std::vector<uint8_t>& bytes) { Write(z, bytes.data(), bytes.size()); }

// Overwrites bytes already written at an archive position (the local header of the entry).
bool Patch(ZipFile_S& z, uint64_t at, const std::vector<uint8_t>& bytes) {
  if (z.memoryOutput) {
    std::memcpy(z.memory + at, bytes.data(), bytes.size());
    return true;
  }
  // Comparing the start is enough, because Write never splits a block between file and buffer.
  if (at >= z.bufferStart) {
    std::memcpy(z.buffer.data() + (at - z.bufferStart), bytes.data(), bytes.size());
    return true;
  }
  // The buffer is flushed first, so the file really ends at position; the last seek returns there,
  // otherwise the next entry would overwrite this one.
  return FlushBuffer(z) && platform::seekFile(z.fd, static_cast<int64_t>(z.startOffset + at)) &&
         platform::writeFile(z.fd, bytes.data(), bytes.size()) &&
         platform::seekFile(z.fd, static_cast<int64_t>(z.startOffset + z.position));
}

// Drops what a failed entry wrote, when the output allows it, so the archive ends at the last
// good entry.
void Rewind(ZipFile_S& z, uint64_t to) {
  // Without a file position the bytes are already gone; they stay in the output and position keeps
  // counting them, so later offsets remain right.
  if (!z.positionable || to > z.position) return;
  if (z.memoryOutput) {
    z.position = to;
    return;
  }
  if (to >= z.bufferStart) {
    z.buffer.resize(to - z.bufferStart);
    z.position = to;
    return;
  }
  // The entry's start has already reached the file, so whatever is buffered belongs to the failed
  // entry and can go. The seek sets the next write position and the truncation removes the tail.
  z.buffer.clear();
  const int64_t at = static_cast<int64_t>(z.startOffset + to);
  if (platform::seekFile(z.fd, at) && platform::truncateFile(z.fd, at)) {
    z.position = to;
    z.bufferStart = to;
  }
}

// Drops the fraction: 1500000000 ns gives 1.
uint32_t UnixSeconds(int64_t nanoseconds) { return static_cast<uint32_t>(nanoseconds / 1000000000); }

// The fields local and central headers share: version needed to the extra length.
void PutEntryFields(std::vector<uint8_t>& h, const Entry& e, uint32_t crc, size_t extraLength) {
  Put16(h, 20);
  Put16(h, e.flags);
  Put16(h, e.method);
  Put16(h, e.dosTime);
  Put16(h, e.dosDate);
  Put32(h, crc);
  Put32(h, e.compressedSize);
  Put32(h, e.size);
  Put16(h, static_cast<uint32_t>(e.name.size()));
  Put16(h, static_cast<uint32_t>(extraLength));
}

// withSizes decides only about the CRC, which is 0 when false; the sizes are taken from the entry
// either way. Both forms have the same length, 30 + name + 17 (52 bytes for a 5-letter name),
// which lets Patch replace one with the other in place.
std::vector<uint8_t> LocalHeader(const Entry& e, bool withSizes) {
  std::vector<uint8_t> h;
  h.reserve(kLocalFixed + e.name.size() + kLocalExtra);
  Put32(h, 0x04034B50);
  PutEntryFields(h, e, withSizes ? e.crc : 0, kLocalExtra);
  h.insert(h.end(), e.name.begin(), e.name.end());
  Put16(h, 0x5455);
  Put16(h, 13);
  h.push_back(7);
  Put32(h, e.writeTime);
  Put32(h, e.accessTime);
  Put32(h, e.creationTime);
  return h;
}

// Needs the entry's final CRC, sizes and offset, so it is built in Finish and not while adding.
std::vector<uint8_t> CentralHeader(const Entry& e) {
  std::vector<uint8_t> h;
  h.reserve(kCentralFixed + e.name.size() + kCentralExtra);
  Put32(h, 0x02014B50);
  Put16(h, 0x0B17);
  PutEntryFields(h, e, e.crc, kCentralExtra);
  Put16(h, 0);
  Put16(h, 0);
  Put16(h, 0);
  Put32(h, e.externalAttributes);
  Put32(h, e.offset);
  h.insert(h.end(), e.name.begin(), e.name.end());
  Put16(h, 0x5455);
  Put16(h, 5);
  // The flag byte stays 7 although only the write time follows: in the central directory it tells
  // which times the local header holds.
  h.push_back(7);
  Put32(h, e.writeTime);
  return h;
}

// Entry name as UTF-8 with "/" separators; false when it is empty or too long.
bool MakeName(const void* name, bool wide, bool folder, Entry& e) {
  std::u16string text;
  if (wide) {
    text = static_cast<const char16_t*>(name);
  } else {
    const char* narrow = static_cast<const char*>(name);
    const size_t length = std::strlen(narrow);
    if (length > kMaxName) return false;
    text.resize(length + 1);
    text.resize(utWidenCp1252(text.data(), narrow, static_cast<int32_t>(length + 1)));
  }
  // The limit is checked twice, here in UTF-16 units and below in UTF-8 bytes, where non-ASCII
  // characters take two or more. 200 letters "é" pass here but make 400 bytes and are refused
  // below.
  if (text.size() > kMaxName) return false;
  std::string utf8 = utToUtf8(text);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
    // Readers take a name without the UTF-8 flag as CP437 and would garble it.
    if (static_cast<unsigned char>(c) >= 0x80) e.flags |= kFlagUtf8;
  }
  // The trailing slash marks an entry as a folder. It is added before the length check, so a
  // folder name of 259 bytes without one becomes 260 and is refused.
  if (folder && (utf8.empty() || utf8.back() != '/')) utf8.push_back('/');
  if (utf8.empty() || utf8.size() > kMaxName) return false;
  e.name = std::move(utf8);
  return true;
}

std::string PathText(const void* path, bool wide) {
  return wide ? utToUtf8(static_cast<const char16_t*>(path)) : std::string(static_cast<const char*>(path));
}

// Fills the source's file information from its descriptor; false when it cannot be read.
bool ReadInfo(Source& s, int64_t position) {
  if (!platform::fileStatus(s.fd, s.info) || s.info.isFolder) return false;
  s.hasInfo = true;
  // Only what lies after the current position will be read: a 1000-byte file at position 200
  // declares 800, and one positioned past its end declares 0.
  const uint64_t from = static_cast<uint64_t>(position);
  s.declaredSize = static_cast<int64_t>(s.info.size > from ? s.info.size - from : 0);
  return true;
}

// Fills s according to the kind and returns a result code. A folder needs no source and yields no
// data, while an empty memory block is refused.
int OpenSource(const void* source, size_t size, int kind, Source& s) {
  switch (kind & ~kZipWide) {
    case kZipSourceHandle: {
      if (source == nullptr) return kZipBadArgument;
      s.fd = *static_cast<const int*>(source);
      if (s.fd < 0) return kZipBadArgument;
      const int64_t position = platform::filePosition(s.fd);
      // A descriptor with a position gets its size from the file, and the caller's size is
      // ignored. Only without one, as for a pipe, does that size count, with 0 meaning unknown.
      if (position >= 0) return ReadInfo(s, position) ? kZipOk : kZipCannotOpen;
      s.declaredSize = size == 0 ? -1 : static_cast<int64_t>(size);
      return kZipOk;
    }
    case kZipSourcePath: {
      if (source == nullptr) return kZipBadArgument;
      s.fd = platform::openFileForReading(PathText(source, (kind & kZipWide) != 0));
      if (s.fd < 0) return kZipCannotOpen;
      // Set before ReadInfo, so the destructor closes the file even when ReadInfo fails.
      s.ownsFd = true;
      return ReadInfo(s, 0) ? kZipOk : kZipCannotOpen;
    }
    case kZipSourceMemory:
      if (source == nullptr || size == 0) return kZipBadArgument;
      s.memory = static_cast<const uint8_t*>(source);
      s.memorySize = size;
      s.declaredSize = static_cast<int64_t>(size);
      return kZipOk;
    case kZipSourceFolder:
      s.declaredSize = 0;
      return kZipOk;
    default:
      return kZipBadArgument;
  }
}

// Takes times and permissions from the file where there is one; memory blocks, folders and pipes
// get the current time and fixed attributes.
void SetTimes(const Source& s, bool folder, Entry& e) {
  utFileTime_C time;
  if (s.hasInfo) {
    time.SetFromUnix(s.info.writeTime / 1000000000, 0);
    e.writeTime = UnixSeconds(s.info.writeTime);
    e.accessTime = UnixSeconds(s.info.accessTime);
    e.creationTime = UnixSeconds(s.info.creationTime);
    // UNIX mode bits go in the upper half, the DOS read-only bit in the lower. A writable,
    // non-executable file has mode 0100600, which gives 0x81800000; a read-only one gives
    // 0x81000001.
    e.externalAttributes =
        (0100000u | 0400u | (s.info.ownerWrite ? 0200u : 0u) | (s.info.ownerExecute ? 0100u : 0u)) << 16;
    if (!s.info.ownerWrite) e.externalAttributes |= 0x01;
  } else {
    time.SetNow();
    int64_t seconds = 0;
    int32_t ms = 0;
    time.ToUnix(seconds, ms);
    e.writeTime = e.accessTime = e.creationTime = static_cast<uint32_t>(seconds);
    e.externalAttributes = folder ? kAttrFolder : kAttrNoInfo;
  }
  // Readers take DOS times as local time; a UTC one would shift every unpacked file's time.
  utFileTimeToLocalDos(time, e.dosDate, e.dosTime);
}

// Copies the source into the output, updating CRC and counts. Returns the error, if any.
int CopyData(ZipFile_S& z, Source& s, uint32_t& crc, uint64_t& bytesRead) {
  crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
  bytesRead = 0;
  // A folder has neither descriptor nor memory: it keeps the CRC of no data and a count of 0.
  if (s.fd < 0 && s.memory == nullptr) return kZipOk;
  for (;;) {
    const int64_t n = s.Read(z.copyBuffer.get(), kCopyBlock);
    if (n < 0) return kZipReadFailed;
    if (n == 0) return z.pendingError;
    bytesRead += static_cast<uint64_t>(n);
    // Checked per block, so a source of unknown length is stopped as soon as it passes the 32-bit
    // size field.
    if (bytesRead > kMax32) return kZipTooLarge;
    crc = static_cast<uint32_t>(crc32(crc, z.copyBuffer.get(), static_cast<uInt>(n)));
    Write(z, z.copyBuffer.get(), static_cast<size_t>(n));
    if (z.pendingError != 0) return z.pendingError;
  }
}

// Deflates the source into the output (a raw deflate stream), updating CRC and counts. Returns the
// error, if any.
int DeflateData(ZipFile_S& z, Source& s, uint32_t& crc, uint64_t& total) {
  // One deflate state serves all entries and is only reset between them, sparing its allocation
  // each time. Negative window bits leave out the zlib wrapper, as zip and gzip bring their own
  // framing.
  if (!z.deflater) {
    z.deflater = std::make_unique<z_stream>();
    std::memset(z.deflater.get(), 0, sizeof(z_stream));
    if (deflateInit2(z.deflater.get(), 8, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      z.deflater.reset();
      return kZipNoMemory;
    }
  } else {
    deflateReset(z.deflater.get());
  }
  z_stream& zs = *z.deflater;
  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[kCopyBlock]);
  if (!out) return kZipNoMemory;
  crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
  total = 0;
  // Without data the loop goes straight to Z_FINISH, which still produces a valid empty stream.
  bool end = s.fd < 0 && s.memory == nullptr;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    int64_t n = 0;
    if (!end) {
      n = s.Read(z.copyBuffer.get(), kCopyBlock);
      if (n < 0) return kZipReadFailed;
      end = n == 0;
      crc = static_cast<uint32_t>(crc32(crc, z.copyBuffer.get(), static_cast<uInt>(n)));
      total += static_cast<uint64_t>(n);
    }
    zs.next_in = z.copyBuffer.get();
    zs.avail_in = static_cast<uInt>(n);
    // A full output block means deflate may hold more, so it is called again until space is left
    // over; only then is the input used up and the copy buffer free for the next read. A
    // Z_BUF_ERROR from such an extra call is harmless, hence only Z_STREAM_ERROR ends the work.
    do {
      zs.next_out = out.get();
      zs.avail_out = kCopyBlock;
      rc = deflate(&zs, end ? Z_FINISH : Z_NO_FLUSH);
      if (rc == Z_STREAM_ERROR) return kZipNoMemory;
      Write(z, out.get(), kCopyBlock - zs.avail_out);
      if (z.pendingError != 0) return z.pendingError;
    } while (zs.avail_out == 0);
  }
  return kZipOk;
}

// Writes the header with the zero-terminated name, the raw deflate stream, then CRC and length. On
// success it sets finished, which limits the output to one member and keeps Finish from appending
// a zip directory.
int WriteGzip(ZipFile_S& z, Source& s, const Entry& e) {
  std::vector<uint8_t> header = {0x1F, 0x8B, 8, 8};
  Put32(header, e.writeTime);
  header.push_back(2);
  header.push_back(0xFF);
  header.insert(header.end(), e.name.begin(), e.name.end());
  header.push_back(0);
  Write(z, header);
  uint32_t crc = 0;
  uint64_t total = 0;
  const int rc = DeflateData(z, s, crc, total);
  if (rc != kZipOk) return rc;
  std::vector<uint8_t> trailer;
  Put32(trailer, crc);
  // The gzip trailer holds the length modulo 2^32, so the cast is intended.
  Put32(trailer, static_cast<uint32_t>(total));
  Write(z, trailer);
  if (z.pendingError == 0) z.finished = true;
  return z.pendingError;
}

// Runs anew for each encrypted entry, so a reader can decrypt any entry without going through
// those before it.
void StartEncryption(ZipFile_S& z) {
  z.keys[0] = 0x12345678;
  z.keys[1] = 0x23456789;
  z.keys[2] = 0x34567890;
  for (char c : z.password) UpdateKeys(z.keys, static_cast<uint8_t>(c));
}

// Writes the central directory and the end record unless finished or an error is pending, then
// flushes a file output.
int Finish(ZipFile_S& z) {
  // Callable more than once: after a success finished is set, and a further call only flushes.
  if (!z.finished && z.pendingError == 0) {
    const uint64_t centralStart = z.position;
    for (const Entry& e : z.entries) Write(z, CentralHeader(e));
    const uint64_t centralSize = z.position - centralStart;
    if (z.startOffset + centralStart > kMax32) z.pendingError = kZipTooLarge;
    std::vector<uint8_t> end;
    Put32(end, 0x06054B50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, static_cast<uint32_t>(z.entries.size()));
    Put16(end, static_cast<uint32_t>(z.entries.size()));
    Put32(end, static_cast<uint32_t>(centralSize));
    // Measured from the start of the output, like Entry::offset, so an archive appended after
    // other data in a file is consistent with its own headers.
    Put32(end, static_cast<uint32_t>(z.startOffset + centralStart));
    Put16(end, 0);
    Write(z, end);
    if (z.pendingError == 0) {
      z.entries.clear();
      z.finished = true;
    }
  }
  if (z.pendingError == 0 && !z.memoryOutput && !FlushBuffer(z)) FailWrite(z);
  return z.pendingError;
}

}  // namespace

// Expects the size ZipGetMemory stored, which is that of the whole mapping and not the archive's
// length. The reset keeps the stale address from being used again.
void ZipFreeMapping(ZipMapping_S& mapping) {
  platform::unmapMemory(mapping.base, mapping.size);
  mapping = ZipMapping_S{};
}

// On success the caller owns *out and must end it with ZipClose, or with ZipGetMemory given a
// mapping. On failure *out is null and the unique_ptr releases what was set up so far. size
// matters for memory targets only.
int ZipCreate(ZipFile_S** out, const void* target, size_t size, int mode, const char* password) {
  if (out == nullptr) return kZipBadArgument;
  *out = nullptr;
  std::unique_ptr<ZipFile_S> z(new (std::nothrow) ZipFile_S);
  if (!z) return kZipNoMemory;
  z->copyBuffer.reset(new (std::nothrow) uint8_t[kCopyBlock]);
  if (!z->copyBuffer) return kZipNoMemory;
  if (password != nullptr) z->password = password;
  switch (mode & ~kZipWide) {
    case kZipTargetHandle: {
      if (target == nullptr) return kZipBadArgument;
      const int given = *static_cast<const int*>(target);
      if (given < 0) return kZipBadArgument;
      // Working on a duplicate lets the writer close its own descriptor and leave the caller's
      // open. If duplication fails, the caller's is used directly and not owned, so it must stay
      // open until the writer is closed.
      z->fd = platform::duplicateFile(given);
      z->ownsOutput = z->fd >= 0;
      if (!z->ownsOutput) z->fd = given;
      const int64_t position = platform::filePosition(z->fd);
      z->positionable = position >= 0;
      // The archive begins wherever the descriptor stands, for instance behind data already
      // written.
      z->startOffset = position >= 0 ? static_cast<uint64_t>(position) : 0;
      break;
    }
    case kZipTargetPath: {
      if (target == nullptr) return kZipBadArgument;
      z->createdPath = PathText(target, (mode & kZipWide) != 0);
      z->fd = platform::createFile(z->createdPath);
      if (z->fd < 0) return kZipCannotOpen;
      z->ownsOutput = true;
      z->positionable = true;
      break;
    }
    case kZipTargetMemory:
      if (size == 0) return kZipMemoryTooSmall;
      z->memoryOutput = true;
      z->positionable = true;
      z->memorySize = size;
      // With a target the caller's block is used and remains the caller's; without one the writer
      // maps its own, which ZipGetMemory can hand over.
      if (target != nullptr) {
        z->memory = static_cast<uint8_t*>(const_cast<void*>(target));
      } else {
        z->memory = static_cast<uint8_t*>(platform::mapMemory(size));
        if (z->memory == nullptr) return kZipNoMemory;
        z->ownsMapping = true;
      }
      break;
    default:
      return kZipBadArgument;
  }
  if (!z->memoryOutput) z->buffer.reserve(kOutBuffer);
  *out = z.release();
  return kZipOk;
}

int ZipCreateFile(ZipFile_S** out, const char16_t* path, const char* password) {
  return ZipCreate(out, path, 0, kZipTargetPath | kZipWide, password);
}
int ZipCreateFileA(ZipFile_S** out, const char* path, const char* password) {
  return ZipCreate(out, path, 0, kZipTargetPath, password);
}
int ZipCreateHandle(ZipFile_S** out, int fd, const char* password) {
  return ZipCreate(out, &fd, 0, kZipTargetHandle, password);
}
int ZipCreateBuffer(ZipFile_S** out, void* memory, size_t size, const char* password) {
  return ZipCreate(out, memory, size, kZipTargetMemory, password);
}

// Adds one entry. The wide flag covers both the name and a source path, so the two must have the
// same character type; without a name, the path itself is stored. Failures before pendingError is
// cleared write nothing and do not mark the archive as failed, so a source file that cannot be
// opened can simply be skipped.
int ZipAdd(ZipFile_S* zip, const void* name, const void* source, size_t size, int kind) {
  if (zip == nullptr) return kZipBadArgument;
  ZipFile_S& z = *zip;
  if (z.finished) return kZipFinished;
  const int baseKind = kind & ~kZipWide;
  const bool wide = (kind & kZipWide) != 0;
  const bool folder = baseKind == kZipSourceFolder;
  if (name == nullptr && baseKind == kZipSourcePath) name = source;
  if (name == nullptr) return kZipBadArgument;
  if (!z.gzip && z.entries.size() >= kMaxEntries) return kZipTooLarge;

  Source s;
  int rc = OpenSource(source, size, kind, s);
  if (rc != kZipOk) return rc;
  Entry e;
  if (!MakeName(name, wide, folder, e)) return kZipBadArgument;
  SetTimes(s, folder, e);
  // Folders have no data to encrypt and gzip has no encryption, so both are written plain even
  // when a password is set.
  const bool encrypt = !z.password.empty() && !folder && !z.gzip;
  const uint32_t extra = encrypt ? kEncryptionHeader : 0;
  if (s.declaredSize >= 0 && static_cast<uint64_t>(s.declaredSize) + extra > kMax32) return kZipTooLarge;

  // Forgets the failure of an earlier entry so that writing can go on.
  z.pendingError = 0;
  const uint64_t entryStart = z.position;
  if (z.startOffset + entryStart > kMax32) return kZipTooLarge;
  try {
    if (z.gzip) {
      rc = WriteGzip(z, s, e);
      if (rc != kZipOk) Rewind(z, entryStart);
      return rc;
    }
    // A deflated entry's sizes are known only afterwards: its local header is rewritten.
    if (z.deflateEntries && !folder && !encrypt && z.positionable) e.method = kMethodDeflated;
    // The |= keeps the UTF-8 flag MakeName may have set.
    e.flags |= kFlagDescriptor | (encrypt ? kFlagEncrypted : 0);
    // Provisional values. For a 100-byte encrypted source the header promises 112; with an unknown
    // size it says 0, and the entry then depends on the header being patched later.
    e.compressedSize = s.declaredSize >= 0 ? static_cast<uint32_t>(s.declaredSize + extra) : 0;
    e.size = s.declaredSize >= 0 ? static_cast<uint32_t>(s.declaredSize) : 0xFFFFFFFFu;
    e.offset = static_cast<uint32_t>(z.startOffset + entryStart);
    Write(z, LocalHeader(e, false));
    const uint64_t dataStart = z.position;
    if (encrypt) {
      uint8_t header[kEncryptionHeader];
      if (z.pendingError == 0 && !platform::secureRandom(header, sizeof(header)))
        z.pendingError = kZipNoMemory;
      // Readers use the last byte to check the password. The CRC is not known yet, so the high
      // byte of the DOS time stands in, as the format provides when the descriptor flag is set:
      // 13:45:10 is 0x6DA5 and gives 0x6D.
      header[kEncryptionHeader - 1] = static_cast<uint8_t>(e.dosTime >> 8);
      StartEncryption(z);
      // Switched on after the local header, which must stay readable, and off again before the
      // descriptor is written.
      z.encrypting = true;
      Write(z, header, sizeof(header));
    }
    uint32_t crc = 0;
    uint64_t bytesRead = 0;
    if (z.pendingError != 0) rc = z.pendingError;
    else if (e.method == kMethodDeflated) rc = DeflateData(z, s, crc, bytesRead);
    else rc = CopyData(z, s, crc, bytesRead);
    // DeflateData does not limit its count itself, unlike CopyData.
    if (rc == kZipOk && bytesRead > kMax32) rc = kZipTooLarge;
    z.encrypting = false;
    const uint64_t written = z.position - dataStart;
    if (rc == kZipOk) {
      const uint32_t expected = e.compressedSize;
      e.crc = crc;
      e.compressedSize = static_cast<uint32_t>(written);
      e.size = static_cast<uint32_t>(bytesRead);
      // Where the header can be patched, it gets the real values and the descriptor flag goes. An
      // encrypted entry must keep that flag, since its check byte is the time and not the CRC; it
      // gets a descriptor instead, provided the promised size was met. If 112 bytes were promised
      // and the source grew by one, 113 differs and the entry fails with kZipSizeUnknown.
      if (z.positionable && !encrypt) {
        e.flags &= static_cast<uint16_t>(~kFlagDescriptor);
        if (!Patch(z, entryStart, LocalHeader(e, true))) rc = kZipCannotPosition;
      } else if (written == expected) {
        std::vector<uint8_t> descriptor;
        Put32(descriptor, 0x08074B50);
        Put32(descriptor, e.crc);
        Put32(descriptor, e.compressedSize);
        Put32(descriptor, e.size);
        Write(z, descriptor);
        rc = z.pendingError;
      } else {
        rc = kZipSizeUnknown;
      }
    }
    if (rc == kZipOk) {
      z.entries.push_back(std::move(e));
      return kZipOk;
    }
  } catch (const std::bad_alloc&) {
    rc = kZipNoMemory;
  }
  z.encrypting = false;
  // Failures that did not come from Write, such as a failed read, are noted too. Closing now
  // reports the error instead of finishing the archive, unless another ZipAdd clears it first.
  if (z.pendingError == 0) z.pendingError = rc;
  Rewind(z, entryStart);
  return rc;
}

int ZipAddFile(ZipFile_S* zip, const char16_t* name, const char16_t* path) {
  return ZipAdd(zip, name, path, 0, kZipSourcePath | kZipWide);
}
int ZipAddFileA(ZipFile_S* zip, const char* name, const char* path) {
  return ZipAdd(zip, name, path, 0, kZipSourcePath);
}
int ZipAddHandle(ZipFile_S* zip, const char16_t* name, int fd) {
  return ZipAdd(zip, name, &fd, 0, kZipSourceHandle | kZipWide);
}
// length is used only when fd has no file position; otherwise the size comes from the file.
int ZipAddHandleLen(ZipFile_S* zip, const char16_t* name, int fd, size_t length) {
  return ZipAdd(zip, name, &fd, length, kZipSourceHandle | kZipWide);
}
int ZipAddHandleA(ZipFile_S* zip, const char* name, int fd) {
  return ZipAdd(zip, name, &fd, 0, kZipSourceHandle);
}
int ZipAddHandleLenA(ZipFile_S* zip, const char* name, int fd, size_t length) {
  return ZipAdd(zip, name, &fd, length, kZipSourceHandle);
}
int ZipAddBuffer(ZipFile_S* zip, const char16_t* name, const void* memory, size_t size) {
  return ZipAdd(zip, name, memory, size, kZipSourceMemory | kZipWide);
}
int ZipAddBufferA(ZipFile_S* zip, const char* name, const void* memory, size_t size) {
  return ZipAdd(zip, name, memory, size, kZipSourceMemory);
}
int ZipAddFolder(ZipFile_S* zip, const char16_t* name) {
  return ZipAdd(zip, name, nullptr, 0, kZipSourceFolder | kZipWide);
}
int ZipAddFolderA(ZipFile_S* zip, const char* name) {
  return ZipAdd(zip, name, nullptr, 0, kZipSourceFolder);
}

// Ends the writer in any case: zip is deleted even when an error is returned. A file created from
// a path is removed then, while the caller's descriptors and blocks keep what was written.
int ZipClose(ZipFile_S* zip) {
  if (zip == nullptr) return kZipBadArgument;
  int rc = kZipOk;
  try {
    rc = Finish(*zip);
  } catch (const std::bad_alloc&) {
    rc = kZipNoMemory;
  }
  // The close can still report that written data was lost.
  if (zip->ownsOutput) {
    // Cleared first, so the destructor does not close the descriptor a second time.
    zip->ownsOutput = false;
    if (!platform::closeFile(zip->fd) && rc == kZipOk) {
      rc = kZipWriteFailed;
      zip->writeErrno = errno;
    }
  }
  // Copied because the writer is deleted before the file is removed; empty on success and for
  // targets other than a path.
  const std::string created = rc != kZipOk ? zip->createdPath : std::string();
  const int writeErrno = zip->writeErrno;
  delete zip;
  // A half-written archive file is not left behind.
  if (!created.empty()) platform::removeFile(created);
  // Deleting the writer and removing the file may change errno, so the reason of the failed write
  // is put back for the caller.
  if (rc == kZipWriteFailed && writeErrno != 0) errno = writeErrno;
  return rc;
}

// Finishes the archive and gives access to memory the writer mapped itself; other outputs yield
// kZipNotMapping. With a mapping argument the memory passes to the caller, to be released by
// ZipFreeMapping, and zip is deleted whatever the result. Without one, zip lives on, must still be
// closed, and *base is valid only until then.
int ZipGetMemory(ZipFile_S* zip, void** base, size_t* length, ZipMapping_S* mapping) {
  if (zip == nullptr) return kZipBadArgument;
  int rc = kZipOk;
  try {
    rc = Finish(*zip);
  } catch (const std::bad_alloc&) {
    rc = kZipNoMemory;
  }
  if (base != nullptr) *base = nullptr;
  if (length != nullptr) *length = 0;
  if (zip->ownsMapping) {
    if (base != nullptr) *base = zip->memory;
    if (length != nullptr) *length = static_cast<size_t>(zip->position);
    if (mapping != nullptr) {
      mapping->base = zip->memory;
      mapping->size = zip->memorySize;
      zip->ownsMapping = false;
    }
  } else if (rc == kZipOk) {
    rc = kZipNotMapping;
  }
  if (mapping != nullptr) delete zip;
  return rc;
}

// Options can be switched on but not off. Deflate may be set between entries and applies to those
// added later; gzip takes precedence when both are set, since ZipAdd tests it first.
int ZipOptions(ZipFile_S* zip, uint32_t options) {
  if (zip == nullptr || (options & ~(kZipOptionGzip | kZipOptionDeflate)) != 0) return kZipBadArgument;
  if (options == 0) return kZipOk;
  if (zip->finished) return kZipBadArgument;
  // A gzip member can only start the output.
  if ((options & kZipOptionGzip) != 0 && zip->position != 0) return kZipBadArgument;
  if ((options & kZipOptionGzip) != 0) zip->gzip = true;
  if ((options & kZipOptionDeflate) != 0) zip->deflateEntries = true;
  return kZipOk;
}
