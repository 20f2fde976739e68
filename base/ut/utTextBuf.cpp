#include "utTextBuf.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "FileReplace.h"
#include "utMem.h"
#include "utUnitWriter.h"
#include "utUtf8Text.h"

namespace {

int TextLength(const char16_t* text) {
  const size_t n = std::char_traits<char16_t>::length(text);
  return n > INT_MAX / 2 ? -1 : static_cast<int>(n);
}

}  // namespace

utTextBuf_C::utTextBuf_C(int sizeHint) { Reserve(RoundUp(sizeHint < 0 ? 0 : sizeHint)); }

utTextBuf_C::~utTextBuf_C() { Free(); }

void utTextBuf_C::Reserve(int n) {
  if (n == 0) n = m_capacity > INT_MAX / 2 ? INT_MAX : 2 * m_capacity;
  if (m_text == nullptr && n < kBlock) n = kBlock;
  if (n <= 0) return;
  const bool fresh = m_text == nullptr;
  void* block = utRealloc(m_text, static_cast<size_t>(n) * sizeof(char16_t), fresh);
  if (block == nullptr) {
    Free();
    return;
  }
  m_text = static_cast<char16_t*>(block);
  m_capacity = n;
  if (m_length >= m_capacity) m_length = m_capacity - 1;
  m_text[m_length] = 0;
}

bool utTextBuf_C::Append(const char16_t* text, int count) {
  if (text == nullptr) return false;
  if (count <= 0) count = TextLength(text);
  if (count < 0 || count > INT_MAX - kBlock - m_length) return false;
  if (m_length + count >= m_capacity - 1) Reserve(RoundUp(m_length + count + 1));
  if (m_text == nullptr) return false;
  utMemCopy(m_text + m_length, text, static_cast<size_t>(count) * sizeof(char16_t));
  m_length += count;
  m_text[m_length] = 0;
  return true;
}

bool utTextBuf_C::AppendLine(const char16_t* text, int count) {
  if (text == nullptr)
    count = 0;
  else if (count <= 0)
    count = TextLength(text);
  if (count < 0 || indent < 0 || count > INT_MAX - 2 * kBlock - m_length - indent) return false;
  const int need = m_length + count + indent + 1;
  if (need >= m_capacity - 1) Reserve(RoundUp(need + 1));
  if (m_text == nullptr) return false;
  for (int i = 0; i < indent; ++i) m_text[m_length++] = u'\t';
  if (count > 0) utMemCopy(m_text + m_length, text, static_cast<size_t>(count) * sizeof(char16_t));
  m_length += count;
  m_text[m_length++] = u'\n';
  m_text[m_length] = 0;
  return true;
}

bool utTextBuf_C::SaveToFile(const char16_t* path, int encoding, FileReplaceResult* result) const {
  if (path == nullptr || encoding < utUnitWriter_C::kUtf8NoMark || encoding > utUnitWriter_C::kUtf16Le) {
    return false;
  }
  // Encoded whole first: one write instead of one a unit.
  utUnitWriter_C writer(encoding);
  std::string bytes(writer.Mark());
  bytes.reserve(bytes.size() + static_cast<size_t>(m_length) * 2);
  writer.Append(bytes, std::u16string_view(m_text, static_cast<size_t>(std::max(m_length, 0))));
  FileReplaceResult written = ReplaceFileWithBytes(std::filesystem::path(std::u16string(path)), bytes);
  const bool ok = static_cast<bool>(written);
  if (result) *result = std::move(written);
  return ok && m_length > 0;
}

void utTextBuf_C::Clear() {
  if (m_text == nullptr) return;
  m_length = 0;
  utMemSet(m_text, 0, static_cast<size_t>(m_capacity) * sizeof(char16_t));
}

void utTextBuf_C::Free() {
  utFree(m_text);
  m_text = nullptr;
  m_capacity = 0;
  m_length = 0;
}

utTextLines_C::utTextLines_C(int sizeHint, int pieceLimit)
    : utTextBuf_C(sizeHint), m_pieceLimit(pieceLimit > 0 ? pieceLimit : kBlock) {}

utTextLines_C::~utTextLines_C() { EndLines(); }

void utTextLines_C::BeginLines() {
  EndLines();
  m_active = true;
}

const char16_t* utTextLines_C::NextLine() {
  if (!m_active || m_position >= m_length) return nullptr;
  if (m_cut) {
    m_text[m_cutPosition] = m_saved;
    m_saved = 0;
    m_cut = false;
  }
  int windowEnd = m_position + m_pieceLimit;
  const bool last = m_length <= windowEnd;
  if (last) windowEnd = m_length;
  int lf = -1;
  for (int i = m_position; i < windowEnd; ++i) {
    if (m_text[i] == u'\n') {
      lf = i;
      break;
    }
  }
  const char16_t* start = m_text + m_position;
  const int cutAt = lf >= 0 ? lf : (last ? -1 : windowEnd);
  if (cutAt >= 0) {
    m_cutPosition = cutAt;
    m_saved = m_text[cutAt];
    m_text[cutAt] = 0;
    m_cut = true;
  }
  m_position = lf >= 0 ? lf + 1 : (last ? m_length : windowEnd);
  return start;
}

void utTextLines_C::EndLines() {
  if (!m_active) return;
  if (m_cut) m_text[m_cutPosition] = m_saved;
  m_active = m_cut = false;
  m_saved = 0;
  m_position = m_cutPosition = 0;
}
