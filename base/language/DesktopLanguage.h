#pragma once

#include <QLocale>

#include <cstdint>

// The desktop's language as Windows language identifiers, the one mapping every program uses.

// The identifier of a locale among the languages the programs offer (Chinese by its script or
// territory: Taiwan and Hong Kong are Traditional; Portuguese and Thai included); 1033 for any other.
uint16_t LanguageIdOfLocale(const QLocale& locale);
// The identifier that stands for a primary language when the "DisplayLanguage" setting is 0:
// Chinese 1028, Czech 1029, German 1031, Spanish 3082, French 1036, Italian 1040, Japanese 1041,
// Korean 1042, Dutch 1043, Russian 1049, Thai 1054, any other 1033.
uint16_t PrimaryLanguageId(QLocale::Language language);
// The desktop's language as far as the string tables carry it: Chinese (Taiwan) for a Traditional
// Chinese desktop, English (United States) for every other.
uint16_t DesktopLanguage();
