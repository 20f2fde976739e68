#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>

// Wayfarn's map page language (MapPageLanguage.h): the "DisplayLanguage" setting, else the first
// of the desktop's user-interface languages.
QLocale::Language DesktopMapLanguage(const QStringList& uiLanguages);
int32_t GetMapLanguageIndex();
// "/web/js/gmap/stbl/" and the language's text table.
QString GetMapLanguageFile();
QString GetMapLanguageCode();
