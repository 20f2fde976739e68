#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "utWString.h"

// Tag texts of destinations: words separated by blanks or tabs, a tag with blanks in double
// quotes. The tokens in text order; "" gives no token, an unclosed quote runs to the end.
void SplitTagText(const utWString_C& text, std::vector<utWString_C>& tokens);
// Every unit below 256 (an empty text is narrow).
bool IsNarrowText(const utWString_C& text);

// One route of a route group text: its name and the names of its destinations.
struct RouteGroupText_S {
  std::u16string name;
  std::vector<std::u16string> members;
};
// "((route)(destination)...)((route)...)": parts in nesting parentheses, read from the front while
// the text starts with "("; a part whose parentheses never balance runs to the end of the text.
std::vector<RouteGroupText_S> ParseRouteInfo(std::u16string_view text);
