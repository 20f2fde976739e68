#include "cmdMgr.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "owSys.h"
#include "utBlockPool.h"
#include "utHashTable.h"
#include "utJsonReader.h"
#include "utStrPool.h"
#include "utText.h"
#include "utUtf8Text.h"

namespace {

// A log line of this many units or more is not read.
constexpr size_t kMaxLineUnits = 8192;
constexpr char16_t kRedacted[] = u"***";

struct Entry {
  const char16_t* name;
  cmdEntryFn function;
  Entry* next;
};

uint32_t PointerHash(const void* name) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name)); }
uint32_t EntryHash(const void* entry) { return PointerHash(static_cast<const Entry*>(entry)->name); }
bool EntryMatches(const void* entry, const void* name) {
  return static_cast<const Entry*>(entry)->name == name;
}
void* EntryNext(const void* entry) { return static_cast<const Entry*>(entry)->next; }
void SetEntryNext(void* entry, void* next) { static_cast<Entry*>(entry)->next = static_cast<Entry*>(next); }

// Opens a UTF-16LE text file for writing, created or emptied, with its byte-order mark.
std::FILE* CreateUtf16File(const char16_t* path) {
  if (path == nullptr || *path == 0) return nullptr;
  std::FILE* file = std::fopen(utToUtf8(path).c_str(), "w+b");
  if (file != nullptr) {
    std::fwrite("\xFF\xFE", 1, 2, file);
    std::fflush(file);
  }
  return file;
}

// Writes the text and CR LF, little-endian, and flushes, so the file survives a crash of the program.
// A null file writes nothing.
void WriteLine(std::FILE* file, std::u16string_view text) {
  if (file == nullptr) return;
  std::vector<unsigned char> bytes;
  bytes.reserve(text.size() * 2 + 4);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  bytes.insert(bytes.end(), {'\r', 0, '\n', 0});
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fflush(file);
}

// Names of members that hold credentials, matched anywhere in the name, ignoring case.
bool IsSecretName(const char16_t* name) {
  utWString_C lower(name);
  lower.MakeLower();
  for (const char16_t* word : {u"password", u"token", u"secret", u"key", u"auth"}) {
    if (utWcsStr(lower.GetStr(), word) != nullptr) return true;
  }
  return false;
}

// Replaces the value of every member with a secret name, at any depth.
void Redact(utJsonValue_C& value) {
  if (utJsonValue_C::Object* members = value.GetObject()) {
    for (auto& [key, member] : *members) {
      if (IsSecretName(key.c_str())) {
        member = utJsonValue_C(kRedacted);
      } else {
        Redact(member);
      }
    }
  } else if (utJsonValue_C::Array* elements = value.GetArray()) {
    for (utJsonValue_C& element : *elements) Redact(element);
  }
}

// Reads the lines of a UTF-16LE command log. CR is dropped, CR LF ends a line, a LF without CR
// before it is dropped and does not end the line.
class JournalReader {
 public:
  explicit JournalReader(std::FILE* file) : m_file(file) {}

  // False at the end of the file when nothing was read. Stores at most kMaxLineUnits units;
  // `tooLong` tells whether the line reached that many.
  bool ReadLine(std::u16string& line, bool& tooLong) {
    line.clear();
    size_t units = 0;
    bool afterCr = false;
    bool any = false;
    char16_t unit = 0;
    while (Next(unit)) {
      any = true;
      if (unit == u'\n' && afterCr) break;
      afterCr = unit == u'\r';
      if (unit == u'\r' || unit == u'\n') continue;
      if (units++ < kMaxLineUnits) line += unit;
    }
    tooLong = units >= kMaxLineUnits;
    return any;
  }

 private:
  bool Next(char16_t& unit) {
    unsigned char bytes[2];
    if (std::fread(bytes, 1, 2, m_file) != 2) return false;
    unit = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
    if (m_first) {
      m_first = false;
      if (unit == 0xFEFF) return Next(unit);
    }
    return true;
  }

  std::FILE* m_file;
  bool m_first = true;
};

// Why a parsed parameter is refused, or null. A parameter parses when the reader found a value and
// recorded no error beyond the empty slot that it notes in every empty array.
const char16_t* ParseProblem(const utJsonValue_C& value, const utJsonReader_C& reader) {
  for (const utJsonReader_C::Error_S& error : reader.GetErrors()) {
    if (error.code != utJsonReader_C::ErrorNoValue) return utJsonReader_C::ErrorText(error.code);
  }
  if (value.GetType() == utJsonValue_C::TypeNone)
    return utJsonReader_C::ErrorText(utJsonReader_C::ErrorNoValue);
  return nullptr;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  const size_t begin = text.find_first_not_of(u" \t");
  if (begin == std::u16string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(u" \t") - begin + 1);
}

}  // namespace

cmdMgr_C& cmdMgr_C::Instance() {
  static cmdMgr_C manager;
  return manager;
}

cmdMgr_C::cmdMgr_C()
    : m_names(std::make_unique<utStrPool_C>(4096)),
      m_index(std::make_unique<utHashTable_C>(EntryHash, PointerHash, EntryMatches, EntryNext, SetEntryNext,
                                              512)),
      m_entries(std::make_unique<utBlockPool_C>(sizeof(Entry), 64)) {}

