#include "CStdioFileEx.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <string>
#include <vector>

#include "CodePage.h"
#include "utText.h"
#include "utUtf8Text.h"

namespace {

constexpr int kLineBytes = 4096;

int Resolve(int codePage) { return codePage == -1 ? CStdioFileEx::kAnsiCodePage : codePage; }

size_t WideLength(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

// The text in the code page; false when the code page is unknown.
bool Narrow(const char16_t* text, int codePage, std::string& out) {
  const size_t length = WideLength(text);
  if (Resolve(codePage) == CStdioFileEx::kUtf8CodePage) {
    out = utToUtf8(std::u16string_view(text, length));
    return true;
  }
  return platform::utf16ToCodePage(Resolve(codePage), text, length, '#', out);
}

std::FILE* OpenStream(const char16_t* path, unsigned flags) {
  const char* mode = "rb";
  if (flags & CStdioFileEx::kModeCreate) {
    mode = (flags & CStdioFileEx::kModeReadWrite) ? "w+b" : "wb";
  } else if (flags & (CStdioFileEx::kModeWrite | CStdioFileEx::kModeReadWrite)) {
    mode = "r+b";
  }
  return std::fopen(utToUtf8(path).c_str(), mode);
}

}  // namespace

CStdioFileEx::CStdioFileEx(const char16_t* path, unsigned flags) { Open(path, flags); }

CStdioFileEx::~CStdioFileEx() { Close(); }

bool CStdioFileEx::Open(const char16_t* path, unsigned flags) {
  if (path == nullptr || IsOpen()) return false;
  m_stream = OpenStream(path, NoteOpenFlags(path, flags));
  return m_stream != nullptr;
}

bool CStdioFileEx::Close() {
  const bool closed = m_stream == nullptr || std::fclose(m_stream) == 0;
  m_stream = nullptr;
  return closed;
}

unsigned CStdioFileEx::NoteOpenFlags(const char16_t* path, unsigned flags) {
  m_utf16 = false;
  if ((flags & kTypeText) && !(flags & (kModeCreate | kModeWrite)) && HasUtf16Mark(path)) {
    m_utf16 = true;
    flags = (flags & ~kTypeText) | kTypeBinary;
  }
  m_flags = flags;
  return flags;
}

bool CStdioFileEx::HasUtf16Mark(const char16_t* path) {
  if (path == nullptr) return false;
  std::FILE* f = std::fopen(utToUtf8(path).c_str(), "rb");
  if (f == nullptr) return false;
  unsigned char mark[2] = {0, 0};
  const size_t n = std::fread(mark, 1, 2, f);
  std::fclose(f);
  return n == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
}

bool CStdioFileEx::ReadString(utWString_C& line) {
  if (!IsOpen()) return false;
  std::u16string text;
  if (m_utf16) {
    if (std::ftell(m_stream) == 0) {
      unsigned char mark[2];
      if (std::fread(mark, 1, 2, m_stream) != 2) return false;
    }
    unsigned char unit[2];
    bool any = false;
    while (std::fread(unit, 1, 2, m_stream) == 2) {
      any = true;
      const char16_t c = static_cast<char16_t>(unit[0] | unit[1] << 8);
      if (c == u'\n') break;
      text.push_back(c);
    }
    if (!any) return false;
  } else {
    char bytes[kLineBytes] = {};
    if (std::fgets(bytes, kLineBytes, m_stream) == nullptr) return false;
    // At most 4095 bytes up to and including an LF; a longer line comes in pieces.
    std::vector<char16_t> wide(kLineBytes, 0);
    const int n = ToWide(bytes, wide.data(), kLineBytes, m_codePage);
    text.assign(wide.data(), static_cast<size_t>(n));
  }
  if (text.size() >= 2 && text[text.size() - 2] == u'\r' && text.back() == u'\n') {
    text.resize(text.size() - 2);
  } else if (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) {
    text.pop_back();
  }
  line.AssignN(text.data(), static_cast<int32_t>(text.size()));
  return true;
}

bool CStdioFileEx::WriteString(const char16_t* text) {
  if (!IsOpen()) return false;
  if (text == nullptr) text = u"";
  if (m_flags & kModeWriteUtf16) {
    std::string bytes;
    if (std::ftell(m_stream) == 0) bytes = "\xFF\xFE";
    for (const char16_t* p = text; *p != 0; ++p) {
      bytes.push_back(static_cast<char>(*p & 0xFF));
      bytes.push_back(static_cast<char>(*p >> 8));
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), m_stream) == bytes.size() && std::fflush(m_stream) == 0;
  }
  std::string bytes;
  if (!Narrow(text, m_codePage, bytes)) return true;  // text that does not convert writes nothing
  return std::fwrite(bytes.data(), 1, bytes.size(), m_stream) == bytes.size() && std::fflush(m_stream) == 0;
}

