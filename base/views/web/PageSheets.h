#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

class QPrinter;

// Printed sheets of a page that the engine laid out as a PDF: each sheet shows one page of the
// PDF with the page title at the top left, its address at the top right and "Page n of m" at the
// bottom centre, in bands inside the printer's margins.

// The layout the engine lays the page out in: the printer's paper and margins, with one band more
// at the top and at the bottom for the header and the footer.
QPageLayout PageSheetLayout(const QPrinter& printer);

// Prints the PDF, laid out in PageSheetLayout, on the printer: every page, or those of the
// printer's page ranges, numbered among all pages. False when the PDF holds no page to print or
// the printer cannot start.
bool PrintPageSheets(const QByteArray& pdf, QPrinter& printer, const QString& title, const QString& address);
