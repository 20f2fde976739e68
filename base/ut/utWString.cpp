#include "utWString.h"

#include "utPath.h"

#include <string>
#include <string_view>
#include <vector>

#include "utMem.h"
#include "utText.h"

namespace {

bool IsOneOf(char16_t unit, std::u16string_view set) { return set.find(unit) != std::u16string_view::npos; }

}  // namespace

utWString_C::utWString_C(const char16_t* text) : utStringBase_T(text, utWcsLen(text)) {}

utWString_C::utWString_C(const char* text) {
  int32_t n = utStrLen(text);
  if (n == 0 || !Reserve(n, false)) return;
  for (int32_t i = 0; i < n; ++i) m_buffer[i] = static_cast<unsigned char>(text[i]);
}

void utWString_C::Assign(const char16_t* text) { utStringBase_T::AssignN(text, utWcsLen(text)); }

void utWString_C::Assign(const utWString_C& other) {
  if (&other != this) utStringBase_T::AssignN(other.m_buffer, other.m_length);
}

void utWString_C::AssignN(const char16_t* text, int32_t count) { utStringBase_T::AssignN(text, count); }

void utWString_C::Append(char16_t unit) {
  if (unit) AppendN(&unit, 1);
}

void utWString_C::Append(const char16_t* text) { AppendN(text, utWcsLen(text)); }

void utWString_C::Append(const utWString_C& other) { AppendN(other.m_buffer, other.m_length); }

void utWString_C::Mid(utWString_C& out, int32_t start, int32_t count) const { MidInto(out, start, count); }

void utWString_C::ReplaceAll(const char16_t* search, const char16_t* replacement) {
  int32_t searchLength = utWcsLen(search);
  if (searchLength == 0) return;
  std::vector<int32_t> matches;
  for (int32_t at = Find(search, 0); at >= 0; at = Find(search, at + searchLength)) matches.push_back(at);
  if (matches.empty()) return;
  int32_t replacementLength = utWcsLen(replacement);
  int64_t newLength = m_length + static_cast<int64_t>(matches.size()) * (replacementLength - searchLength);
  if (newLength == 0) {
    Empty();
    return;
  }
  if (newLength > INT32_MAX - 1) return;
  std::u16string text;
  text.reserve(static_cast<size_t>(newLength));
  int32_t copied = 0;
  for (int32_t at : matches) {
    text.append(m_buffer + copied, m_buffer + at);
    text.append(replacement, static_cast<size_t>(replacementLength));
    copied = at + searchLength;
  }
  text.append(m_buffer + copied, m_buffer + m_length);
  utStringBase_T::AssignN(text.data(), static_cast<int32_t>(text.size()));
}

void utWString_C::Trim(char16_t unit) {
  TrimRight(unit);
  TrimLeft(unit);
}

void utWString_C::TrimLeft(char16_t unit) {
  int32_t front = 0;
  while (front < m_length && m_buffer[front] == unit) ++front;
  Cut(front, 0);
}

void utWString_C::TrimRight(char16_t unit) {
  int32_t back = 0;
  while (back < m_length && m_buffer[m_length - 1 - back] == unit) ++back;
  if (back == m_length) {
    Empty();
    return;
  }
  // Cut in place: the buffer keeps its size.
  m_length -= back;
  if (m_buffer) m_buffer[m_length] = 0;
}

void utWString_C::MakeLetters() {
  for (int32_t i = 0; i < m_length; ++i) m_buffer[i] = utLetterOrBlank(m_buffer[i]);
}

namespace {

// Rebuilds text with each unit replaced by what escape gives (the unit itself when it gives null);
// unchanged when no unit of the set occurs.
template <typename Escape>
bool Rewrite(const char16_t* text, int32_t length, std::u16string_view set, Escape escape,
             std::u16string& out) {
  bool any = false;
  for (int32_t i = 0; i < length && !any; ++i) any = IsOneOf(text[i], set);
  if (!any) return false;
  for (int32_t i = 0; i < length; ++i) {
    if (IsOneOf(text[i], set))
      out += escape(text[i]);
    else
      out += text[i];
  }
  return true;
}

}  // namespace

