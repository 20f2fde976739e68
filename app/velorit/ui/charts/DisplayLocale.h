#pragma once

#include <QLocale>

// The locale of the display language of the texts (LoadLangString): Traditional Chinese (Taiwan)
// or English (United States).
QLocale DisplayLocale();
