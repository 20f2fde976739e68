/*
 * Holds one food entry and converts it to and from a line of four comma-separated fields. ToText
 * escapes the two free texts and FromText undoes that while splitting, so commas in a name survive
 * the round trip.
 */
#include "velorit/CFoodRecord.h"

#include <string>
#include <vector>

#include "velorit/SportAttributes.h"
#include "utText.h"

namespace {

std::u16string Escape(const utWString_C& text) {
  std::u16string out;
  for (const char16_t* p = text.GetStr(); p && *p; ++p) {
    if (*p == u',' || *p == u'\\') out.push_back(u'\\');
    out.push_back(*p);
  }
  return out;
}

}  // namespace

void CFoodRecord::GetValues(int32_t& kind, utWString_C& name, utWString_C& quantity, double& calories) const {
  kind = m_kind;
  name = m_name;
  quantity = m_quantity;
  calories = m_calories;
}

utWString_C CFoodRecord::ToText() const {
  utWString_C text;
  const std::u16string quantity = Escape(m_quantity);
  const std::u16string name = Escape(m_name);
  // %f keeps six decimals, so 250.5 is stored as 250.500000. Quantity comes before name here, the
  // reverse of GetValues.
  Format(text, u"%d,%f,%s,%s", m_kind, m_calories, quantity.c_str(), name.c_str());
  return text;
}

bool CFoodRecord::FromText(const utWString_C& text, int32_t& kind, double& calories, utWString_C& quantity,
                           utWString_C& name) {
  // Fields split at unescaped commas; the fourth takes the rest of the text.
  std::vector<std::u16string> fields(1);
  for (const char16_t* p = text.GetStr(); p && *p; ++p) {
    // A backslash before any other character, or at the end of the text, is kept as it is.
    if (*p == u'\\' && (p[1] == u',' || p[1] == u'\\')) {
      // Steps past the backslash, so the escaped comma is never seen as a separator.
      fields.back().push_back(*++p);
    } else if (*p == u',' && fields.size() < 4) {
      fields.emplace_back();
    } else {
      fields.back().push_back(*p);
    }
  }
  // Leaves before any output is written, so the caller's values stay untouched on failure.
  if (fields.size() < 4) return false;
  SportAttrText::ToInt(utWString_C(fields[0].c_str()), kind);
  SportAttrText::ToDouble(utWString_C(fields[1].c_str()), calories);
  quantity.Assign(fields[2].c_str());
  name.Assign(fields[3].c_str());
  return true;
}
