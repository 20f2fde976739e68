#include "XmlText.h"

#include <string>

#include "ExchangeText.h"

namespace {

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Calls take(unit) for each unit of the text that XML 1.0 allows; a surrogate counts only as a part
// of its pair, since a lone one has no UTF-8 form.
template <typename Take>
void EachAllowed(const char16_t* text, Take take) {
  for (const char16_t* p = text; p != nullptr && *p != 0; ++p) {
    const char16_t unit = *p;
    if (IsHigh(unit) && IsLow(p[1])) {
      take(unit);
      take(*++p);
    } else if (unit < 0x20 ? unit == u'\t' || unit == u'\n' || unit == u'\r'
                           : unit != 0xFFFE && unit != 0xFFFF && !IsHigh(unit) && !IsLow(unit)) {
      take(unit);
    }
  }
}

}  // namespace

bool AppendXmlEscaped(utTextBuf_C& out, const char16_t* text) {
  std::u16string escaped;
  EachAllowed(text, [&escaped](char16_t unit) {
    switch (unit) {
      case u'&':
        escaped += u"&amp;";
        break;
      case u'<':
        escaped += u"&lt;";
        break;
      case u'>':
        escaped += u"&gt;";
        break;
      case u'"':
        escaped += u"&quot;";
        break;
      case u'\'':
        escaped += u"&apos;";
        break;
      default:
        escaped += unit;
    }
  });
  return AppendText(out, escaped);
}

bool AppendCData(utTextBuf_C& out, const char16_t* text) {
  std::u16string section = u"<![CDATA[";
  int brackets = 0;  // ']' written just before, counted after dropped units
  EachAllowed(text, [&section, &brackets](char16_t unit) {
    // "]]" closes this section and the '>' starts the next one.
    if (unit == u'>' && brackets >= 2) section += u"]]><![CDATA[";
    brackets = unit == u']' ? brackets + 1 : 0;
    section += unit;
  });
  section += u"]]>";
  return AppendText(out, section);
}
