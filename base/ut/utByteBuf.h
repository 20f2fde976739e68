#pragma once

#include <cstdint>

// Growable byte buffer that loads a whole file (mode 1) or collects bytes and saves them (mode 2).
class utByteBuf_C {
 public:
  static constexpr int kModeLoad = 1;
  static constexpr int kModeSave = 2;
  static constexpr int kStep = 20480;

  explicit utByteBuf_C(int mode) : m_mode(mode) {}
  ~utByteBuf_C();
  utByteBuf_C(const utByteBuf_C&) = delete;
  utByteBuf_C& operator=(const utByteBuf_C&) = delete;

  // Mode 1 only: the whole file; false for a missing, empty or unreadable file, a folder, or one
  // too large for the buffer.
  bool LoadFile(const char16_t* path);
  // Mode 2 only, with bytes collected.
  bool SaveToFile(const char16_t* path) const;
  bool Append(int count, const void* bytes);
  bool AppendByte(uint8_t byte);
  // Length 0, block zeroed.
  void Clear();
  void Free();
  // n 0 means twice the capacity; at least 20480. Capacity 0 and no block when the memory cannot
  // be had.
  void Reserve(int n);
  static int RoundUp(int n) { return (n / kStep) * kStep + kStep; }

  const uint8_t* GetData() const { return m_data; }
  int GetLength() const { return m_length; }
  int GetCapacity() const { return m_capacity; }

 private:
  int m_mode;
  int m_capacity = 0;
  int m_length = 0;
  uint8_t* m_data = nullptr;
};

// Replaces the file whole with count bytes (ReplaceFile); false for count 0, no bytes, or a failed
// write, which leaves the file as it was.
bool utWriteFileBytes(const char16_t* path, int count, const void* bytes);
