#include "utLangString.h"

#include <atomic>
#include <string>

namespace {

std::atomic<const utLangStringTable_C*> g_table{nullptr};
std::atomic<uint16_t> g_language{kLangEnglishUs};

utWString_C FirstLine(const char16_t* text) {
  const std::u16string_view view(text);
  const std::u16string_view line = view.substr(0, view.find(u'\n'));
  utWString_C result;
  result.AssignN(line.data(), static_cast<int32_t>(line.size()));
  return result;
}

void AppendView(std::u16string& out, std::u16string_view text, bool leftAlign, char16_t pad, size_t width) {
  const size_t fill = text.size() < width ? width - text.size() : 0;
  if (!leftAlign) out.append(fill, pad);
  out.append(text);
  if (leftAlign) out.append(fill, u' ');
}

std::u16string NumberText(int64_t number, bool unsignedForm) {
  const std::string digits =
      unsignedForm ? std::to_string(static_cast<uint32_t>(number)) : std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

// Appends a number padded to width; zero padding goes after the sign.
void AppendNumber(std::u16string& out, int64_t number, bool unsignedForm, bool leftAlign, bool zeroPad,
                  size_t width) {
  std::u16string digits = NumberText(number, unsignedForm);
  if (zeroPad && !leftAlign && digits.size() < width) {
    const size_t signLength = digits.front() == u'-' ? 1 : 0;
    digits.insert(signLength, width - digits.size(), u'0');
  }
  AppendView(out, digits, leftAlign, u' ', width);
}

}  // namespace

utWString_C utLangStringTable_C::Text(uint32_t id, uint16_t language) const {
  for (const utLangStringRow_S& row : m_rows) {
    if (row.id != id) continue;
    const bool chinese = language == kLangChineseTaiwan && row.chinese && row.chinese[0] != u'\0';
    return FirstLine(chinese ? row.chinese : row.english ? row.english : u"");
  }
  return utWString_C();
}

void SetProgramStringTable(const utLangStringTable_C* table) { g_table = table; }

void SetLangStringLanguage(uint16_t language) { g_language = language; }

uint16_t GetLangStringLanguage() { return g_language; }

void LoadLangString(uint32_t id, utWString_C& text) { text = LoadLangString(id); }

utWString_C LoadLangString(uint32_t id) {
  const utLangStringTable_C* table = g_table;
  return table ? table->Text(id, g_language) : utWString_C();
}

utWString_C FormatLangString(const utWString_C& text, std::initializer_list<utLangArg_C> args) {
  const std::u16string_view format(text.GetStr(), text.GetLength());
  const utLangArg_C* next = args.begin();
  std::u16string out;
  size_t i = 0;
  while (i < format.size()) {
    const char16_t unit = format[i];
    if (unit != u'%') {
      out.push_back(unit);
      ++i;
      continue;
    }
    size_t at = i + 1;
    if (at < format.size() && format[at] == u'%') {
      out.push_back(u'%');
      i = at + 1;
      continue;
    }
    bool leftAlign = false, zeroPad = false;
    for (; at < format.size() && (format[at] == u'-' || format[at] == u'0'); ++at)
      (format[at] == u'-' ? leftAlign : zeroPad) = true;
    size_t width = 0;
    for (int digits = 0; digits < 2 && at < format.size() && format[at] >= u'0' && format[at] <= u'9';
         ++digits, ++at)
      width = width * 10 + (format[at] - u'0');
    const char16_t conversion = at < format.size() ? format[at] : u'\0';
    const bool numeric = conversion == u'd' || conversion == u'i' || conversion == u'u';
    if (!numeric && conversion != u's') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    if (next != args.end()) {
      if (numeric && !next->IsText())
        AppendNumber(out, next->Number(), conversion == u'u', leftAlign, zeroPad, width);
      else if (conversion == u's' && next->IsText())
        AppendView(out, next->Text(), leftAlign, u' ', width);
      ++next;
    }
    i = at + 1;
  }
  utWString_C result;
  result.AssignN(out.data(), static_cast<int32_t>(out.size()));
  return result;
}