cmdMgr_C::~cmdMgr_C() = default;

void cmdMgr_C::Start(const char16_t* logPath, const char16_t* dumpPath) {
  m_log.reset(CreateUtf16File(logPath));
  m_dump.reset(CreateUtf16File(dumpPath));
  m_sys.reset();
  m_sys = std::make_unique<owSys_C>();
}

bool cmdMgr_C::Register(const char16_t* name, cmdEntryFn function) {
  if (name == nullptr) return false;
  const char16_t* interned = m_names->Intern(name);
  if (auto* known = static_cast<Entry*>(m_index->Find(interned))) {
    if (known->function != nullptr) return false;
    known->function = function;
    return true;
  }
  auto* entry = static_cast<Entry*>(m_entries->Alloc());
  if (entry == nullptr) return false;
  entry->name = interned;
  entry->function = function;
  m_index->Insert(entry);
  return true;
}

cmdEntryFn cmdMgr_C::Replace(const char16_t* name, cmdEntryFn function) {
  if (name == nullptr) return nullptr;
  if (auto* known = static_cast<Entry*>(m_index->Find(m_names->Intern(name)))) {
    const cmdEntryFn replaced = known->function;
    known->function = function;
    return replaced;
  }
  Register(name, function);
  return nullptr;
}

void cmdMgr_C::RegisterTable(int32_t count, const cmdEntry_S* rows) {
  for (int32_t i = 0; i < count && rows != nullptr; ++i) Register(rows[i].name, rows[i].function);
}

bool cmdMgr_C::IsRegistered(const char16_t* name) const {
  if (name == nullptr) return false;
  const auto* entry = static_cast<const Entry*>(m_index->Find(m_names->Intern(name)));
  return entry != nullptr && entry->function != nullptr;
}

bool cmdMgr_C::Run(const char16_t* name, utJsonValue_C* param) {
  if (name == nullptr) return false;
  const auto* entry = static_cast<const Entry*>(m_index->Find(m_names->Intern(name)));
  if (entry == nullptr || entry->function == nullptr) return false;
  entry->function(param);
  return true;
}

void cmdMgr_C::LogCall(const char16_t* name, const utJsonValue_C* param) {
  if (!m_log) return;
  utJsonValue_C shown;
  if (param != nullptr) {
    if (param->GetObject() != nullptr || param->GetArray() != nullptr) {
      shown.CopyFrom(*param);
      Redact(shown);
    } else if (name != nullptr && IsSecretName(name) && param->GetType() != utJsonValue_C::TypeNone) {
      // The bare parameter of a command named after a secret is the secret.
      shown = utJsonValue_C(kRedacted);
    } else {
      shown.CopyFrom(*param);
    }
  }
  const utWString_C text = shown.ToText(u"", true);
  std::u16string line = name != nullptr ? name : u"";
  line += u'(';
  line.append(text.GetStr(), static_cast<size_t>(text.GetLength()));
  line += u");";
  WriteLine(m_log.get(), line);
}

void cmdMgr_C::SetResult(int32_t status, const utJsonValue_C& result) {
  m_result.status = status;
  m_result.result.Clear();
  m_result.result.CopyFrom(result);
}

void cmdMgr_C::WriteDump(const char16_t* text) {
  WriteLine(m_dump ? m_dump.get() : m_log.get(), text != nullptr ? text : u"");
}

void cmdMgr_C::Report(std::u16string_view text) { WriteLine(m_dump.get(), text); }

void cmdMgr_C::ReplayFile(const char16_t* path) {
  FilePtr file(path != nullptr && *path != 0 ? std::fopen(utToUtf8(path).c_str(), "rb") : nullptr);
  if (!file) return;
  JournalReader reader(file.get());
  std::u16string line;
  bool tooLong = false;
  for (int32_t number = 1; reader.ReadLine(line, tooLong) && !tooLong; ++number) {
    const size_t open = line.find(u'(');
    if (open == std::u16string::npos || open + 1 == line.size()) return;
    // A name with a NUL in it would run the command its first part names.
    if (line.find(u'\0') < open) return;
    const std::u16string problem = ReplayLine(std::u16string(line.substr(0, open)), line.substr(open + 1));
    if (!problem.empty()) {
      Report(u"replay: line " + utFromUtf8(std::to_string(number)) + u" not run, the replay stops there: " +
             problem);
      return;
    }
  }
}

std::u16string cmdMgr_C::ReplayLine(const std::u16string& name, std::u16string_view paramText) {
  // A line cut short would run with a shorter number or list than was logged (another track
  // split or removed), so a parameter must be one whole JSON value followed by ");".
  const std::u16string_view params = TrimBlanks(paramText);
  if (params.size() < 2 || params.substr(params.size() - 2) != u");") {
    return u"the parameter does not end with );";
  }
  const std::u16string_view inner = TrimBlanks(params.substr(0, params.size() - 2));
  std::unique_ptr<utJsonValue_C> value = std::make_unique<utJsonValue_C>();
  if (!inner.empty()) {
    utJsonReader_C json;
    value = json.ParseWide(inner.data(), inner.size());
    if (const char16_t* problem = ParseProblem(*value, json)) {
      return u"the parameter is not valid JSON: " + std::u16string(problem);
    }
  }
  Run(name.c_str(), value.get());
  return {};
}
