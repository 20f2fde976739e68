/*
 * Converts UTF-16 texts for the places of a page where they land: HTML, addresses and script
 * strings. The appenders walk their input once and add to the end of the caller's string, so
 * output from several calls can be joined. HTML and script escapes work on UTF-16 units, while the
 * address functions first go to UTF-8 and work on bytes. The checks at the end change no text;
 * they accept or refuse it.
 */
#include "vrkPageEscape.h"

#include <string_view>

#include "utUtf8Text.h"
#include "utWString.h"

namespace vrkPageEscape {

namespace {

// A string_view must not be built from a null pointer, so null becomes an empty view here and the
// callers need no test of their own.
std::u16string_view View(const char16_t* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes the highest digit first: value 0x3c with two digits shifts by 4 and then 0, giving "3c".
// Bits above the requested digits are lost, so callers pick a width that fits.
void AppendHex(std::u16string& out, uint32_t value, int digits) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 15];
}

void AppendHtml(std::u16string& out, const char16_t* text, bool attribute) {
  for (const char16_t unit : View(text)) {
    switch (unit) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'\'':
        out += u"&#39;";
        break;
      case u'\n':
        out += attribute ? u"&#10;" : u"<br />";
        break;
      // Dropping CR in element content makes a CRLF pair one line break; an attribute keeps both
      // units.
      case u'\r':
        if (attribute) out += u"&#13;";
        break;
      case u'\t':
        out += attribute ? u"&#9;" : u"\t";
        break;
      default:
        // Other controls are not allowed in a page.
        if (unit >= 0x20 && unit != 0x7F) out += unit;
    }
  }
}

// Length of the scheme before its ':' (at least two characters, so that a drive letter is not
// taken for one), or 0.
size_t SchemeLength(std::u16string_view text) {
  auto isAlpha = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  if (text.empty() || !isAlpha(text[0])) return 0;
  size_t i = 1;
  while (i < text.size() && (isAlpha(text[i]) || (text[i] >= u'0' && text[i] <= u'9') || text[i] == u'+' ||
                             text[i] == u'-' || text[i] == u'.'))
    ++i;
  // "http:" stops at 4 and is a scheme; "C:" stops at 1 and counts as a local path, as does a text
  // without a colon.
  return i >= 2 && i < text.size() && text[i] == u':' ? i : 0;
}

bool SchemeIs(std::u16string_view scheme, std::u16string_view name) {
  if (scheme.size() != name.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    char16_t c = scheme[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != name[i]) return false;
  }
  return true;
}

}  // namespace

void AppendHtmlText(std::u16string& out, const char16_t* text) { AppendHtml(out, text, false); }

void AppendHtmlAttr(std::u16string& out, const char16_t* text) { AppendHtml(out, text, true); }

std::u16string PlainOfHtmlText(const char16_t* html) {
  struct Written {
    std::u16string_view form;
    char16_t unit;
  };
  static constexpr Written kWritten[] = {{u"&amp;", u'&'},  {u"&lt;", u'<'},   {u"&gt;", u'>'},
                                         {u"&quot;", u'"'}, {u"&#39;", u'\''}, {u"<br />", u'\n'}};
  const std::u16string_view text = View(html);
  std::u16string plain;
  // Going left to right and stepping over a whole form keeps decoded text from being decoded
  // again: "&amp;lt;" gives "&lt;", not "<".
  for (size_t at = 0; at < text.size();) {
    const Written* found = nullptr;
    for (const Written& written : kWritten)
      if (text.substr(at, written.form.size()) == written.form) found = &written;
    plain += found ? found->unit : text[at];
    at += found ? found->form.size() : 1;
  }
  return plain;
}

bool AppendUrlAttr(std::u16string& out, const char16_t* text) {
  const std::u16string_view view = View(text);
  const std::u16string_view scheme = view.substr(0, SchemeLength(view));
  // The refusal comes before the first write, so out is untouched when the result is false.
  if (!scheme.empty() && !SchemeIs(scheme, u"http") && !SchemeIs(scheme, u"https") &&
      !SchemeIs(scheme, u"file"))
    return false;
  for (const unsigned char byte : utToUtf8(view)) {
    // After a scheme '%', '#' and '?' keep their meaning in the address. In a local path they
    // belong to the file name, so "a#1.jpg" becomes "a%231.jpg".
    const bool reserved = byte <= 0x20 || byte >= 0x7F || byte == '"' || byte == '\'' || byte == '<' ||
                          byte == '>' || byte == '`' || byte == '\\' ||
                          (scheme.empty() && (byte == '%' || byte == '#' || byte == '?'));
    if (reserved) {
      out += u'%';
      AppendHex(out, byte, 2);
    } else if (byte == '&') {
      out += u"&amp;";
    } else {
      out += static_cast<char16_t>(byte);
    }
  }
  return true;
}

void AppendUrlQueryValue(std::u16string& out, const char16_t* text) {
  for (const unsigned char byte : utToUtf8(View(text))) {
    // '&' is encoded as "%26" here, so the value can neither start another parameter nor need an
    // HTML entity.
    const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      out += static_cast<char16_t>(byte);
    } else {
      out += u'%';
      AppendHex(out, byte, 2);
    }
  }
}

void AppendJsString(std::u16string& out, const char16_t* text) {
  const std::u16string_view view = WithoutTrailingLineEnds(View(text));
  for (size_t i = 0; i < view.size(); ++i) {
    const char16_t unit = view[i];
    // A complete pair is copied whole and the index moves past its low half; otherwise the test
    // for lone surrogates below would split it.
    if (IsHighSurrogate(unit) && i + 1 < view.size() && IsLowSurrogate(view[i + 1])) {
      out += unit;
      out += view[++i];
      continue;
    }
    if (AppendJsBackslashEscape(out, unit)) continue;
    // Two hex digits are enough, since these units are all below 0x80.
    if (unit < 0x20 || unit == 0x7F || unit == u'<' || unit == u'>' || unit == u'&') {
      out += u"\\x";
      AppendHex(out, unit, 2);
    } else if (unit == 0x2028 || unit == 0x2029 || IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      out += u"\\u";
      AppendHex(out, unit, 4);
    } else {
      out += unit;
    }
  }
}

bool ParseRating(const char16_t* text, int32_t& rating) {
  const std::u16string_view view = View(text);
  if (view.size() != 1 || view[0] < u'1' || view[0] > u'5') return false;
  rating = view[0] - u'0';
  return true;
}

bool IsIconName(const char16_t* text) {
  const std::u16string_view view = View(text);
  if (view.empty() || view.size() > 128 || view[0] == u'.') return false;
  for (const char16_t unit : view) {
    if (unit < 0x20 || unit == 0x7F || unit == 0x2028 || unit == 0x2029) return false;
    if (std::u16string_view(u"/\\:\"'<>&`").find(unit) != std::u16string_view::npos) return false;
  }
  return true;
}

}  // namespace vrkPageEscape
