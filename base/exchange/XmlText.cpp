#include "XmlText.h"

#include <string>

#include "ExchangeText.h"

namespace {

bool AllowedInXml(char16_t unit) {
  if (unit < 0x20) return unit == u'\t' || unit == u'\n' || unit == u'\r';
  return unit != 0xFFFE && unit != 0xFFFF;
}

}  // namespace

bool AppendXmlEscaped(utTextBuf_C& out, const char16_t* text) {
  std::u16string escaped;
  for (const char16_t* p = text; p != nullptr && *p != 0; ++p) {
    switch (*p) {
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
        if (AllowedInXml(*p)) escaped += *p;
    }
  }
  return AppendText(out, escaped);
}

bool AppendCData(utTextBuf_C& out, const char16_t* text) {
  std::u16string section = u"<![CDATA[";
  int brackets = 0;  // ']' written just before, counted after dropped units
  for (const char16_t* p = text; p != nullptr && *p != 0; ++p) {
    if (!AllowedInXml(*p)) continue;
    // "]]" closes this section and the '>' starts the next one.
    if (*p == u'>' && brackets >= 2) section += u"]]><![CDATA[";
    brackets = *p == u']' ? brackets + 1 : 0;
    section += *p;
  }
  section += u"]]>";
  return AppendText(out, section);
}
