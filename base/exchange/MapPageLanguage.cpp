/*
 * Maps a language setting to a row number of kLanguages and turns that number into a script name,
 * a map code or a small script file. MapPageLanguageIndex finds the row; the other functions take
 * it and use row 0 for a number outside the table.
 */
#include "MapPageLanguage.h"

#include <array>
#include <filesystem>
#include <utility>

#include "DesktopLanguage.h"
#include "ScratchFile.h"
#include "vrkLanguage.h"

namespace {

// Language identifier and map code of each index.
constexpr std::array<std::pair<uint16_t, const char16_t*>, kLanguageCount> kLanguages{{
    {1033, u"en"},
    {2052, u"zh-CN"},
    {1028, u"zh-TW"},
    {1043, u"nl"},
    {1036, u"fr"},
    {1031, u"de"},
    {1040, u"it"},
    {1041, u"ja"},
    {1046, u"pt"},
    {1049, u"ru"},
    {3082, u"es"},
    {1042, u"ko"},
}};

bool InRange(int32_t index) { return index >= 0 && index < kLanguageCount; }

}  // namespace

int32_t MapPageLanguageIndex(uint16_t displayLanguage, QLocale::Language desktopLanguage) {
  const uint16_t id = displayLanguage != 0 ? displayLanguage : PrimaryLanguageId(desktopLanguage);
  // Row 0 is left out because it is also the answer for no match: 2052 gives 1, while 1033 and an
  // unknown id both give 0. A setting that is not in the table does not fall back to the desktop
  // language.
  for (int32_t i = 1; i < kLanguageCount; ++i)
    if (kLanguages[static_cast<size_t>(i)].first == id) return i;
  return 0;
}

std::u16string MapPageLanguageScript(int32_t index) {
  // LanguageName gets the same index as kLanguages, so both must keep the languages in one order.
  return std::u16string(LanguageName(InRange(index) ? index : 0)) + u".js";
}

const char16_t* MapPageLanguageCode(int32_t index) {
  return kLanguages[static_cast<size_t>(InRange(index) ? index : 0)].second;
}

bool WriteMapPageLanguageScript(const QString& path, int32_t index, QString* error) {
  // The code goes between the quotes unescaped, so a code in the table must not hold a quote.
  const QString text =
      QStringLiteral("var gvoGMapLang = '") + QString::fromStdU16String(MapPageLanguageCode(index)) + QStringLiteral("';\n");
  const FileReplaceResult written =
      WriteScratchUtf16File(std::filesystem::path(path.toStdU16String()), text.toStdU16String());
  if (!written && error) *error = QString::fromStdString(written.error.message());
  return static_cast<bool>(written);
}
