/*
 * Provides the building blocks of an information pane whose values can be changed in place. Head
 * writes a page with a script function UpdateTableValue, Row writes the table rows, and Json
 * produces the text that function parses. The three are tied together by names: a key given to
 * Head must be the id of an element in the page and a member name in the JSON, or that value is
 * not updated.
 */
#include "velorit/InfoPanePage.h"

#include "vrkPagePolicy.h"

namespace InfoPanePage {

std::u16string Head(std::initializer_list<const char16_t*> keys) {
  std::u16string page =
      u"<html>\n<head>\n" + vrkPagePolicy::Meta(vrkPagePolicy::Scripts::kFilesAndBlocks) +
      u"<style type='text/css'>\n"
      u"html, body { margin: 5px; padding: 5px; width: 100%; height: 100%; "
      u"background-color: rgb(232,244,255); font-family: arial, courier, serif; }\n"
      u".data_table { border-collapse: collapse; background-color: rgb(222,239,255); width: 200px; }\n"
      u".data_row { background-color: rgb(90,90,255); }\n"
      u".data_header { font-size: 16px; color: rgb(255,255,255); padding: 2px 4px 2px 4px; "
      u"vertical-align: bottom; }\n"
      u".data_var { font-size: 12px; padding: 2px 4px 2px 2px; white-space: nowrap; }\n"
      u".data_var1 { font-size: 12px; padding: 4px 2px 4px 2px; font-weight: bold; white-space: nowrap; }\n"
      u".data_var2 { font-size: 12px; padding: 4px 2px 4px 15px; white-space: nowrap; }\n"
      u".data { font-size: 12px; padding: 2px 4px 2px 6px; white-space: nowrap; }\n"
      u"</style>\n<script type=\"text/javascript\">\n"
      u"function UpdateTableValue(tableValueJSON) {\n"
      u"var tableValue = JSON.parse(tableValueJSON);\n";
  // Writes one line of script per key. The key is used as a property name after a dot and inside
  // single quotes, so it has to be a plain identifier. An empty string is false in JavaScript, so
  // a member with an empty value leaves its element unchanged.
  for (const char16_t* key : keys) {
    const std::u16string k = key;
    page += u"if (tableValue." + k + u") { document.getElementById('" + k + u"').innerHTML=tableValue." + k +
            u"; }\n";
  }
  page += u"}\n</script>\n</head>\n<body>\n";
  return page;
}

std::u16string Tail() { return u"</body>\n</html>\n"; }

std::u16string Row(const char16_t* labelId, const std::u16string& label, const char16_t* dataCell,
                   const std::u16string& value) {
  // The dataCell argument is the complete opening tag of the value cell; only the closing tag is
  // added here.
  return u"<TR><TD class=data_var1 id=" + std::u16string(labelId) + u">" + label + u"</TD>\n" +
         std::u16string(dataCell) + value + u"</TD></TR>\n";
}

std::u16string Json(const Members& members) {
  std::u16string text = u"{";
  for (size_t i = 0; i < members.size(); ++i) {
    if (i) text += u',';
    // Member names are written as they are, so they must not need escaping; only the values are
    // escaped below.
    text += u'"' + members[i].first + u"\":\"";
    for (const char16_t c : members[i].second) {
      switch (c) {
        case u'\\': text += u"\\\\"; break;
        case u'"': text += u"\\\""; break;
        case u'\n': text += u"\\n"; break;
        case u'\r': text += u"\\r"; break;
        default:
          if (c < 0x20) {
            static constexpr char16_t kHex[] = u"0123456789abcdef";
            text += u"\\u00";
            text += kHex[c >> 4];
            text += kHex[c & 0xF];
          } else {
            text += c;
          }
      }
    }
    text += u'"';
  }
  return text + u"}";
}

std::u16string WithUnit(const std::u16string& number, const std::u16string& unit) { return number + u' ' + unit; }

std::u16string Measured(const std::function<void(utWString_C& number, utWString_C& unit)>& format) {
  utWString_C number, unit;
  format(number, unit);
  return WithUnit(number.GetStr(), unit.GetStr());
}

// Tests whether the first part between colons is exactly "cmd". In ":cmd:5" start is 1 and end is
// 4, so three characters are compared; "cmd" without colons matches too, while "cmdx" does not. An
// empty address or one of colons only is false.
bool IsCommandAddress(const std::u16string& address) {
  const size_t start = address.find_first_not_of(u':');
  if (start == std::u16string::npos) return false;
  const size_t end = address.find(u':', start);
  return address.compare(start, end == std::u16string::npos ? std::u16string::npos : end - start, u"cmd") == 0;
}

}  // namespace InfoPanePage
