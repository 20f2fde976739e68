#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "utUnitWriter.h"

// One text file in one of the framework's Unicode encodings: 0 detect (reading only: the mark
// decides, a file without one is UTF-8), 1 UTF-8 without a mark (writing only), 2 UTF-8 (with
// EF BB BF when writing; with or without it when reading), 3 UTF-16LE with FF FE.
class uniFile_C {
 public:
  static constexpr int kModeRead = 1;
  static constexpr int kModeWrite = 2;
  static constexpr int kDetect = 0;
  static constexpr int kUtf8NoMark = utUnitWriter_C::kUtf8NoMark;
  static constexpr int kUtf8 = utUnitWriter_C::kUtf8;
  static constexpr int kUtf16Le = utUnitWriter_C::kUtf16Le;
  // Longest line ReadLine gives at once; a longer one comes in pieces.
  static constexpr int kLineUnits = 8192;

  uniFile_C() = default;
  ~uniFile_C() { Close(); }
  uniFile_C(const uniFile_C&) = delete;
  uniFile_C& operator=(const uniFile_C&) = delete;

  // False when already open, for writing with encoding 0, or when the file cannot be opened (or,
  // for reading, does not have the asked encoding).
  bool Open(const char16_t* path, int mode, int encoding);
  void Close();
  bool IsOpen() const { return m_stream != nullptr; }
  int GetEncoding() const { return m_encoding; }
  // File size in bytes, measured at opening for reading.
  int64_t GetSize() const { return m_size; }

  // The next unit of a UTF-16LE file; 0 at the end of the file; 0xFFFF when not open for reading.
  // A UTF-8 file is not read unit by unit: an assertion report, then 0.
  char16_t ReadChar();
  // Up to count units or bytes as stored; the number read; -1 when not open for reading.
  int ReadUnits(char16_t* buffer, int count);
  int ReadBytes(void* buffer, int count);
  // The next line of a UTF-16LE file in a buffer of this object, without its LF (a CR before it
  // stays), valid until the next ReadLine on this object; the number of units, 0 for an empty line
  // and at the end of the file. A UTF-8 file gives an assertion report and 0, the pointer untouched.
  // Not open for reading: -1 and a null pointer.
  int ReadLine(const char16_t** line);

  // Writing; each returns the units taken or -1 when not open for writing. Count 0 or a null text
  // means the NUL-terminated length. WriteText writes UTF-16LE files unit by unit as stored and
  // encodes UTF-8 files; WriteLine adds indent tabs first (when asked) and one LF after.
  int WriteText(const char16_t* text, int count = 0);
  int WriteLine(bool indentLine, const char16_t* text, int count = 0);
  void WriteFormatLine(bool indentLine, const char16_t* format, ...);
  // Unit by unit in the file's encoding; in UTF-16LE an LF becomes CR LF.
  int WriteChars(const char16_t* text, int count);
  bool WriteChar(char16_t unit);

  // Tabs that WriteLine and WriteFormatLine put before a line when asked; callers set it directly.
  int indent = 0;

 private:
  bool OpenRead(const char16_t* path);
  bool OpenWrite(const char16_t* path);
  // The next UTF-16LE unit; false at the end of the file.
  bool NextUnit(char16_t& unit);
  bool WriteRaw(const char16_t* text, int count);
  // The bytes in one write; false when it fails.
  bool WriteBytes(const std::string& bytes);
  bool WriteTabs(bool indentLine);
  bool Reading() const { return m_stream != nullptr && m_mode == kModeRead; }
  bool Writing() const { return m_stream != nullptr && m_mode == kModeWrite; }

  int m_mode = 0;
  int m_encoding = 0;
  int64_t m_size = 0;
  std::FILE* m_stream = nullptr;
  utUnitWriter_C m_writer{kUtf8};
  char16_t m_line[kLineUnits + 1] = {};
};
