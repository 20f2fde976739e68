/*
 * Holds one registry value in memory and gives it out as text, number, bytes or string list.
 * Assignments pass through Store, which writes to the owner's key or, when the owner keeps changes
 * in the cache, skips the write; the setters then update the cached value whether or not the write
 * worked. Getters such as GetText first call Reread, which may make the owner refresh its whole
 * key and so may change this entry's type. The type_ field tells which cached form is current; the
 * other forms may hold leftovers.
 */
#include "CRegistry.h"

#include "utText.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>

using platform::RegStatus;
using platform::RegType;

namespace {

// The ASCII start of a text, for the C number conversions; any other unit ends the number.
std::string numberChars(std::u16string_view text) {
  std::string chars;
  for (char16_t c : text) {
    // Beyond 0x7F the cast below would no longer keep the character.
    if (c == 0 || c > 0x7F) break;
    chars.push_back(static_cast<char>(c));
  }
  return chars;
}

// Stops at the terminating NUL too, so p must point into a terminated string.
const char* skipBlanks(const char* p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  return p;
}

// As the C library's unsigned conversion with base 0 on 32-bit numbers: a minus sign negates
// modulo 2^32, and a magnitude past the range gives the largest number.
uint32_t toUnsigned(std::u16string_view text) {
  const std::string chars = numberChars(text);
  const char* p = skipBlanks(chars.c_str());
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // strtoull would itself skip blanks and accept a sign, so "--5" and "- 5" have to be turned away
  // here, after the one sign allowed.
  if (*p < '0' || *p > '9') return 0;
  // strtoull sets errno on overflow but does not clear it on success, so an earlier ERANGE would
  // pass for a new one.
  errno = 0;
  char* end = nullptr;
  const unsigned long long magnitude = std::strtoull(p, &end, 0);
  if (errno == ERANGE || magnitude > std::numeric_limits<uint32_t>::max()) {
    return std::numeric_limits<uint32_t>::max();
  }
  const auto number = static_cast<uint32_t>(magnitude);
  // "-1" gives 4294967295, "0x10" gives 16 and "010" gives 8.
  return negative ? 0u - number : number;
}

std::u16string ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// The strings of a NUL-separated block: one final NUL is dropped, and the part after the last
// NUL is not a string.
std::vector<std::u16string> splitBlock(const char16_t* block, int length) {
  std::vector<std::u16string> strings;
  if (!block || length <= 2) return strings;
  // For the six units a, NUL, b, c, NUL, NUL the last NUL is dropped; the loop then finds "a"
  // ending at 1 and "bc" ending at 4.
  const std::u16string_view text(block, static_cast<size_t>(length) - (block[length - 1] == 0 ? 1 : 0));
  for (size_t start = 0, end; (end = text.find(u'\0', start)) != std::u16string_view::npos; start = end + 1) {
    strings.emplace_back(text.substr(start, end - start));
  }
  return strings;
}

// Each string with its NUL, then the closing NUL; nothing without strings.
std::u16string joinBlock(const std::vector<std::u16string>& strings) {
  std::u16string block;
  for (const std::u16string& s : strings) {
    block += s;
    block.push_back(u'\0');
  }
  if (!strings.empty()) block.push_back(u'\0');
  return block;
}

}  // namespace

CRegEntry::CRegEntry(CRegistry* owner) : owner_(owner) {}

void CRegEntry::Reread() {
  const int flags = owner_->flags_;
  // The refresh comes back into this entry through its setters. Its result is not looked at: when
  // it fails, the cached value is served.
  if ((flags & CRegistry::kReadAlways) && !(flags & CRegistry::kCacheOnly) && name_) owner_->Refresh();
}

bool CRegEntry::Store(RegType type, const std::vector<uint8_t>& data) {
  CRegistry& owner = *owner_;
  // This test comes before the others because CRegistry loads values through these same setters
  // with kCacheOnly set; a load must neither write back nor need an open key.
  if (owner.flags_ & CRegistry::kCacheOnly) {
    lastStatus_ = platform::kRegSuccess;
    return true;
  }
  if (!name_) {
    lastStatus_ = platform::kRegInvalidParameter;
    return false;
  }
  // A per-access key is opened here with the right to write and closed again after the write.
  if ((owner.flags_ & CRegistry::kPerAccess) && !owner.EnsureOpen(platform::kKeySetValue)) {
    lastStatus_ = owner.openStatus_;
    return false;
  }
  if (!owner.key_.isOpen()) {
    lastStatus_ = platform::kRegInvalidHandle;
    return false;
  }
  lastStatus_ = owner.key_.setValue(*name_, type, data);
  owner.CloseIfPerAccess();
  return lastStatus_ == platform::kRegSuccess;
}

