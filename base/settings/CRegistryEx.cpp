/*
 * Saves and loads numbers, texts, shapes and collections as single values of the key held in key_.
 * Open, OpenKey, OpenSubKey and CreateVolatileKey set that key, and the value methods then act on
 * it. Reads go through ReadValue, and writes other than SetDword through WriteValue; both set
 * lastStatus_, lastType_ and lastSize_ together. Shapes and collections pass through ArchiveWriter
 * on the way in and ArchiveReader on the way out, so those two must change in step. A method that
 * returns false has left its reason in lastStatus_, to be read before the next call replaces it.
 */
#include "CRegistryEx.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>

using platform::RegKey;
using platform::RegStatus;
using platform::RegValue;

namespace {

// The registry's own limit on nesting; deeper trees are not searched.
constexpr int kMaxDepth = 512;
constexpr size_t kMaxListedNameLength = 199;
constexpr size_t kMaxReadSize = 256;
// In bytes, terminator included: 99 units and the terminator make 100 * 2 = 200.
constexpr size_t kMaxTextSize = 200;
// In bytes. A shape takes 4 for the count and 5 * 4 for the elements, 24 in all, which fits.
constexpr size_t kMaxShapeSize = 30;
// In bytes for the whole archive, count included, so 1023 32-bit numbers are the most that fit: 4
// + 1023 * 4 = 4096.
constexpr size_t kMaxCollectionSize = 4096;
// The status-field types the writes and shape reads set.
constexpr int kRectType = 1;
constexpr int kPointType = 2;
constexpr int kCollectionType = 3;

// Collections are kept as a 32-bit element count followed by the elements, little-endian; a
// string is its length in units followed by its UTF-16 units.
class ArchiveWriter {
 public:
  template <typename Number>
  void put(Number number) {
    // The unsigned type makes the shifts below well defined for negative numbers: -5 becomes
    // 0xFFFFFFFB and is written as FB FF FF FF.
    auto value = static_cast<std::make_unsigned_t<Number>>(number);
    for (size_t i = 0; i < sizeof(Number); ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  // No terminator is written, as the length marks the end: "ab" becomes 02 00 00 00 61 00 62 00.
  void put(const std::u16string& text) {
    put(static_cast<uint32_t>(text.size()));
    for (char16_t c : text) put(static_cast<uint16_t>(c));
  }

  std::vector<uint8_t> bytes;
};

// Walks forward through the data. position_ never passes the end, which is why the subtractions in
// both get methods cannot wrap.
class ArchiveReader {
 public:
  explicit ArchiveReader(std::span<const uint8_t> data) : data_(data) {}

  template <typename Number>
  bool get(Number& number) {
    // A number that is cut short leaves both number and position_ as they were.
    if (data_.size() - position_ < sizeof(Number)) return false;
    std::make_unsigned_t<Number> value = 0;
    for (size_t i = 0; i < sizeof(Number); ++i)
      value |= static_cast<decltype(value)>(data_[position_ + i]) << (8 * i);
    position_ += sizeof(Number);
    number = static_cast<Number>(value);
    return true;
  }
  bool get(std::u16string& text) {
    uint32_t length = 0;
    // Halving what is left, rather than doubling length, cannot overflow. The check comes before
    // the resize, so a damaged length asks for no memory: 9 units with 2 bytes left fails as 1 <
    // 9.
    if (!get(length) || (data_.size() - position_) / 2 < length) return false;
    text.resize(length);
    for (char16_t& c : text) {
      // The length check above covers these reads, so their result needs no test.
      uint16_t unit = 0;
      get(unit);
      c = static_cast<char16_t>(unit);
    }
    return true;
  }

 private:
  std::span<const uint8_t> data_;
  size_t position_ = 0;
};

// The count goes first because unarchive needs it to know when to stop. Each element picks its put
// overload by type, number or string.
template <typename Collection>
std::vector<uint8_t> archive(const Collection& collection) {
  ArchiveWriter writer;
  writer.put(static_cast<uint32_t>(collection.size()));
  for (const auto& element : collection) writer.put(element);
  // bytes is a member of a local, which return would copy without the move.
  return std::move(writer.bytes);
}

// False for data that does not hold a whole collection; out is left alone then.
template <typename Collection>
bool unarchive(std::span<const uint8_t> data, Collection& out) {
  ArchiveReader reader(data);
  uint32_t count = 0;
  if (!reader.get(count)) return false;
  // Filled apart from out, so that a failure halfway leaves the caller's collection whole.
  Collection collection;
  // Nothing is reserved from count: a damaged count of 0xFFFFFFFF just ends at the first element
  // the data cannot fill. Bytes after the last element are ignored.
  for (uint32_t i = 0; i < count; ++i) {
    typename Collection::value_type element{};
    if (!reader.get(element)) return false;
    collection.push_back(std::move(element));
  }
  out = std::move(collection);
  return true;
}

uint32_t accessFor(const RegKey& key) {
  // The machine-wide root is only ever read.
  return key.isReadOnly() ? platform::kKeyRead : platform::kKeyAllAccess;
}

}  // namespace

CRegistryEx::CRegistryEx(const RegKey& root) : key_(root) {}

CRegistryEx::~CRegistryEx() { Close(); }

// key_ is handed straight to openSubKey, so a failed open does not keep the earlier key; the tests
// expect kRegInvalidHandle from the next write. keepFields spares the status fields on success,
// while a failure is recorded either way.
bool CRegistryEx::OpenUnder(const RegKey& root, const char16_t* path, bool keepFields) {
  const RegStatus status = root.openSubKey(path ? path : u"", accessFor(root), key_);
  if (!keepFields || status != platform::kRegSuccess) {
    lastStatus_ = status;
    lastType_ = 0;
    lastSize_ = 0;
  }
  return status == platform::kRegSuccess;
}

bool CRegistryEx::Open(const RegKey& root, const char16_t* path) {
  keyPath_ = path ? path : u"";
  return OpenUnder(root, path, false);
}

bool CRegistryEx::OpenKey(const RegKey& root, const char16_t* path) { return OpenUnder(root, path, true); }

bool CRegistryEx::OpenSubKey(const char16_t* path) {
  // Opened apart from key_, which is replaced after success, so a failed call leaves the current
  // key usable.
  RegKey subKey;
  lastStatus_ = key_.openSubKey(path ? path : u"", accessFor(key_), subKey);
  if (lastStatus_ != platform::kRegSuccess) return false;
  key_ = std::move(subKey);
  return true;
}

bool CRegistryEx::CreateVolatileKey(const RegKey& root, const char16_t* path) {
  // The true asks for the volatile kind. The new key becomes the current one, while lastType_ and
  // lastSize_ keep their earlier values.
  lastStatus_ = root.createSubKey(path ? path : u"", accessFor(root), true, key_);
  return lastStatus_ == platform::kRegSuccess;
}

void CRegistryEx::Close() { key_.close(); }

// The fields are set on failure too, so after kRegMoreData GetLastSize tells how many bytes the
// value really has.
bool CRegistryEx::ReadValue(const char16_t* name, size_t maxSize, RegValue& value) {
  lastStatus_ = key_.queryValue(name ? name : u"", value, maxSize);
  lastType_ = static_cast<int>(value.type);
  lastSize_ = static_cast<int>(value.size);
  return lastStatus_ == platform::kRegSuccess;
}

// lastType and lastSize come from the caller because they may differ from what is stored: a
// rectangle is stored as kRegBinary but reported as kRectType. They are set even when the write
// fails.
bool CRegistryEx::WriteValue(const char16_t* name, platform::RegType type, const std::vector<uint8_t>& data,
                             int lastType, int lastSize) {
  lastStatus_ = key_.setValue(name ? name : u"", type, data);
  lastType_ = lastType;
  lastSize_ = lastSize;
  return lastStatus_ == platform::kRegSuccess;
}

bool CRegistryEx::HasValue(const char16_t* name) {
  RegValue value;
  // Without a limit, so that a large value is not taken for a missing one. Like other reads, this
  // replaces the status fields.
  return ReadValue(name, RegKey::kNoLimit, value);
}

bool CRegistryEx::WriteDword(const char16_t* name, uint32_t number) {
  return WriteValue(name, platform::kRegDword, platform::regDwordData(number), platform::kRegDword, 4);
}

RegStatus CRegistryEx::SetDword(const char16_t* name, uint32_t number) {
  // Calls the key directly, since WriteValue would overwrite the status fields.
  return key_.setValue(name ? name : u"", platform::kRegDword, platform::regDwordData(number));
}

// The size reported here is in UTF-16 units with the terminator, whereas a read reports bytes:
// "COM3" gives 5 after writing and 10 after reading.
bool CRegistryEx::WriteText(const char16_t* name, const char16_t* text) {
  const std::u16string_view value = text ? text : u"";
  return WriteValue(name, platform::kRegSz, platform::regTextData(value), platform::kRegSz,
                    static_cast<int>(value.size() + 1));
}

bool CRegistryEx::WriteRect(const char16_t* name, const Rect& rect) {
  // The stored order is top, bottom, left, right and a zero, not the order of the fields in Rect,
  // and ReadRect relies on it. Left 1, top 2, right 3, bottom 4 is stored as 2, 4, 1, 3, 0.
  const std::vector<uint8_t> data =
      archive(std::vector<int32_t>{rect.top, rect.bottom, rect.left, rect.right, 0});
  return WriteValue(name, platform::kRegBinary, data, kRectType, static_cast<int>(data.size()));
}

bool CRegistryEx::WritePoint(const char16_t* name, const Point& point) {
  // The zeros pad a point to the same five elements as a rectangle.
  const std::vector<uint8_t> data = archive(std::vector<int32_t>{point.x, point.y, 0, 0, 0});
  return WriteValue(name, platform::kRegBinary, data, kPointType, static_cast<int>(data.size()));
}

template <typename Collection>
bool CRegistryEx::WriteArchive(const char16_t* name, const Collection& collection) {
  const std::vector<uint8_t> data = archive(collection);
  return WriteValue(name, platform::kRegBinary, data, kCollectionType, static_cast<int>(data.size()));
}

bool CRegistryEx::WriteCollection(const char16_t* name, const std::list<std::u16string>& strings) {
  return WriteArchive(name, strings);
}

bool CRegistryEx::WriteCollection(const char16_t* name, const std::vector<uint8_t>& bytes) {
  return WriteArchive(name, bytes);
}

bool CRegistryEx::WriteCollection(const char16_t* name, const std::vector<uint32_t>& numbers) {
  return WriteArchive(name, numbers);
}

bool CRegistryEx::WriteCollection(const char16_t* name, const std::vector<uint16_t>& numbers) {
  return WriteArchive(name, numbers);
}

bool CRegistryEx::WriteCollection(const char16_t* name, const std::vector<std::u16string>& strings) {
  return WriteArchive(name, strings);
}

bool CRegistryEx::ReadDword(const char16_t* name, uint32_t& number) {
  RegValue value;
  // The limit is on size, not type: a value of another type that fits in four bytes is taken too,
  // and GetLastType tells which it was.
  if (!ReadValue(name, 4, value)) return false;
  number = platform::regDwordOf(value.data);
  return true;
}

bool CRegistryEx::Read(const char16_t* name, void* buffer, int size) {
  RegValue value;
  // Without a usable buffer the limit is 0, so a value that holds data fails and an empty one
  // succeeds with nothing copied.
  const size_t limit = buffer && size > 0 ? std::min(static_cast<size_t>(size), kMaxReadSize) : 0;
  if (!ReadValue(name, limit, value)) return false;
  // The limit guarantees the data fits. Bytes of the buffer beyond it are left as they were, and
  // the test for empty keeps a null buffer away from memcpy.
  if (!value.data.empty()) std::memcpy(buffer, value.data.data(), value.data.size());
  return true;
}

bool CRegistryEx::ReadText(const char16_t* name, std::u16string& text) {
  RegValue value;
  if (!ReadValue(name, kMaxTextSize, value)) return false;
  text = platform::regTextOf(value.data);
  return true;
}

template <typename Collection>
bool CRegistryEx::ReadArchive(const char16_t* name, size_t maxSize, Collection& collection) {
  RegValue value;
  if (!ReadValue(name, maxSize, value)) return false;
  // A value of another type counts as read but leaves the collection untouched.
  if (value.type != platform::kRegBinary) return true;
  if (unarchive(value.data, collection)) return true;
  // The read itself succeeded, so the status must be replaced for the caller to see why the call
  // failed.
  lastStatus_ = platform::kRegInvalidData;
  return false;
}

// Rectangles and points are kept as five-element arrays, so both are read with the same limit.
// numbers stays empty when the value is not binary.
bool CRegistryEx::ReadShape(const char16_t* name, size_t needed, std::vector<int32_t>& numbers) {
  if (!ReadArchive(name, kMaxShapeSize, numbers)) return false;
  // A binary value with too few elements, even none, is refused here. That is what lets the
  // callers take empty numbers to mean "not binary".
  if (lastType_ != platform::kRegBinary || numbers.size() >= needed) return true;
  numbers.clear();
  lastStatus_ = platform::kRegInvalidData;
  return false;
}

bool CRegistryEx::ReadRect(const char16_t* name, Rect& rect) {
  std::vector<int32_t> numbers;
  if (!ReadShape(name, 4, numbers)) return false;
  // The shape stays as it was, and the type and size remain those of the stored value.
  if (numbers.empty()) return true;
  rect.top = numbers[0];
  rect.bottom = numbers[1];
  rect.left = numbers[2];
  rect.right = numbers[3];
  lastType_ = kRectType;
  // Four 32-bit fields, not the 24 bytes of the stored archive.
  lastSize_ = 16;
  return true;
}

bool CRegistryEx::ReadPoint(const char16_t* name, Point& point) {
  std::vector<int32_t> numbers;
  // Two elements are enough; the padding is not looked at.
  if (!ReadShape(name, 2, numbers)) return false;
  if (numbers.empty()) return true;
  point.x = numbers[0];
  point.y = numbers[1];
  lastType_ = kPointType;
  lastSize_ = 8;
  return true;
}

template <typename Array>
bool CRegistryEx::ReadSizedArray(const char16_t* name, Array& array) {
  // Taken before the read, which replaces the array and its size.
  const size_t count = array.size();
  if (!ReadArchive(name, kMaxCollectionSize, array)) return false;
  // Cuts or fills up with zero or empty elements: three stored numbers read into an array of two
  // give the first two. An array passed in empty comes back empty.
  array.resize(count);
  return true;
}

bool CRegistryEx::ReadCollection(const char16_t* name, std::list<std::u16string>& strings) {
  return ReadArchive(name, kMaxCollectionSize, strings);
}

bool CRegistryEx::ReadCollection(const char16_t* name, std::vector<uint8_t>& bytes) {
  return ReadSizedArray(name, bytes);
}

bool CRegistryEx::ReadCollection(const char16_t* name, std::vector<uint32_t>& numbers) {
  return ReadSizedArray(name, numbers);
}

bool CRegistryEx::ReadCollection(const char16_t* name, std::vector<uint16_t>& numbers) {
  return ReadSizedArray(name, numbers);
}

bool CRegistryEx::ReadCollection(const char16_t* name, std::vector<std::u16string>& strings) {
  return ReadSizedArray(name, strings);
}

bool CRegistryEx::DeleteValue(const char16_t* name) {
  lastStatus_ = key_.deleteValue(name ? name : u"");
  lastType_ = 0;
  lastSize_ = 0;
  return lastStatus_ == platform::kRegSuccess;
}

// Works under root and leaves key_ alone. If key_ is the key deleted, later writes to it fail with
// kRegKeyDeleted.
bool CRegistryEx::DeleteKey(const RegKey& root, const char16_t* path) {
  lastStatus_ = root.deleteSubKey(path ? path : u"");
  lastType_ = 0;
  lastSize_ = 0;
  return lastStatus_ == platform::kRegSuccess;
}

bool CRegistryEx::List(const char16_t* path, bool values, std::vector<std::u16string>& names) {
  // A key of its own, so that listing does not move the current one.
  RegKey key;
  lastStatus_ = key_.openSubKey(path ? path : u"", platform::kKeyRead, key);
  lastType_ = 0;
  lastSize_ = 0;
  platform::RegKeyInfo info;
  if (lastStatus_ == platform::kRegSuccess) lastStatus_ = key.queryInfo(info);
  if (lastStatus_ != platform::kRegSuccess) return false;
  // Cleared after the key has opened and given its counts, so a failure before this point keeps
  // the caller's names. A failure in the loop leaves the names gathered so far.
  names.clear();
  const uint32_t count = values ? info.values : info.subKeys;
  for (uint32_t i = 0; i < count && lastStatus_ == platform::kRegSuccess; ++i) {
    std::u16string name;
    RegValue value;
    lastStatus_ = values ? key.enumValue(i, name, value, kMaxListedNameLength)
                         : key.enumSubKey(i, name, kMaxListedNameLength);
    if (lastStatus_ == platform::kRegSuccess) names.push_back(std::move(name));
  }
  return lastStatus_ == platform::kRegSuccess;
}

bool CRegistryEx::ListSubKeys(const char16_t* path, std::vector<std::u16string>& names) {
  return List(path, false, names);
}

bool CRegistryEx::ListValueNames(const char16_t* path, std::vector<std::u16string>& names) {
  return List(path, true, names);
}

std::u16string CRegistryEx::FindKeyByValue(const char16_t* path, const char16_t* valueName,
                                           const char16_t* wanted) {
  return FindKeyByValue(std::u16string(path ? path : u""), valueName, wanted, 0);
}

// Tests the key itself and then goes down into its subkeys in listing order. The current key must
// be the machine-wide root, because probe opens the path under that root while ListSubKeys
// resolves it under key_.
std::u16string CRegistryEx::FindKeyByValue(const std::u16string& path, const char16_t* valueName,
                                           const char16_t* wanted, int depth) {
  // A second object, because Open would replace key_, which the listings below still need.
  CRegistryEx probe(RegKey::machine());
  std::u16string text;
  // A key without the value never matches, not even an empty wanted text.
  const bool found = probe.Open(RegKey::machine(), path.c_str()) && probe.ReadText(valueName, text);
  probe.Close();
  if (found && platform::regNamesEqual(text, wanted ? wanted : u"")) return path;

  std::vector<std::u16string> subKeys;
  if (depth >= kMaxDepth || !ListSubKeys(path.c_str(), subKeys)) return {};
  for (const std::u16string& subKey : subKeys) {
    const std::u16string subPath = path + u"\\" + subKey;
    std::vector<std::u16string> below;
    // A subkey that cannot be listed is passed over with everything beneath it, and the search
    // goes on with its siblings.
    if (!ListSubKeys(subPath.c_str(), below)) continue;
    std::u16string result = FindKeyByValue(subPath, valueName, wanted, depth + 1);
    // An empty result means no match in that branch, so the next subkey is tried.
    if (!result.empty()) return result;
  }
  return {};
}
