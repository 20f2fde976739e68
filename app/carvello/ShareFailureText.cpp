/*
 * Builds the message from a format string filled with the code, whose written line breaks are made
 * real first, because the headline is cut at the first of them. Words found for the code then
 * replace all that follows the headline.
 */
#include "carvello/ShareFailureText.h"

#include "carvello/CShareAPI.h"
#include "carvello/CarvelloStrings.h"
#include "WebText.h"

namespace {

// 0 means no words for the code, which makes the caller keep the full text.
uint32_t ReasonText(int32_t code) {
  switch (code) {
    case CShareAPI::kNoConnection:
      return IDS_SHARE_NO_CONNECTION;
    case CShareAPI::kPortalRefused:
      return IDS_SHARE_REFUSED;
    case CShareAPI::kBadReply:
      return IDS_SHARE_SERVER_ERROR;
    case CShareAPI::kNotLoggedIn:
      return IDS_SHARE_NOT_LOGGED_IN;
    case CShareAPI::kMissingArgument:
      return IDS_SHARE_INCOMPLETE_REQUEST;
    default:
      return 0;
  }
}

}  // namespace

utWString_C ShareFailureText(uint32_t id, int32_t code) {
  const utWString_C format = LoadLangString(id);
  const utWString_C filled = FormatLangString(format.GetStr(), {code});
  // The table keeps a line break as the two characters "\n".
  std::u16string text;
  for (int32_t i = 0; i < filled.GetLength(); ++i) {
    const char16_t unit = filled.GetStr()[i];
    // The bound check lets a lone backslash at the very end through as it is.
    if (unit == u'\\' && i + 1 < filled.GetLength() && filled.GetStr()[i + 1] == u'n') {
      text += u'\n';
      ++i;
    } else {
      text += unit;
    }
  }
  std::u16string words;
  // These words are made at run time, so ReasonText has no string id for them.
  if (code == CShareAPI::kNoSigning) {
    words = SigningFailureText();
  } else if (const uint32_t reason = ReasonText(code)) {
    const utWString_C loaded = LoadLangString(reason);
    words.assign(loaded.GetStr(), static_cast<size_t>(loaded.GetLength()));
  }
  if (words.empty()) return utWString_C(text.c_str());
  // A code the words explain ("Err:9999") means nothing to the user: the headline and the words.
  std::u16string headline = text.substr(0, text.find(u'\n'));
  while (!headline.empty() && headline.back() == u' ') headline.pop_back();
  return utWString_C((headline + u'\n' + words).c_str());
}
