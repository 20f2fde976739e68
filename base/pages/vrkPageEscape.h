#pragma once

#include <cstdint>
#include <string>

// Escapes for the texts that go into map pages and their information balloons, one per context
// in which a text lands, and checks of the values that must have a fixed form there. Imported
// names are outside input: whatever they hold, they stay inside their context.
namespace vrkPageEscape {

// HTML element content: '&', '<', '>', '"' and '\'' as entities, LF as "<br />"; CR and the
// controls other than TAB are dropped.
void AppendHtmlText(std::u16string& out, const char16_t* text);
// The text AppendHtmlText wrote, given back: its five entities and "<br />" become the characters
// they stand for; anything else stays as it is (markup of other writers too).
std::u16string PlainOfHtmlText(const char16_t* html);
// A quoted attribute value: like element content, with TAB, LF and CR as character references.
void AppendHtmlAttr(std::u16string& out, const char16_t* text);
// A link or image address inside a quoted attribute. An address with a scheme other than http,
// https or file is refused: nothing is written and the result is false. A local path (no scheme)
// has '%', '#' and '?' percent-encoded as well; every address has controls, blanks, quotes, '<',
// '>', '`', '\\' and non-ASCII characters (as UTF-8) percent-encoded, and '&' as "&amp;".
bool AppendUrlAttr(std::u16string& out, const char16_t* text);
// A value inside the query of an address in a quoted attribute: everything but letters, digits
// and "-._~" percent-encoded (UTF-8).
void AppendUrlQueryValue(std::u16string& out, const char16_t* text);
// The body of a JavaScript string literal (either quote) inside a <script> element of an HTML or
// XHTML page: trailing LFs and then CRs are removed; TAB, LF and CR become \t, \n and \r; quotes
// and the backslash get a backslash; '<', '>' and '&' and the other controls become \xNN, so
// neither "</script>" nor "]]>" can end the element; U+2028, U+2029 and unpaired surrogates become
// \uNNNN. Surrogate pairs pass unchanged.
void AppendJsString(std::u16string& out, const char16_t* text);

// A rating value shown on a page is one decimal digit from 1 to 5; anything else gives false.
bool ParseRating(const char16_t* text, int32_t& rating);
// An icon name is a plain file name of at most 128 units: no separators, no leading dot, no
// controls and none of the characters that mean something in markup or script.
bool IsIconName(const char16_t* text);

}  // namespace vrkPageEscape
