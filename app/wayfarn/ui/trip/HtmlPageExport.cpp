/*
 * Translates the choice between a single file and a page with its folder into the filter, the
 * suffixes and the arguments of the export command. All three functions depend on the same
 * singleFile flag, so a caller should pass the same value to each.
 */
#include "wayfarn/ui/trip/HtmlPageExport.h"

#include <QFileInfo>

#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/commands/prjCmdObj.h"

namespace {

utWString_C W(const QString& text) { return utWString_C(text.toStdU16String().c_str()); }

}  // namespace

namespace HtmlPageExport {

QString Filter(bool singleFile) {
  return singleFile ? LangText(IDS_HTML_SINGLE_FILE) + QStringLiteral("(*.mht)|*.mht||")
                    : LangText(IDS_HTML_FULL_FILES) + QStringLiteral("(*.htm; *.html)|*.htm; *.html||");
}

QString Suffixes(bool singleFile) { return singleFile ? QStringLiteral("mht") : QStringLiteral("htm html"); }

bool Write(bool singleFile, const QString& path, const utList_C<vrkLine_C*>& tracks,
           const std::vector<CPhoto*>& photos, int photoSize) {
  // For /maps/trip.v2.htm the folder is /maps/ and the name is trip.v2, as completeBaseName drops
  // just the last suffix.
  const QFileInfo file(path);
  const utWString_C folder = W(file.absolutePath() + QLatin1Char('/'));
  const utWString_C ext(singleFile ? u"mht" : u"htm");
  const cmdResult_S* result = prjCmdObj_C::Instance().ExportHtml(
      ext, W(path), folder, W(file.completeBaseName()), tracks, photos, photoSize);
  return result != nullptr && result->status == 1;
}

}  // namespace HtmlPageExport
