/*
 * Holds the fixed table of languages the user can choose from, each identifier paired with the
 * label that stands for it.
 */
#pragma once

#include <cstdint>

// The display languages Wayfarn offers, in the options dialog's order.
struct DisplayLanguage_S {
  uint16_t id;  // Windows language identifier
  const char16_t* name;
};
// Being inline, the table is one object for all sources that include it, so a row is added here
// once.
inline constexpr DisplayLanguage_S kDisplayLanguages[] = {
    {1033, u"English"},
    {2052, u"简体中文 / Simplified Chinese (P.R.C.)"},
    {1028, u"正體中文 / Traditional Chinese"},
    {1054, u"ภาษาไทย / Thailand"},
    {1029, u"Česky / Czech"},
    {1043, u"Nederlands / Dutch (Netherlands)"},
    {1036, u"Français / French (France)"},
    {1031, u"Deutsch / German (Germany)"},
    {1040, u"Italiano / Italian (Italy)"},
    {1041, u"日本語 / Japanese"},
    {1042, u"한국어 / Korean"},
    {1046, u"Portuguese / Portuguese"},
    {1049, u"Русский язык / Russian"},
    {3082, u"español / Spanish"},
};
