#include "uniFile.h"

#include <cstdarg>
#include <string>

#include "utAssert.h"
#include "utUtf8Text.h"
#include "utWString.h"

bool uniFile_C::Open(const char16_t* path, int mode, int encoding) {
  if (IsOpen() || path == nullptr || encoding < kDetect || encoding > kUtf16Le) return false;
  if (mode != kModeRead && encoding == kDetect) return false;
  m_mode = mode == kModeRead ? kModeRead : kModeWrite;
  m_encoding = encoding;
  return m_mode == kModeRead ? OpenRead(path) : OpenWrite(path);
}

bool uniFile_C::OpenRead(const char16_t* path) {
  m_stream = std::fopen(utToUtf8(path).c_str(), "rb");
  if (m_stream == nullptr) return false;
  std::fseek(m_stream, 0, SEEK_END);
  m_size = std::ftell(m_stream);
  std::rewind(m_stream);
  unsigned char mark[3] = {0, 0, 0};
  const size_t n = std::fread(mark, 1, 3, m_stream);
  const bool asked16 = m_encoding == kDetect || m_encoding == kUtf16Le;
  const bool asked8 = m_encoding == kDetect || m_encoding == kUtf8;
  if (n >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
    if (asked16) {
      m_encoding = kUtf16Le;
      std::fseek(m_stream, 2, SEEK_SET);
      return true;
    }
  } else if (asked8) {
    m_encoding = kUtf8;
    const bool utf8Mark = n == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF;
    std::fseek(m_stream, utf8Mark ? 3 : 0, SEEK_SET);
    return true;
  }
  Close();
  return false;
}

bool uniFile_C::OpenWrite(const char16_t* path) {
  m_stream = std::fopen(utToUtf8(path).c_str(), "wb");
  if (m_stream == nullptr) return false;
  m_writer = utUnitWriter_C(m_encoding);
  if (!m_writer.WriteMark(m_stream)) {
    Close();
    return false;
  }
  return true;
}

void uniFile_C::Close() {
  if (m_stream != nullptr) std::fclose(m_stream);
  m_stream = nullptr;
}

bool uniFile_C::NextUnit(char16_t& unit) {
  const int low = std::fgetc(m_stream);
  const int high = low == EOF ? EOF : std::fgetc(m_stream);
  if (high == EOF) return false;
  unit = static_cast<char16_t>(low | high << 8);
  return true;
}

char16_t uniFile_C::ReadChar() {
  if (!Reading()) return 0xFFFF;
  if (m_encoding != kUtf16Le) {
    utAssertFailed("..\\..\\utDM\\uniFile", 193);
    return 0;
  }
  char16_t unit = 0;
  return NextUnit(unit) ? unit : 0;
}

int uniFile_C::ReadUnits(char16_t* buffer, int count) {
  if (!Reading() || buffer == nullptr || count < 0) return -1;
  return static_cast<int>(std::fread(buffer, sizeof(char16_t), static_cast<size_t>(count), m_stream));
}

int uniFile_C::ReadBytes(void* buffer, int count) {
  if (!Reading() || buffer == nullptr || count < 0) return -1;
  return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), m_stream));
}

int uniFile_C::ReadLine(const char16_t** line) {
  if (line == nullptr) return -1;
  if (!Reading()) {
    *line = nullptr;
    return -1;
  }
  if (m_encoding == kUtf8) {
    utAssertFailed("..\\..\\utDM\\uniFile", 233);
    return 0;
  }
  int count = 0;
  for (char16_t unit; count < kLineUnits && (unit = ReadChar()) != 0 && unit != u'\n';)
    m_line[count++] = unit;
  m_line[count] = 0;
  *line = m_line;
  return count;
}

bool uniFile_C::WriteRaw(const char16_t* text, int count) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    // UTF-16 units in a UTF-8 file would make it unreadable.
    if (m_encoding != kUtf16Le) {
      m_writer.Append(bytes, text[i]);
    } else {
      bytes.push_back(static_cast<char>(text[i] & 0xFF));
      bytes.push_back(static_cast<char>(text[i] >> 8));
    }
  }
  return WriteBytes(bytes);
}

bool uniFile_C::WriteBytes(const std::string& bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), m_stream) == bytes.size();
}

bool uniFile_C::WriteTabs(bool indentLine) {
  if (!indentLine) return true;
  for (int i = 0; i < indent; ++i) {
    if (!WriteRaw(u"\t", 1)) return false;
  }
  return true;
}

int uniFile_C::WriteText(const char16_t* text, int count) {
  if (!Writing()) return -1;
  if (text == nullptr) return 0;
  if (count <= 0) count = static_cast<int>(std::char_traits<char16_t>::length(text));
  return WriteRaw(text, count) ? count : -1;
}

int uniFile_C::WriteLine(bool indentLine, const char16_t* text, int count) {
  if (!Writing()) return -1;
  if (!WriteTabs(indentLine)) return -1;
  const int written = WriteText(text, count);
  return written >= 0 && WriteRaw(u"\n", 1) ? written : -1;
}

void uniFile_C::WriteFormatLine(bool indentLine, const char16_t* format, ...) {
  if (!Writing() || format == nullptr) return;
  va_list args;
  va_start(args, format);
  utWString_C text;
  FormatV(text, format, args);
  va_end(args);
  WriteTabs(indentLine);
  WriteRaw(text.GetStr(), text.GetLength());
  WriteRaw(u"\n", 1);
}

int uniFile_C::WriteChars(const char16_t* text, int count) {
  if (!Writing()) return -1;
  if (text == nullptr || count < 0) return 0;
  std::string bytes;
  for (int i = 0; i < count; ++i) m_writer.Append(bytes, text[i]);
  return WriteBytes(bytes) ? count : -1;
}

bool uniFile_C::WriteChar(char16_t unit) { return Writing() && m_writer.Put(m_stream, unit); }
