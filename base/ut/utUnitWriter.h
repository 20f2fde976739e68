#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Writes UTF-16 units to a stream in one of the framework's text file encodings: 1 UTF-8 without a
// mark, 2 UTF-8 with EF BB BF, 3 UTF-16LE with FF FE (LF written as CR LF). In UTF-8 a surrogate
// pair becomes one 4-byte sequence (its high half waits for the low one); an unpaired surrogate is
// dropped; U+0000 is written as the byte 00.
class utUnitWriter_C {
 public:
  static constexpr int kUtf8NoMark = 1;
  static constexpr int kUtf8 = 2;
  static constexpr int kUtf16Le = 3;

  explicit utUnitWriter_C(int encoding) : m_encoding(encoding) {}

  // The byte-order mark of the encoding (none for 1).
  std::string_view Mark() const;
  // False when the write fails.
  bool WriteMark(std::FILE* stream) const;
  bool Put(std::FILE* stream, char16_t unit);
  // Appends the unit's bytes (none while a high half waits).
  void Append(std::string& bytes, char16_t unit);
  // The same for each unit in turn; runs of ASCII go over in one piece.
  void Append(std::string& bytes, std::u16string_view units);

 private:
  int m_encoding;
  char16_t m_high = 0;  // a high surrogate waiting for its low half
};