uint64_t CStdioFileEx::CountChars() const {
  if (!IsOpen()) return 0;
  const long here = std::ftell(m_stream);
  std::fseek(m_stream, 0, SEEK_END);
  const long length = std::ftell(m_stream);
  std::fseek(m_stream, here, SEEK_SET);
  if (length < 0) return 0;
  if (!m_utf16) return static_cast<uint64_t>(length);
  return length >= 2 ? static_cast<uint64_t>(length - 2) / 2 : 0;
}

int CStdioFileEx::GetUserAnsiCodePage() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name && *name) return AnsiCodePageOfLocale(name);
  }
  return kAnsiCodePage;
}

int CStdioFileEx::AnsiCodePageOfLocale(const char* name) {
  const std::string_view locale(name ? name : "");
  // "language[_territory][.codeset][@modifier]"
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  const size_t territoryAt = locale.find('_');
  const std::string_view territory =
      territoryAt == std::string_view::npos ? std::string_view()
                                            : locale.substr(territoryAt + 1, locale.find_first_of(".@", territoryAt) -
                                                                                 territoryAt - 1);
  const bool latin = locale.find("@latin") != std::string_view::npos;
  struct Language {
    std::string_view code;
    int codePage;
  };
  static constexpr Language kLanguages[] = {
      {"th", 874},   {"ja", 932},   {"ko", 949},   {"cs", 1250},  {"hu", 1250},  {"pl", 1250},  {"ro", 1250},
      {"hr", 1250},  {"sk", 1250},  {"sl", 1250},  {"sq", 1250},  {"bs", 1250},  {"ru", 1251},  {"uk", 1251},
      {"be", 1251},  {"bg", 1251},  {"mk", 1251},  {"kk", 1251},  {"ky", 1251},  {"tt", 1251},  {"mn", 1251},
      {"el", 1253},  {"tr", 1254},  {"az", 1254},  {"uz", 1254},  {"he", 1255},  {"yi", 1255},  {"ar", 1256},
      {"fa", 1256},  {"ur", 1256},  {"et", 1257},  {"lv", 1257},  {"lt", 1257},  {"vi", 1258},
  };
  if (language == "zh") return territory == "TW" || territory == "HK" || territory == "MO" ? 950 : 936;
  // Serbian is Cyrillic unless written in its Latin script.
  if (language == "sr") return latin ? 1250 : 1251;
  for (const Language& entry : kLanguages)
    if (entry.code == language) return entry.codePage;
  return kAnsiCodePage;
}

int CStdioFileEx::ToWide(const char* text, char16_t* buffer, int size, int codePage) {
  if (text == nullptr || buffer == nullptr || size <= 0) return 0;
  std::memset(buffer, 0, sizeof(char16_t) * static_cast<size_t>(size));
  const size_t length = std::strlen(text);
  std::u16string wide;
  const int page = Resolve(codePage);
  if (page == kUtf8CodePage) {
    wide = utFromUtf8(std::string_view(text, length));
  } else if (page == kAnsiCodePage) {
    wide.resize(length + 1);
    wide.resize(static_cast<size_t>(utWidenCp1252(wide.data(), text, static_cast<int32_t>(length + 1))));
  } else if (!platform::codePageToUtf16(page, text, length, wide)) {
    return 0;
  }
  if (wide.size() + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, wide.data(), wide.size() * sizeof(char16_t));
  return static_cast<int>(wide.size());
}

int CStdioFileEx::ToNarrow(const char16_t* text, char* buffer, int size, int codePage) {
  if (text == nullptr || buffer == nullptr || size <= 0) return 0;
  std::memset(buffer, 0, static_cast<size_t>(size));
  std::string bytes;
  if (!Narrow(text, codePage, bytes) || bytes.size() + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

int CStdioFileEx::NarrowLength(const char16_t* text, int codePage) {
  if (text == nullptr) return 0;
  std::string bytes;
  return Narrow(text, codePage, bytes) ? static_cast<int>(bytes.size() + 1) : 0;
}