bool CRegEntry::SetText(std::u16string_view text) {
  const bool stored = Store(platform::kRegSz, platform::regTextData(text));
  type_ = platform::kRegSz;
  text_ = text;
  present_ = true;
  return stored;
}

bool CRegEntry::SetStrings(std::vector<std::u16string> strings) {
  // The block has to be built before the list is moved into the cache.
  const bool stored = Store(platform::kRegMultiSz, platform::regUnitsData(joinBlock(strings)));
  strings_ = std::move(strings);
  type_ = platform::kRegMultiSz;
  present_ = true;
  return stored;
}

CRegEntry& CRegEntry::operator=(const char16_t* text) {
  SetText(text ? text : u"");
  return *this;
}

CRegEntry& CRegEntry::operator=(uint32_t number) {
  Store(platform::kRegDword, platform::regDwordData(number));
  type_ = platform::kRegDword;
  number_ = number;
  present_ = true;
  return *this;
}

CRegEntry& CRegEntry::operator=(const CRegEntry& other) {
  if (&other == this) return *this;
  if (!name_) name_ = other.name_;
  // Copying goes through the setters, so it also writes to the store, under this entry's name and
  // not the other's.
  switch (other.type_) {
    case platform::kRegSz:
      SetText(other.text_);
      break;
    case platform::kRegBinary:
      SetBinary(other.bytes_.data(), static_cast<int>(other.bytes_.size()));
      break;
    case platform::kRegMultiSz:
      SetStrings(other.strings_);
      break;
    default:
      *this = other.number_;
  }
  return *this;
}

std::u16string CRegEntry::TextForm() const {
  return type_ == platform::kRegBinary ? platform::regTextOf(bytes_) : text_;
}

// The whole text, however long: a cut copy assigned back would lose the end of a token or path.
const char16_t* CRegEntry::GetText() {
  Reread();
  // The converted text is kept in text_ so that the returned pointer outlives the call. The type
  // stays as it was, so the next call converts afresh.
  switch (type_) {
    case platform::kRegDword:
      text_ = ascii(std::to_string(number_));
      break;
    case platform::kRegMultiSz:
      text_ = joinBlock(strings_);
      break;
    case platform::kRegBinary:
      text_ = TextForm();
      break;
    default:
      break;
  }
  return text_.c_str();
}

uint32_t CRegEntry::GetDWord() {
  Reread();
  return IsText() || type_ == platform::kRegBinary ? toUnsigned(TextForm()) : number_;
}

bool CRegEntry::SetBinary(const uint8_t* bytes, int count) {
  if (!bytes || count < 1) return false;
  // The copy is made before anything changes, so bytes may point into this entry's own cache.
  std::vector<uint8_t> data(bytes, bytes + count);
  const bool stored = Store(platform::kRegBinary, data);
  type_ = platform::kRegBinary;
  bytes_ = std::move(data);
  present_ = true;
  return stored;
}

void CRegEntry::GetBinary(uint8_t* buffer, int size) {
  Reread();
  if (!buffer || size < 1) return;
  std::copy_n(bytes_.begin(), std::min(bytes_.size(), static_cast<size_t>(size)), buffer);
}

int CRegEntry::GetByteCount() {
  Reread();
  return static_cast<int>(bytes_.size());
}

bool CRegEntry::SetMultiString(const char16_t* block, int length) {
  if (!block || length < 0) length = 0;
  // The store gets the block exactly as given; only the cache is split into strings.
  const bool stored =
      Store(platform::kRegMultiSz, platform::regUnitsData(std::u16string_view(block ? block : u"", length)));
  type_ = platform::kRegMultiSz;
  strings_ = splitBlock(block, length);
  present_ = true;
  return stored;
}

