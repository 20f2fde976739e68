/*
 * Supplies the HTML fragments from which the weight control pages are put together by plain
 * concatenation. A page starts with HealthPageHead, which leaves the body open, goes on with
 * headers and rows, and must end with the tail that closes body and html. Each row is a table of
 * its own, so callers can add or leave out rows freely without keeping a table balanced.
 */
#include "velorit/HealthPageHtml.h"

#include "velorit/CheckedLangFormat.h"
#include "velorit/WeightCtrlStrings.h"
#include "duUnits.h"
#include "vrkPagePolicy.h"

namespace {

// Ends before any TR tag; the HTML parser opens the row itself when it meets the first TD.
constexpr const char* kTableOpen = "<TABLE cellSpacing=0 cellPadding=0 border=0>\n\t<TBODY>\n";

}  // namespace

QString HealthPageHead(const char* margin, const char* background, const char* p) {
  // The policy meta goes in ahead of the script tags, and is asked for with kFilesAndBlocks since
  // the page loads its scripts from files.
  QString h = QStringLiteral("<html>\n<head>\n") +
              QString::fromStdU16String(vrkPagePolicy::Meta(vrkPagePolicy::Scripts::kFilesAndBlocks)) +
              QStringLiteral(
      // The page file is UTF-16, which scripts would inherit; they are UTF-8.
      "<script type=\"text/javascript\" charset=\"utf-8\" src=\"js\\prototype\\prototype.js\"></script> \n"
      "<script type=\"text/javascript\" charset=\"utf-8\" src=\"js\\quillet\\jsProgressBarHandler.js\"></script> \n"
      "<style type='text/css'>\t\n"
      "\thtml, body {\t\t\t\n"
      "\t\toverflow: auto;\t\n");
  // The one margin argument sets both the margin and the padding of the body.
  h += QString::asprintf("\t\tmargin: %s;\t\t\n\t\tpadding: %s;\t\t\n", margin, margin);
  // Kept out of the asprintf calls because a bare percent sign there would be read as a
  // conversion; rules that move into one need "%%".
  h += QStringLiteral("\t\twidth: 100%;\t\t\n\t\theight: 100%;\t\t\n");
  h += QString::asprintf("\t\tbackground-color: %s; \n", background);
  h += QStringLiteral(
      "\t\tfont-family: arial, courier, serif; \n"
      "\t}\t\t\t\t\t\t\n"
      "\t.data_table  { border-collapse:collapse; border:0; } \n"
      "   .data_row    {} \n"
      "   .data_header_b {font-size:14px; padding-top:2px; padding-bottom:2px; padding-left:2px; padding-right:4px; "
      "vertical-align:bottom; font-weight:bold;} \n"
      "   .data_header {font-size:14px; padding-top:2px; padding-bottom:2px; padding-left:4px; padding-right:4px; "
      "vertical-align:bottom;} \n"
      "   .data_header_2b {font-size:14px; padding-top:2px; padding-bottom:2px; padding-left:4px; padding-right:4px; "
      "vertical-align:bottom; font-weight:bold;} \n"
      "   .data_var \t {font-size:12px; padding-top:2px; padding-bottom:2px; padding-left:2px; padding-right:4px; "
      "white-space:nowrap;} \n");
  // The four %s take the same cell padding, so the number of p arguments has to follow the number
  // of %s in the text. The same holds for the .data1 and .data2 rules below.
  h += QString::asprintf(
      "   .data_var1 \t {font-size:12px; padding-top:%s; padding-bottom:%s; padding-left:6px; padding-right:2px; "
      "font-weight:bold; white-space:nowrap;} \n"
      "   .data_var2 \t {font-size:12px; padding-top:%s; padding-bottom:%s; padding-left:10px; padding-right:2px; "
      "white-space:nowrap} \n",
      p, p, p, p);
  h += QStringLiteral(
      "   .data \t\t {font-size:12px; padding-top:2px; padding-bottom:2px; padding-left:4px; padding-right:4px; "
      "white-space:nowrap;} \n");
  h += QString::asprintf(
      "   .data1 \t\t {font-size:12px; padding-top:%s; padding-bottom:%s; padding-left:2px; padding-right:4px; "
      "text-align:left; white-space:nowrap;} \n"
      "   .data2 \t\t {font-size:10px; padding-top:%s; padding-bottom:%s; padding-left:10px; padding-right:4px; "
      "text-align:left; white-space:nowrap;} \n",
      p, p, p, p);
  h += QStringLiteral(
      "   .data_progress {font-size:12px; padding-top:1px; padding-bottom:2px; padding-left:10px; padding-right:4px; "
      "text-align:left; white-space:nowrap;} \n"
      "</style>\t\t\t\t\t\n</head>\n<body>\n");
  return h;
}

QString HealthPageHeader(const char* cls, const QString& text) {
  // The text is appended after arg() has run, so a "%1" inside it is left alone.
  return QStringLiteral("<DIV class=%1>").arg(QLatin1String(cls)) + text + QStringLiteral("</DIV>\n");
}

QString HealthPageRow(const char* labelClass, const char* valueClass, const QString& label, const QString& value) {
  // Label and value go in as HTML, not as plain text; HealthPageBarRow relies on that to pass a
  // span as the value. The class names are filled in before the two are joined on, so percent
  // signs in a value such as "40.0%" cannot be taken for placeholders.
  return QLatin1String(kTableOpen) + QStringLiteral("\t<TD class=%1 noWrap>").arg(QLatin1String(labelClass)) +
         label + QStringLiteral("</TD>\n\t<TD class=%1 noWrap>").arg(QLatin1String(valueClass)) + value +
         QStringLiteral("</TD></TR>\n</TABLE>\n");
}

QString HealthPageBarRow(const QString& label, const QString& barId, const QString& percent) {
  // The percentage is the text content of the span, inside an ordinary row with the "data_var" and
  // "data" classes.
  return HealthPageRow("data_var", "data", label,
                       QStringLiteral("<span class=\"progressBar\" id=\"") + barId + QStringLiteral("\">") + percent +
                           QStringLiteral("</span>"));
}

QString HealthWeightUnit(bool pounds) {
  return TableText(pounds ? IDS_WC_POUND_UNIT : IDS_WC_KG_UNIT);
}

// Weights come in as kilograms and are converted only for display; use the same pounds flag here
// and in HealthWeightUnit, or number and unit disagree.
double HealthWeightValue(double kg, bool pounds) { return pounds ? duUnits_C::KgToLbs(kg) : kg; }
