/*
 * Reads numbers from free text in two steps: LeadingNumber cuts the leading number out in C form,
 * then Qt's locale-independent conversions turn it into a value.
 */
#include "velorit/ui/health/HealthNumbers.h"

#include <limits>

namespace HealthNumbers {

namespace {

// The leading number's characters in C form ("-70.5"), empty for none.
QString LeadingNumber(const QString& text, bool whole) {
  QString number;
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) number += text[i++];
  bool digits = false, separator = false;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      number += c;
      digits = true;
    } else if (!whole && !separator && (c == QLatin1Char('.') || c == QLatin1Char(','))) {
      // Both separators become '.', and a second one ends the number: "1,234.5" reads as 1.234.
      number += QLatin1Char('.');
      separator = true;
    } else {
      break;
    }
  }
  // A sign or separator without a digit is no number, so "-" gives an empty string.
  return digits ? number : QString();
}

}  // namespace

double ReadReal(const QString& text) {
  bool ok = false;
  const double value = LeadingNumber(text, false).toDouble(&ok);
  return ok ? value : 0.0;
}

bool StartsWithReal(const QString& text) { return !LeadingNumber(text, false).isEmpty(); }

int32_t ReadWhole(const QString& text) {
  bool ok = false;
  // The 64-bit value leaves room to clamp: 3000000000 becomes 2147483647 instead of wrapping
  // around.
  const qlonglong value = LeadingNumber(text, true).toLongLong(&ok);
  if (!ok) return 0;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

QString OneDecimal(double value) { return QString::number(value, 'f', 1); }

}  // namespace HealthNumbers
