/*
 * Fills printf-style texts from the string table without passing a whole table text to printf. A
 * parser splits a format into its conversions, and FormatChecked compares the kinds of the
 * translated and the English format to choose which one to fill. The filling then copies the
 * literal pieces and formats each conversion alone with its argument.
 */
#include "velorit/CheckedLangFormat.h"

#include <cstdio>

#include "utLangString.h"

namespace {

// One conversion of a format: where it stands, its length and its kind.
struct Conversion_S {
  qsizetype at = 0;
  qsizetype length = 0;
  CheckedArg_S::Kind kind = CheckedArg_S::kNumber;
};

// Keeps width and precision at 99 or less, which bounds what FillOne writes into its 512
// characters: the largest double under "%.99f" takes a sign, 309 digits, a point and 99 decimals,
// 410 in all.
constexpr int kMostDigits = 2;

// Moves i past the digits and fails on the third. No digits at all is fine, as in "%d".
bool ReadDigits(const QString& format, qsizetype& i) {
  int digits = 0;
  while (i < format.size() && format[i].isDigit()) {
    ++i;
    if (++digits > kMostDigits) return false;
  }
  return true;
}

// The conversions of the format, or none when one is not of the three kinds; "%%" is none.
std::optional<std::vector<Conversion_S>> ParseConversions(const QString& format) {
  std::vector<Conversion_S> out;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    const qsizetype at = i++;
    // i now stands on the second percent sign, and the loop's own step moves past it, so it cannot
    // start a conversion.
    if (i < format.size() && format[i] == u'%') continue;
    while (i < format.size() && QStringView(u"-+ #0").contains(format[i])) ++i;
    if (!ReadDigits(format, i)) return std::nullopt;
    if (i < format.size() && format[i] == u'.') {
      ++i;
      if (!ReadDigits(format, i)) return std::nullopt;
    }
    // One 'l' is accepted; "%lld" fails below, because its second 'l' is no known conversion.
    if (i < format.size() && format[i] == u'l') ++i;
    // The format ended inside a conversion, as "100%" does, so the whole format is refused.
    if (i >= format.size()) return std::nullopt;
    const QChar c = format[i];
    CheckedArg_S::Kind kind;
    if (c == u'd' || c == u'i') {
      kind = CheckedArg_S::kNumber;
    } else if (c == u'f') {
      kind = CheckedArg_S::kReal;
    } else if (c == u's' || c == u'S') {
      kind = CheckedArg_S::kText;
    } else {
      return std::nullopt;
    }
    // For "%5.1f km", at is 0 and i stops on the 'f' at 4, giving length 5.
    out.push_back({at, i - at + 1, kind});
  }
  return out;
}

std::vector<CheckedArg_S::Kind> KindsOf(const std::vector<Conversion_S>& conversions) {
  std::vector<CheckedArg_S::Kind> kinds;
  for (const Conversion_S& c : conversions) kinds.push_back(c.kind);
  return kinds;
}

QString FillOne(const QString& directive, const Conversion_S& conversion, const CheckedArg_S* arg) {
  // A conversion beyond the last argument becomes empty text.
  if (!arg) return QString();
  QByteArray c = directive.toLatin1();
  // The value passed below is a plain int or double, so the length modifier has to go: "%ld"
  // becomes "%d".
  c.replace('l', "");
  char buffer[512];
  switch (conversion.kind) {
    case CheckedArg_S::kNumber: {
      c.back() = 'd';
      const int value = arg->kind == CheckedArg_S::kReal ? static_cast<int>(arg->real) : arg->number;
      std::snprintf(buffer, sizeof buffer, c.constData(), value);
      return QString::fromLatin1(buffer);
    }
    case CheckedArg_S::kReal: {
      const double value = arg->kind == CheckedArg_S::kNumber ? arg->number : arg->real;
      std::snprintf(buffer, sizeof buffer, c.constData(), value);
      return QString::fromLatin1(buffer);
    }
    // Texts bypass snprintf, so their length is not bound by the buffer; flags, width and
    // precision have no effect on them.
    case CheckedArg_S::kText:
      break;
  }
  return arg->kind == CheckedArg_S::kText ? arg->text
         : arg->kind == CheckedArg_S::kReal ? QString::number(arg->real)
                                             : QString::number(arg->number);
}

QString Fill(const QString& format, const std::vector<Conversion_S>& conversions,
             std::initializer_list<CheckedArg_S> args) {
  QString out;
  qsizetype from = 0;
  const CheckedArg_S* next = args.begin();
  for (const Conversion_S& c : conversions) {
    out += QStringView(format).mid(from, c.at - from).toString().replace(QStringLiteral("%%"), QStringLiteral("%"));
    out += FillOne(format.mid(c.at, c.length), c, next != args.end() ? next : nullptr);
    if (next != args.end()) ++next;
    from = c.at + c.length;
  }
  // "%%" is turned into "%" only in literal pieces, before any argument is joined on, so percent
  // signs inside an argument stay as they are. "%d%% done" with 45 leaves the tail "%% done" and
  // yields "45% done".
  out += format.mid(from).replace(QStringLiteral("%%"), QStringLiteral("%"));
  return out;
}

}  // namespace

std::optional<std::vector<CheckedArg_S::Kind>> FormatConversions(const QString& format) {
  const auto conversions = ParseConversions(format);
  if (!conversions) return std::nullopt;
  return KindsOf(*conversions);
}

QString FormatChecked(const QString& translated, const QString& english, std::initializer_list<CheckedArg_S> args) {
  const auto theirs = ParseConversions(translated);
  const auto ours = ParseConversions(english);
  // Order counts, since arguments are taken by position: a translation that swaps "%s" and "%d" is
  // not used. Differing widths or precisions do not matter.
  if (theirs && ours && KindsOf(*theirs) == KindsOf(*ours)) return Fill(translated, *theirs, args);
  if (ours) return Fill(english, *ours, args);
  // The English format cannot be parsed either, so it is returned as it stands, with no argument
  // filled in.
  return english;
}

namespace {

QString ToQString(const utWString_C& s) { return s.GetStr() ? QString::fromUtf16(s.GetStr()) : QString(); }

}  // namespace

QString TableText(uint32_t id) { return ToQString(LoadLangString(id)); }

QString FormatCheckedLangText(uint32_t id, std::initializer_list<CheckedArg_S> args) {
  return FormatChecked(ToQString(LoadLangString(id)), ToQString(LoadEnglishLangString(id)), args);
}
