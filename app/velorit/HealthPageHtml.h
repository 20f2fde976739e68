#pragma once

#include <QString>

// The pieces of the weight control information pages: the head with the progress-bar scripts and
// the style rules, and the one-row tables.

// The head up to "<body>\n": body margin and padding ("3px"), background ("rgb(220,220,226)") and
// the vertical padding of the label and value cells ("2px" or "4px").
QString HealthPageHead(const char* margin, const char* background, const char* cellPadding);
inline QString HealthPageTail() { return QStringLiteral("</body>\n</html>\n"); }

// A bold header line of a class ("data_header_b", "data_header_2b").
QString HealthPageHeader(const char* cls, const QString& text);

// A one-row table of a label cell and a value cell of the classes given; the row is opened
// implicitly.
QString HealthPageRow(const char* labelClass, const char* valueClass, const QString& label, const QString& value);

// A one-row table whose value is a progress bar of the id showing the percentage text.
QString HealthPageBarRow(const QString& label, const QString& barId, const QString& percent);

// The weight unit text of the page and a kilogram weight in it.
QString HealthWeightUnit(bool pounds);
double HealthWeightValue(double kg, bool pounds);
