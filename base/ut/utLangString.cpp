#include "utLangString.h"

#include <atomic>
#include <string_view>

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

void AppendNarrow(utWString_C& out, const char* text) {
  for (const char* c = text; c && *c; ++c) out.Append(static_cast<char16_t>(static_cast<unsigned char>(*c)));
}

}  // namespace

utWString_C utLangStringTable_C::Text(uint32_t id, uint16_t language) const {
  return FirstLine(WholeText(id, language).GetStr());
}

utWString_C utLangStringTable_C::WholeText(uint32_t id, uint16_t language) const {
  for (const utLangStringRow_S& row : m_rows) {
    if (row.id != id) continue;
    const bool chinese = language == kLangChineseTaiwan && row.chinese && row.chinese[0] != u'\0';
    return utWString_C(chinese ? row.chinese : row.english ? row.english : u"");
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

utWString_C LoadWholeLangString(uint32_t id) {
  const utLangStringTable_C* table = g_table;
  return table ? table->WholeText(id, g_language) : utWString_C();
}

utWString_C LoadEnglishLangString(uint32_t id) {
  const utLangStringTable_C* table = g_table;
  return table ? table->Text(id, kLangEnglishUs) : utWString_C();
}

utWString_C FormatLangString(const char16_t* format, std::initializer_list<utLangArg_S> args) {
  utWString_C out;
  if (!format) return out;
  const utLangArg_S* next = args.begin();
  for (const char16_t* c = format; *c; ++c) {
    if (*c != u'%' || !c[1]) {
      out.Append(*c);
      continue;
    }
    const char16_t kind = c[1];
    if (kind == u'%') {
      out.Append(u'%');
      ++c;
      continue;
    }
    const bool wantsNumber = kind == u'd';
    const bool wantsText = kind == u's' || kind == u'S';
    if (next == args.end() || !(wantsNumber || wantsText) || next->isText != wantsText) {
      out.Append(*c);
      continue;
    }
    if (wantsNumber) {
      utWString_C number;
      Format(number, u"%d", next->number);
      out.Append(number);
    } else if (next->wide) {
      out.Append(next->wide);
    } else {
      AppendNarrow(out, next->narrow);
    }
    ++next;
    ++c;
  }
  return out;
}
