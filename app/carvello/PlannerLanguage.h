#pragma once

#include <QLocale>
#include <cstdint>

// The Windows language identifier of a desktop locale, as the planner stores it in
// "DisplayLanguage": Chinese of Taiwan and Hong Kong 1028, other Chinese 2052, Czech 1029, German
// 1031, Spanish 3082, French 1036, Italian 1040, Japanese 1041, Korean 1042, Dutch 1043, Russian
// 1049, Thai 1054, every other language 1033.
uint16_t PlannerLanguageOf(const QLocale& locale);
