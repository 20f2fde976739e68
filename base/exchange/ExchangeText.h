#pragma once

#include <cstdint>
#include <string>

#include "utFileTime.h"
#include "utTextBuf.h"

// Number and text pieces of the exchange writers. Numbers are written in the C locale's form
// whatever locale the process runs in, since the files are read by other programs.

// As printf's "%.*f": decimals digits after a '.', rounded to nearest.
std::u16string FixedText(double value, int decimals);
// The same characters into [first, last), as std::to_chars writes them (the last one when they do
// not fit); the end of the characters written.
inline constexpr int kFixedCharsMax = 400;
char* FixedChars(char* first, char* last, double value, int decimals);
// A height in metres as "%f" writes it, without the noise of a height that was held as a float
// (72.8f widens to 72.80000305): such a value is written as the shortest decimal that reads back
// as the same float (72.800000); any other value as it is.
std::u16string HeightText(double metres);
// As printf's "%d".
std::u16string IntText(int64_t value);
// As printf's "%d" of the value truncated toward zero, clamped to the 32-bit range; NaN gives 0.
std::u16string TruncatedText(double value);
// As printf's "%0*d": at least width digits, zeros in front (a '-' comes before them).
std::u16string ZeroPadded(int64_t value, int width);
// "YYYY-MM-DDThh:mm:ssZ", the xsd:dateTime of the time in UTC; empty when the time has no calendar
// form with a four-digit year.
std::u16string IsoUtcTimeText(const utFileTime_C& time);
// The same text in ASCII, kIsoTimeChars characters into `out` (no terminator); false, and
// nothing written, when IsoUtcTimeText is empty.
inline constexpr int kIsoTimeChars = 20;
bool IsoUtcTimeChars(const utFileTime_C& time, char* out);
// The text padded in front with blanks to at least width units.
std::u16string RightAligned(std::u16string text, int width);
// Appends the whole text; an empty text appends nothing. False when memory runs out.
bool AppendText(utTextBuf_C& out, const std::u16string& text);
