#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <string>

// The language of the map pages: an index 0 to 11 into the page's text tables and the map's
// language codes (0 English, the row every unknown index falls back to).
//
// The "DisplayLanguage" setting decides; when it is 0 the desktop's language stands for one of
// the program's own languages (Portuguese is not among them: it is reached only by the setting).
int32_t MapPageLanguageIndex(uint16_t displayLanguage, QLocale::Language desktopLanguage);
// "EN.js", "SimplifiedChinese.js", ... for the index; "EN.js" outside 0 to 11.
std::u16string MapPageLanguageScript(int32_t index);
// "en", "zh-CN", ... for the index; "en" outside 0 to 11.
const char16_t* MapPageLanguageCode(int32_t index);
// Writes the page's language script "var gvoGMapLang = '<code>';" as UTF-16LE with a byte-order
// mark; false when the file cannot be written, with the reason in *error.
bool WriteMapPageLanguageScript(const QString& path, int32_t index, QString* error = nullptr);
