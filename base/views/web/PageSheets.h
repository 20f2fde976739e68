#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include "SheetPrint.h"

class QPrinter;

// Printed sheets of a page that the engine laid out as a PDF: each sheet shows one page of the
// PDF, drawn as a picture of the sheet's size at no more than 300 dpi (and kMaxSheetPixels), so
// that a page of any size fits its sheet. With the bands, the page title is at the top left, its
// address at the top right and "Page n of m" at the bottom centre, in bands inside the printer's
// margins.
enum class PageBands { kTitleAndNumbers, kNone };

// The layout the engine lays the page out in: the printer's paper and margins, with the bands one
// band more at the top and at the bottom for the header and the footer.
QPageLayout PageSheetLayout(const QPrinter& printer, PageBands bands = PageBands::kTitleAndNumbers);

// Prints the PDF, laid out in PageSheetLayout, on the printer (PrintSheets): every page, or those
// of the printer's page ranges, numbered among all pages. kFailed also when the PDF holds no page
// to print.
SheetPrintResult PrintPageSheets(const QByteArray& pdf, QPrinter& printer, PageBands bands,
                                 const QString& title = {}, const QString& address = {});