void utWString_C::EscapeHtml() {
  std::u16string out;
  auto escape = [](char16_t unit) -> std::u16string_view {
    switch (unit) {
      case u'\n':
        return u"<br />";
      case u'<':
        return u"&lt;";
      case u'>':
        return u"&gt;";
      default:
        return u"";  // CR
    }
  };
  if (Rewrite(m_buffer, m_length, u"\n\r<>", escape, out))
    utStringBase_T::AssignN(out.data(), static_cast<int32_t>(out.size()));
}

void utWString_C::StripTags() {
  if (Find(u">", 0) < 0) return;
  std::u16string out;
  bool inTag = false;
  for (int32_t i = 0; i < m_length; ++i) {
    char16_t unit = m_buffer[i];
    if (unit == u'>') {
      out += u"\r\n";
      inTag = false;
    } else if (unit == u'<') {
      inTag = true;
    } else if (!inTag) {
      out += unit;
    }
  }
  utStringBase_T::AssignN(out.data(), static_cast<int32_t>(out.size()));
}

void utWString_C::EscapeJs() {
  if (m_length == 0) return;
  std::u16string out;
  AppendEscapedJs(out, std::u16string_view(m_buffer, static_cast<size_t>(m_length)));
  utStringBase_T::AssignN(out.data(), static_cast<int32_t>(out.size()));
}

namespace {

// The backslash escape of a unit inside a quoted script string; null for a unit that stays as it is.
const char16_t* JsBackslashEscape(char16_t unit) {
  switch (unit) {
    case u'\t':
      return u"\\t";
    case u'\n':
      return u"\\n";
    case u'\r':
      return u"\\r";
    case u'"':
      return u"\\\"";
    case u'\'':
      return u"\\'";
    case u'\\':
      return u"\\\\";
    default:
      return nullptr;
  }
}

}  // namespace

void AppendEscapedJs(std::u16string& out, std::u16string_view text) {
  text = WithoutTrailingLineEnds(text);
  out.reserve(out.size() + text.size() + text.size() / 8);
  // The units between two escapes go over in one piece.
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (const char16_t* escape = JsBackslashEscape(text[i])) {
      out.append(text.data() + from, i - from);
      out += escape;
      from = i + 1;
    }
  }
  out.append(text.data() + from, text.size() - from);
}

bool AppendJsBackslashEscape(std::u16string& out, char16_t unit) {
  const char16_t* escape = JsBackslashEscape(unit);
  if (escape) out += escape;
  return escape != nullptr;
}

std::u16string_view WithoutTrailingLineEnds(std::u16string_view text) {
  while (!text.empty() && text.back() == u'\n') text.remove_suffix(1);
  while (!text.empty() && text.back() == u'\r') text.remove_suffix(1);
  return text;
}

int32_t FormatV(utWString_C& str, const char16_t* format, va_list args) { return str.FormatV(format, args); }

int32_t Format(utWString_C& str, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t length = FormatV(str, format, args);
  va_end(args);
  return length;
}

namespace {
constexpr char16_t kPathSeparator = u'/';
}  // namespace

const char16_t* utWString_C::AppendPathPart(const char16_t* part) {
  Append(part);
  Append(kPathSeparator);
  return GetStr();
}

const char16_t* utWString_C::AppendName(const char16_t* name, const char16_t* suffix, bool check) {
  Append(name);
  if (suffix && *suffix) {
    const std::u16string_view text(GetStr(), static_cast<size_t>(GetLength()));
    if (!check || !text.ends_with(suffix)) Append(suffix);
  }
  return GetStr();
}

void utWString_C::FixTrailingBackslash(int remove) {
  if (IsEmpty()) return;
  const bool endsWithSeparator = GetStr()[GetLength() - 1] == kPathSeparator;
  if (remove == 0 && !endsWithSeparator) {
    Append(kPathSeparator);
  } else if (remove == 1 && endsWithSeparator) {
    utWString_C cut;
    cut.AssignN(GetStr(), GetLength() - 1);
    *this = std::move(cut);
  }
}

bool utWString_C::IsExistingFile() const { return !IsEmpty() && utPath_C(GetStr()).IsFile(); }

bool utWString_C::IsExistingFolder() const { return !IsEmpty() && utPath_C(GetStr()).IsFolder(); }
