#pragma once

#include <QString>

#include "utWString.h"

// Texts and conversions that every program's map page writer uses.
namespace MapPageStrings {

utWString_C Wide(const QString& text);
// The text as the inside of a single- or double-quoted script string.
QString JsString(const QString& text);
// A local path as a file address, every character that needs it percent-encoded.
QString FileAddress(const QString& path);

// Advice for a browser that runs no script or blocks the page's active content.
extern const char16_t kBlockedContentAdvice[];

}  // namespace MapPageStrings
