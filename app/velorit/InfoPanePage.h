#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "utWString.h"

// The frame that the replay's point pane and the activity map's markers pane share: the style
// block, the page script that puts values into cells by element id, the update record as JSON
// members in a fixed order, and the command addresses the panes refuse to follow.
namespace InfoPanePage {

// Key and text of one cell update, in page order.
using Members = std::vector<std::pair<std::u16string, std::u16string>>;

// "<html>" to "<body>": the style element of the panes and the script of UpdateTableValue, which
// sets the inner HTML of each listed element whose value in its argument is not empty.
std::u16string Head(std::initializer_list<const char16_t*> keys);
// "</body>" and "</html>".
std::u16string Tail();
// `<TR><TD class=data_var1 id=Key>label</TD>` followed by `<TD class=data...>` with the value.
std::u16string Row(const char16_t* labelId, const std::u16string& label, const char16_t* dataCell,
                   const std::u16string& value);

// The members as one JSON object, strings quoted with backslash, double quote, line feed and
// carriage return escaped, and the other controls as \u00XX.
std::u16string Json(const Members& members);

// Number, a blank and the unit (the unit may be empty).
std::u16string WithUnit(const std::u16string& number, const std::u16string& unit);

// Number, a blank and unit, as a formatter of the unit system writes them.
std::u16string Measured(const std::function<void(utWString_C& number, utWString_C& unit)>& format);

// True when the address's first colon-separated piece (runs of colons count as one, leading ones
// give no empty piece) is "cmd"; such navigations are cancelled.
bool IsCommandAddress(const std::u16string& address);

}  // namespace InfoPanePage
