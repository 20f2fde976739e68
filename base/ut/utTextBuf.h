#pragma once

#include <cstdint>

struct FileReplaceResult;

// Growable UTF-16 text buffer in which a whole document is built and then saved in one call. It
// grows in whole blocks of 8192 characters; once a block exists the character at index length is
// NUL.
class utTextBuf_C {
 public:
  static constexpr int kBlock = 8192;

  // Allocates RoundUp(sizeHint) characters at once (8192 for 0).
  explicit utTextBuf_C(int sizeHint = 0);
  ~utTextBuf_C();
  utTextBuf_C(const utTextBuf_C&) = delete;
  utTextBuf_C& operator=(const utTextBuf_C&) = delete;

  // False for a null text or when memory runs out; count 0 means the whole NUL-terminated text.
  bool Append(const char16_t* text, int count = 0);
  // indent tabs, the text (null counts as empty), one LF.
  bool AppendLine(const char16_t* text, int count = 0);
  // Writes the whole text in encoding 1 (UTF-8), 2 (UTF-8 with mark) or 3 (UTF-16LE with mark, LF
  // as CR LF), replacing the file whole (ReplaceFile); a file that could not be written is left as
  // it was. True when the file was made and at least one character written. result, when given,
  // receives the replacement's outcome (the file and the system's error when it failed).
  bool SaveToFile(const char16_t* path, int encoding, FileReplaceResult* result = nullptr) const;
  // Length 0, block zeroed, capacity kept.
  void Clear();
  void Free();
  // n 0 means twice the capacity (at least 8192 when no block exists). Capacity 0 and no block
  // when the memory cannot be had.
  void Reserve(int n);
  // The next multiple of 8192 strictly above n.
  static int RoundUp(int n) { return (n / kBlock + 1) * kBlock; }

  const char16_t* GetText() const { return m_text != nullptr ? m_text : u""; }
  int GetLength() const { return m_length; }
  int GetCapacity() const { return m_capacity; }

  // Tabs that AppendLine puts before each line; callers set it directly.
  int indent = 0;

 protected:
  int m_capacity = 0;
  int m_length = 0;
  char16_t* m_text = nullptr;
};

// A text buffer whose lines can be walked in place: NextLine cuts the text at the next LF (or after
// the piece limit) by writing a NUL, which is put back on the next call or at EndLines. Nothing may
// be appended during a walk.
class utTextLines_C : public utTextBuf_C {
 public:
  explicit utTextLines_C(int sizeHint = 0, int pieceLimit = kBlock);
  ~utTextLines_C();

  void BeginLines();
  // The next piece, NUL-terminated in place, without its LF (a CR before it stays); null when no
  // walk is under way or the text is used up.
  const char16_t* NextLine();
  void EndLines();

 private:
  bool m_active = false;
  bool m_cut = false;
  char16_t m_saved = 0;
  int m_pieceLimit;
  int m_cutPosition = 0;
  int m_position = 0;
};
