/*
 * Writes a trip page either as a page with a folder of files or packed into one MHT file.
 * WriteTripPage picks the form from the request, and both forms go through a MapPageWriter whose
 * callback puts the photo copying behind a progress window.
 */
#include "TripPageExport.h"

#include <QFileInfo>

#include "CPDlgThread.h"
#include "MhtWriter.h"
#include "PhotoRunner.h"
#include "WaitCursor.h"
#include "WayfarnStrings.h"
#include "prjCmdObj.h"

namespace {

QString Q(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }
utWString_C W(const QString& text) { return utWString_C(text.toStdU16String().c_str()); }

}  // namespace

MapPageWriter MakeTripPageWriter(MapPageWriter::Navigate_F browser) {
  // The records and the copies' sources are read here; only the copying runs on the worker.
  return MapPageWriter(std::move(browser), [](const MapPageWriter::Copy_F& copy) {
    // The runner stays on this stack until copy returns, which the reference held by OnPhotoRunner
    // needs.
    CPDlgThread runner;
    StartPhotoRunner(runner, IDS_PREPARING_PHOTO_LIST);
    copy(runner.TextProgress(), OnPhotoRunner(runner));
  });
}

bool WriteTripPage(const TripPageRequest_S& request) {
  WaitCursor wait;
  MapPageWriter writer = MakeTripPageWriter();
  if (!request.mht) {
    const QFileInfo file(Q(request.path));
    QString folder = request.pageAddress.IsEmpty() ? file.absolutePath() : Q(request.pageAddress);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // completeBaseName drops only the last suffix, so "a.b.html" gives "a.b".
    const utWString_C base = request.filePrefix.IsEmpty() ? W(file.completeBaseName()) : request.filePrefix;
    return writer.WriteExportPage(W(folder), request.path, base, request.lines, request.photos, request.photoSize);
  }
  utWString_C page;
  bool written = false;
  const utWString_C folder = writer.WriteArchivePage(page, request.photos, request.photoSize, &written);
  // Packing is tried only when the preview was written; the preview folder is removed in either
  // case.
  const bool packed = written && ConvertHtmlToMht(Q(page), Q(request.path));
  MapPageWriter::RemovePreviewFolder(folder);
  return packed;
}
