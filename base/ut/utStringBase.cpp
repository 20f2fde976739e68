#include "utStringBase.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "utFormat.h"
#include "utMem.h"
#include "utText.h"

namespace {

template <typename Ch>
int32_t LengthOf(const Ch* text) {
  if constexpr (std::is_same_v<Ch, char>)
    return utStrLen(text);
  else
    return utWcsLen(text);
}

template <typename Ch>
Ch* NewBuffer(int32_t length) {
  return static_cast<Ch*>(utMalloc((static_cast<size_t>(length) + 1) * sizeof(Ch), true));
}

template <typename Ch>
bool IsDelimiter(Ch unit, const Ch* delimiters) {
  for (; *delimiters; ++delimiters)
    if (*delimiters == unit) return true;
  return false;
}

// True when text points into the units of buffer.
template <typename Ch>
bool PointsInto(const Ch* text, const Ch* buffer, int32_t length) {
  std::less<const Ch*> before;
  return buffer && !before(text, buffer) && before(text, buffer + length);
}

// Bounded formatting into a buffer of capacity units; the length of the whole result, or -1.
int64_t FormatInto(char* dest, size_t capacity, const char* format, va_list args) {
  return std::vsnprintf(dest, capacity, format, args);
}

int64_t FormatInto(char16_t* dest, size_t capacity, const char16_t* format, va_list args) {
  return utFormatWide(dest, capacity, format, args);
}

}  // namespace

template <typename Ch>
const Ch* utStringBase_T<Ch>::GetStr() const {
  static constexpr Ch kEmpty[1] = {0};
  return m_length > 0 ? m_buffer : kEmpty;
}

template <typename Ch>
Ch utStringBase_T<Ch>::GetAt(int32_t index) const {
  if (m_length == 0) return 0;
  if (index < 0) index = 0;
  if (index >= m_length) index = m_length - 1;
  return m_buffer[index];
}

template <typename Ch>
void utStringBase_T<Ch>::Empty() {
  utFree(m_buffer);
  m_buffer = nullptr;
  m_length = 0;
}

template <typename Ch>
utStringBase_T<Ch>::utStringBase_T(utStringBase_T&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)), m_length(std::exchange(other.m_length, 0)) {}

template <typename Ch>
utStringBase_T<Ch>& utStringBase_T<Ch>::operator=(const utStringBase_T& other) {
  if (this != &other) AssignN(other.m_buffer, other.m_length);
  return *this;
}

template <typename Ch>
utStringBase_T<Ch>& utStringBase_T<Ch>::operator=(utStringBase_T&& other) noexcept {
  if (this != &other) {
    Empty();
    m_buffer = std::exchange(other.m_buffer, nullptr);
    m_length = std::exchange(other.m_length, 0);
  }
  return *this;
}

template <typename Ch>
bool utStringBase_T<Ch>::Reserve(int32_t n, bool keep) {
  if (n < 0) return false;
  Ch* buffer = NewBuffer<Ch>(n);
  if (!buffer) return false;
  if (keep && m_length > 0)
    std::memcpy(buffer, m_buffer, static_cast<size_t>(m_length < n ? m_length : n) * sizeof(Ch));
  utFree(m_buffer);
  m_buffer = buffer;
  m_length = n;
  return true;
}

template <typename Ch>
void utStringBase_T<Ch>::AssignN(const Ch* text, int32_t length) {
  int32_t n = 0;
  while (n < length && text && text[n]) ++n;
  if (PointsInto(text, m_buffer, m_length)) {
    // A part of this very string: copy it out before the buffer goes.
    std::vector<Ch> copy(text, text + n);
    copy.push_back(0);
    AssignN(copy.data(), n);
    return;
  }
  if (Reserve(n, false) && n > 0) std::memcpy(m_buffer, text, static_cast<size_t>(n) * sizeof(Ch));
}

template <typename Ch>
void utStringBase_T<Ch>::AppendN(const Ch* text, int32_t length) {
  if (length <= 0 || !text || length > INT32_MAX - 1 - m_length) return;
  if (PointsInto(text, m_buffer, m_length)) {
    std::vector<Ch> copy(text, text + length);
    AppendN(copy.data(), length);
    return;
  }
  int32_t old = m_length;
  if (Reserve(old + length, true))
    std::memcpy(m_buffer + old, text, static_cast<size_t>(length) * sizeof(Ch));
}

template <typename Ch>
void utStringBase_T<Ch>::Adopt(Ch* buffer, int32_t length) {
  utFree(m_buffer);
  m_buffer = buffer;
  m_length = length;
}

template <typename Ch>
void utStringBase_T<Ch>::MidInto(utStringBase_T& out, int32_t start, int32_t count) const {
  if (start > m_length) {
    out.Empty();
    return;
  }
  if (start < 0) start = 0;
  if (count < 1 || count > m_length - start) count = m_length - start;
  out.AssignN(m_buffer + start, count);
}

