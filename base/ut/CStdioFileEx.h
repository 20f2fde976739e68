#pragma once

#include <cstdint>
#include <cstdio>

#include "utWString.h"

// A stdio text file that reads UTF-16LE files (recognised by their FF FE mark) and writes UTF-16LE
// with a mark on request, and converts all other text between UTF-16 and a code page.
class CStdioFileEx {
 public:
  // Open flags.
  static constexpr unsigned kModeRead = 0x0000;
  static constexpr unsigned kModeWrite = 0x0001;
  static constexpr unsigned kModeReadWrite = 0x0002;
  static constexpr unsigned kModeCreate = 0x1000;
  static constexpr unsigned kTypeText = 0x4000;
  static constexpr unsigned kTypeBinary = 0x8000;
  // UTF-16LE output with a leading mark.
  static constexpr unsigned kModeWriteUtf16 = 0x20000;

  // The code page that -1 stands for (the system's ANSI code page).
  static constexpr int kAnsiCodePage = 1252;
  static constexpr int kUtf8CodePage = 65001;

  CStdioFileEx() = default;
  // Opens at once; IsOpen tells whether that worked.
  CStdioFileEx(const char16_t* path, unsigned flags);
  ~CStdioFileEx();
  CStdioFileEx(const CStdioFileEx&) = delete;
  CStdioFileEx& operator=(const CStdioFileEx&) = delete;

  bool Open(const char16_t* path, unsigned flags);
  // False when data written could not reach the file.
  bool Close();
  bool IsOpen() const { return m_stream != nullptr; }
  bool IsUtf16() const { return m_utf16; }
  unsigned GetOpenFlags() const { return m_flags; }

  // The next line without its line end (CR LF, CR or LF); false at the end of the file, on a read
  // error and when no file is open. A code-page line that does not convert reads as empty.
  bool ReadString(utWString_C& line);
  // Writes the text as UTF-16LE (with the mark first at position 0) under kModeWriteUtf16, else
  // converted to the code page. No line-end translation. False when the write fails.
  bool WriteString(const char16_t* text);

  void SetFileCodePage(int codePage) { m_codePage = codePage; }
  // Characters in the file (units for a UTF-16 file, without its mark; bytes otherwise); 0 when
  // closed.
  uint64_t CountChars() const;

  // The Windows ANSI code page of the user's locale (LC_ALL, else LC_CTYPE, else LANG): the one
  // that Windows gives that locale's language (and region, for Chinese); 1252 for the C and POSIX
  // locales and for a language Windows gives no other.
  static int GetUserAnsiCodePage();
  // The same for a locale name such as "de_DE.UTF-8", "zh_TW" or "sr_RS@latin".
  static int AnsiCodePageOfLocale(const char* name);
  // Clears the UTF-16 flag; a file opened for text reading that starts with FF FE is marked UTF-16
  // and read as binary. Returns the adjusted flags.
  unsigned NoteOpenFlags(const char16_t* path, unsigned flags);
  static bool HasUtf16Mark(const char16_t* path);

  // NUL-terminated text to UTF-16 in the code page (-1: the ANSI code page); the buffer is zeroed
  // first. The characters written without the terminator; 0 for a null pointer, a text that does
  // not fit with its terminator or an unknown code page.
  static int ToWide(const char* text, char16_t* buffer, int size, int codePage);
  // UTF-16 to the code page, with "#" for a character it lacks (none for UTF-8); the buffer is
  // zeroed first. The bytes written without the terminator; 0 on failure or when it does not fit.
  static int ToNarrow(const char16_t* text, char* buffer, int size, int codePage);
  // The bytes ToNarrow needs, terminator included; 0 on failure.
  static int NarrowLength(const char16_t* text, int codePage);

 private:
  std::FILE* m_stream = nullptr;
  bool m_utf16 = false;
  unsigned m_flags = 0;
  int m_codePage = -1;
};
