#include "utByteBuf.h"

#include <climits>
#include <cstdio>
#include <filesystem>

#include "FileReplace.h"
#include "utMem.h"
#include "utUtf8Text.h"

utByteBuf_C::~utByteBuf_C() { Free(); }

void utByteBuf_C::Reserve(int n) {
  if (n == 0) n = m_capacity > INT_MAX / 2 ? INT_MAX : 2 * m_capacity;
  if (n < kStep) n = kStep;
  void* block = utRealloc(m_data, static_cast<size_t>(n), false);
  if (block == nullptr) {
    Free();
    return;
  }
  m_data = static_cast<uint8_t*>(block);
  m_capacity = n;
  if (m_length > m_capacity) m_length = m_capacity;
}

bool utByteBuf_C::LoadFile(const char16_t* path) {
  if (m_mode != kModeLoad || path == nullptr) return false;
  if (m_length > 0) Clear();
  std::error_code error;
  const std::filesystem::path file(utToUtf8(path));
  if (!std::filesystem::is_regular_file(file, error)) return false;
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size == 0 || size > static_cast<uintmax_t>(INT_MAX - 2 * kStep)) return false;
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (stream == nullptr) return false;
  Reserve(RoundUp(static_cast<int>(size)));
  if (m_data == nullptr) {
    std::fclose(stream);
    return false;
  }
  size_t n = 0;
  while (m_length < m_capacity - 1 &&
         (n = std::fread(m_data + m_length, 1, static_cast<size_t>(m_capacity - 1 - m_length), stream)) > 0) {
    m_length += static_cast<int>(n);
  }
  const bool ok = !std::ferror(stream);
  std::fclose(stream);
  return ok;
}

bool utByteBuf_C::SaveToFile(const char16_t* path) const {
  return m_mode == kModeSave && m_length > 0 && utWriteFileBytes(path, m_length, m_data);
}

bool utByteBuf_C::Append(int count, const void* bytes) {
  if (count <= 0 || bytes == nullptr || count > INT_MAX / 2 - m_length) return false;
  const int need = m_length + count;
  // Doubling keeps many small appends linear.
  if (need >= m_capacity) Reserve(need > m_capacity * 2 ? need : m_capacity * 2);
  if (m_data == nullptr) return false;
  utMemCopy(m_data + m_length, bytes, static_cast<size_t>(count));
  m_length = need;
  return true;
}

bool utByteBuf_C::AppendByte(uint8_t byte) { return Append(1, &byte); }

void utByteBuf_C::Clear() {
  if (m_data == nullptr) return;
  m_length = 0;
  utMemSet(m_data, 0, static_cast<size_t>(m_capacity));
}

void utByteBuf_C::Free() {
  utFree(m_data);
  m_data = nullptr;
  m_capacity = 0;
  m_length = 0;
}

bool utWriteFileBytes(const char16_t* path, int count, const void* bytes) {
  if (path == nullptr || count <= 0 || bytes == nullptr) return false;
  return static_cast<bool>(ReplaceFileWithBytes(
      std::filesystem::path(std::u16string(path)), std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(count))));
}
