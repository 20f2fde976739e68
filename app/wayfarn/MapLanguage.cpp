/*
 * Chooses the map page's language from the display setting and the desktop's first interface
 * language. The script path and the language code both come from the same index, which is worked
 * out afresh on every call.
 */
#include "wayfarn/MapLanguage.h"

#include "wayfarn/CRegistrySetting.h"
#include "MapPageLanguage.h"

QLocale::Language DesktopMapLanguage(const QStringList& uiLanguages) {
  return uiLanguages.isEmpty() ? QLocale::English : QLocale(uiLanguages.front()).language();
}

int32_t GetMapLanguageIndex() {
  return MapPageLanguageIndex(CRegistrySetting::g_GetDisplayLanguage(),
                              DesktopMapLanguage(QLocale::system().uiLanguages()));
}

QString GetMapLanguageFile() {
  return QStringLiteral("/web/js/gmap/stbl/") + QString::fromStdU16String(MapPageLanguageScript(GetMapLanguageIndex()));
}

QString GetMapLanguageCode() { return QString::fromStdU16String(MapPageLanguageCode(GetMapLanguageIndex())); }