char16_t* CRegEntry::GetMultiString(char16_t* buffer, int capacity) {
  if (!buffer || capacity < 1) return buffer;
  buffer[0] = u'\0';
  if (!IsStrings()) return buffer;
  Reread();
  // Asked again because the reread may have loaded a value of another type.
  if (!IsStrings()) return buffer;
  size_t used = 0;
  for (const std::u16string& s : strings_) {
    // The 2 is for the string's own NUL and the closing one. With "a" and "bc" a capacity of 6
    // takes both (2 + 2 + 2 = 6); with 5 only "a" is copied, and the closing NUL still has room.
    if (used + s.size() + 2 > static_cast<size_t>(capacity)) break;
    std::copy(s.begin(), s.end(), buffer + used);
    used += s.size();
    buffer[used++] = u'\0';
  }
  buffer[used] = u'\0';
  return buffer;
}

int CRegEntry::GetMultiLength() {
  Reread();
  return static_cast<int>(joinBlock(strings_).size());
}

int CRegEntry::StringCount() {
  Reread();
  return static_cast<int>(strings_.size());
}

const char16_t* CRegEntry::GetStringAt(int index) {
  Reread();
  if (index < 0 || static_cast<size_t>(index) >= strings_.size()) return u"";
  return strings_[index].c_str();
}

bool CRegEntry::SetStringAt(int index, const char16_t* text) {
  Reread();
  // An index equal to the size is let through, since it means append.
  if (index < 0 || static_cast<size_t>(index) > strings_.size()) return false;
  std::vector<std::u16string> strings = strings_;
  if (static_cast<size_t>(index) == strings.size()) {
    strings.emplace_back(text ? text : u"");
  } else {
    strings[index] = text ? text : u"";
  }
  return SetStrings(std::move(strings));
}

bool CRegEntry::RemoveStringAt(int index) {
  Reread();
  if (index < 0 || static_cast<size_t>(index) >= strings_.size()) return false;
  std::vector<std::u16string> strings = strings_;
  // Removing the only string stores an empty block; the value itself remains until RemoveValue.
  strings.erase(strings.begin() + index);
  return SetStrings(std::move(strings));
}

bool CRegEntry::RemoveValue() {
  CRegistry& owner = *owner_;
  if (!name_) {
    present_ = false;
    return false;
  }
  if (owner.flags_ & CRegistry::kPerAccess) {
    if (!owner.EnsureOpen(platform::kKeySetValue)) {
      lastStatus_ = owner.openStatus_;
      return false;
    }
  }
  if (!owner.key_.isOpen()) {
    lastStatus_ = platform::kRegInvalidHandle;
    return false;
  }
  lastStatus_ = owner.key_.deleteValue(*name_);
  owner.CloseIfPerAccess();
  // Only a value known to be gone stops being present.
  if (lastStatus_ == platform::kRegSuccess || lastStatus_ == platform::kRegFileNotFound) present_ = false;
  // A value that was already missing gives false here, although it no longer counts as present.
  return lastStatus_ == platform::kRegSuccess;
}

CRegEntry& CRegEntry::SetBool(bool value) { return *this = value ? u"1" : u"0"; }

CRegEntry& CRegEntry::SetDouble(double value) {
  // Room for the longest finite result: 309 digits before the point, the sign, the point and six
  // decimals make 317.
  char chars[400];
  const auto [end, error] = std::to_chars(chars, chars + sizeof chars, value, std::chars_format::fixed, 6);
  const std::u16string text =
      error == std::errc() ? ascii(std::string_view(chars, end - chars)) : u"0.000000";
  return *this = text.c_str();
}

CRegEntry& CRegEntry::SetInt(int32_t value) { return *this = ascii(std::to_string(value)).c_str(); }

int32_t CRegEntry::ToInt() {
  if (IsText() || type_ == platform::kRegBinary) return utWtoi(TextForm().c_str());
  return type_ == platform::kRegDword ? static_cast<int32_t>(number_) : 0;
}

bool CRegEntry::ToBool() { return ToInt() != 0; }

double CRegEntry::ToDouble() {
  if (IsText() || type_ == platform::kRegBinary) return utWtof(TextForm().c_str());
  return type_ == platform::kRegDword ? static_cast<double>(number_) : 0.0;
}
