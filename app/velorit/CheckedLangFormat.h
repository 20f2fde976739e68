#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

// One argument of a checked text: a whole number for %d, a real number for %f, a text for %s.
struct CheckedArg_S {
  enum Kind : int32_t { kNumber = 0, kReal = 1, kText = 2 };
  CheckedArg_S(int32_t value) : kind(kNumber), number(value) {}
  CheckedArg_S(double value) : kind(kReal), real(value) {}
  CheckedArg_S(const QString& value) : kind(kText), text(value) {}
  CheckedArg_S(const char* value) : kind(kText), text(QString::fromUtf8(value)) {}

  Kind kind;
  int32_t number = 0;
  double real = 0.0;
  QString text;
};

// The conversion kinds of a format in order (%d and %i numbers, %f reals, %s texts, each with
// flags, width and precision); none when the format holds any other conversion.
std::optional<std::vector<CheckedArg_S::Kind>> FormatConversions(const QString& format);

// Fills the translated format when its conversions match the English one's in number and kind,
// else the English format; each conversion is filled by itself, so no table text becomes a printf
// format. An argument of another kind than its conversion is converted to it.
QString FormatChecked(const QString& translated, const QString& english, std::initializer_list<CheckedArg_S> args);

// A string-table number's text in the display language.
QString TableText(uint32_t id);

// FormatChecked of a string-table number's text in the display language and in English.
QString FormatCheckedLangText(uint32_t id, std::initializer_list<CheckedArg_S> args);
