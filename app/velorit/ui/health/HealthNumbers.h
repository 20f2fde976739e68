#pragma once

#include <QString>

#include <cstdint>

// Numbers typed into the health dialogs, read leniently: blanks before the number, a sign, digits
// and one decimal separator ('.' or ','), and nothing after them counts; no number reads as 0.
namespace HealthNumbers {

double ReadReal(const QString& text);
// The text starts with a number ReadReal reads ("70,5 kg" does, "abc" does not).
bool StartsWithReal(const QString& text);
// The leading whole number ("12.7" is 12).
int32_t ReadWhole(const QString& text);
// "%.1f".
QString OneDecimal(double value);

}  // namespace HealthNumbers
