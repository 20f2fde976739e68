#include "wayfarn/DestTagText.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The part at the front of text (which starts with "("): what lies between the opening
// parenthesis and the one that balances it, or the rest of the text when none does. The part is
// taken off the text.
std::u16string_view TakePart(std::u16string_view& text) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'(') {
      ++depth;
    } else if (text[i] == u')' && --depth == 0) {
      const std::u16string_view part = text.substr(1, i - 1);
      text.remove_prefix(i + 1);
      return part;
    }
  }
  const std::u16string_view part = text.substr(1);
  text = {};
  return part;
}

bool StartsPart(std::u16string_view text) { return !text.empty() && text.front() == u'('; }

}  // namespace

void SplitTagText(const utWString_C& text, std::vector<utWString_C>& tokens) {
  const std::u16string_view all(text.IsEmpty() ? u"" : text.GetStr());
  size_t i = 0;
  while (i < all.size()) {
    while (i < all.size() && IsBlank(all[i])) ++i;
    if (i >= all.size()) break;
    size_t start = i;
    size_t end = i;
    if (all[i] == u'"') {
      start = ++i;
      while (i < all.size() && all[i] != u'"') ++i;
      end = i;
      if (i < all.size()) ++i;
    } else {
      while (i < all.size() && !IsBlank(all[i])) ++i;
      end = i;
    }
    if (end > start) tokens.emplace_back(std::u16string(all.substr(start, end - start)).c_str());
  }
}

bool IsNarrowText(const utWString_C& text) {
  const std::u16string_view all(text.IsEmpty() ? u"" : text.GetStr());
  for (char16_t c : all) {
    if (c >= 256) return false;
  }
  return true;
}

std::vector<RouteGroupText_S> ParseRouteInfo(std::u16string_view text) {
  std::vector<RouteGroupText_S> groups;
  while (StartsPart(text)) {
    std::u16string_view group = TakePart(text);
    RouteGroupText_S& route = groups.emplace_back();
    if (StartsPart(group)) route.name = TakePart(group);
    while (StartsPart(group)) route.members.emplace_back(TakePart(group));
  }
  return groups;
}