template <typename Ch>
void utStringBase_T<Ch>::Cut(int32_t front, int32_t back) {
  int32_t n = m_length - front - back;
  if (n <= 0) {
    Empty();
    return;
  }
  if (front == 0 && back == 0) return;
  Ch* buffer = NewBuffer<Ch>(n);
  if (!buffer) return;
  std::memcpy(buffer, m_buffer + front, static_cast<size_t>(n) * sizeof(Ch));
  Adopt(buffer, n);
}

template <typename Ch>
int32_t utStringBase_T<Ch>::Find(const Ch* text, int32_t start) const {
  int32_t m = LengthOf(text);
  if (m_length == 0 || m == 0 || start > m_length) return -1;
  if (start < 0) start = 0;
  for (int32_t i = start; i + m <= m_length; ++i)
    if (std::memcmp(m_buffer + i, text, static_cast<size_t>(m) * sizeof(Ch)) == 0) return i;
  return -1;
}

template <typename Ch>
int32_t utStringBase_T<Ch>::Tokenize(Ch*** tokens, const Ch* delimiters) const {
  if (!tokens || m_length == 0 || LengthOf(delimiters) == 0) return 0;
  std::vector<std::pair<int32_t, int32_t>> bounds;
  for (int32_t i = 0; i < m_length && static_cast<int32_t>(bounds.size()) < kMaxTokens;) {
    while (i < m_length && IsDelimiter(m_buffer[i], delimiters)) ++i;
    if (i == m_length) break;
    int32_t begin = i;
    while (i < m_length && !IsDelimiter(m_buffer[i], delimiters)) ++i;
    bounds.emplace_back(begin, i);
  }
  auto** array = static_cast<Ch**>(utMalloc((bounds.size() + 1) * sizeof(Ch*), true));
  if (!array) return 0;
  for (size_t t = 0; t < bounds.size(); ++t) {
    int32_t n = bounds[t].second - bounds[t].first;
    array[t] = NewBuffer<Ch>(n);
    if (!array[t]) {
      FreeTokens(&array);
      return 0;
    }
    std::memcpy(array[t], m_buffer + bounds[t].first, static_cast<size_t>(n) * sizeof(Ch));
  }
  *tokens = array;
  return static_cast<int32_t>(bounds.size());
}

template <typename Ch>
void utStringBase_T<Ch>::FreeTokens(Ch*** tokens) {
  if (!tokens || !*tokens) return;
  for (Ch** token = *tokens; *token; ++token) utFree(*token);
  utFree(*tokens);
  *tokens = nullptr;
}

template <typename Ch>
void utStringBase_T<Ch>::MakeLower() {
  for (int32_t i = 0; i < m_length; ++i)
    if (m_buffer[i] >= Ch('A') && m_buffer[i] <= Ch('Z'))
      m_buffer[i] = static_cast<Ch>(m_buffer[i] + ('a' - 'A'));
}

template <typename Ch>
int32_t utStringBase_T<Ch>::ToInt() const {
  if constexpr (std::is_same_v<Ch, char>)
    return utAtoi(GetStr());
  else
    return utWtoi(GetStr());
}

template <typename Ch>
int32_t utStringBase_T<Ch>::FormatV(const Ch* format, va_list args) {
  if (!format) {
    Empty();
    return 0;
  }
  va_list walk;
  // Most results fit a small buffer: formatted there once and copied, without the estimate's walk.
  Ch local[256];
  va_copy(walk, args);
  const int64_t fitted = FormatInto(local, sizeof local / sizeof local[0], format, walk);
  va_end(walk);
  if (fitted >= 0 && fitted < static_cast<int64_t>(sizeof local / sizeof local[0])) {
    if (!Reserve(static_cast<int32_t>(fitted), false)) {
      Empty();
      return 0;
    }
    std::memcpy(m_buffer, local, static_cast<size_t>(fitted) * sizeof(Ch));
    return m_length;
  }
  va_copy(walk, args);
  int64_t estimate = utFormatEstimate(format, walk);
  va_end(walk);
  int32_t reserved = estimate > INT32_MAX - 1 ? INT32_MAX - 1 : static_cast<int32_t>(estimate);
  int64_t written = -1;
  if (Reserve(reserved, false)) {
    va_copy(walk, args);
    written = FormatInto(m_buffer, static_cast<size_t>(reserved) + 1, format, walk);
    va_end(walk);
    // The estimate was short: format again into a buffer of the real length.
    if (written > reserved && written <= INT32_MAX - 1 && Reserve(static_cast<int32_t>(written), false)) {
      va_copy(walk, args);
      FormatInto(m_buffer, static_cast<size_t>(written) + 1, format, walk);
      va_end(walk);
      reserved = static_cast<int32_t>(written);
    }
  }
  if (written < 0 || written > reserved) {
    Empty();
    return 0;
  }
  m_length = static_cast<int32_t>(written);
  return m_length;
}

template class utStringBase_T<char>;
template class utStringBase_T<char16_t>;
