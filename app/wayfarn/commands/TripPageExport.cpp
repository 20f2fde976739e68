/*
 * Writes a trip's map page, either as a page with companion files in a folder or packed into one
 * MHT file. WriteTripPage takes its writer from MakeTripPageWriter, so both forms copy their
 * photos through the same lambda, which opens one progress runner per copy run.
 */
#include "wayfarn/commands/TripPageExport.h"

#include <QFileInfo>

#include "CPDlgThread.h"
#include "MhtWriter.h"
#include "wayfarn/commands/PhotoRunner.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/commands/prjCmdObj.h"

namespace {

QString Q(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }

}  // namespace

TripMapPageWriter MakeTripPageWriter(MapPageWriter::Navigate_F browser) {
  // The records and the copies' sources are read here; only the copying runs on the worker.
  return TripMapPageWriter(std::move(browser), [](const TripMapPageWriter::Copy_F& copy) {
    CPDlgThread runner;
    StartPhotoRunner(runner, IDS_PREPARING_PHOTO_LIST);
    copy(runner.TextProgress(), OnPhotoRunner(runner));
  });
}

bool WriteTripPage(const TripPageRequest_S& request, MapPageFailure_S& failure) {
  WaitCursor wait;
  TripMapPageWriter writer = MakeTripPageWriter();
  const std::vector<CPhoto*> photos = request.photos ? *request.photos : std::vector<CPhoto*>();
  if (!request.mht) {
    const QFileInfo file(Q(request.path));
    QString folder = request.pageAddress.IsEmpty() ? file.absolutePath() : Q(request.pageAddress);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // completeBaseName drops only the last suffix: day.one.html gives the prefix day.one.
    const QString base = request.filePrefix.IsEmpty() ? file.completeBaseName() : Q(request.filePrefix);
    return writer.WriteExportPage(
        folder, Q(request.path), base,
        request.lines ? TripMapPageWriter::LinesOf(*request.lines) : std::vector<vrkLine_C*>(), photos,
        request.photoSize, failure);
  }
  QString page;
  bool written = false;
  const QString folder = writer.WriteArchivePage(page, photos, request.photoSize, written, failure);
  std::error_code error;
  // Packing is tried only after a complete write. If packing fails, the failure names the MHT
  // target; otherwise the writer's own failure stands.
  const bool packed = written && ConvertHtmlToMht(page, Q(request.path), &error);
  if (written && !packed) failure = {Q(request.path), error};
  // Runs on success and failure alike, after packing has finished with the page.
  MapPageWriter::RemovePreviewFolder(folder);
  return packed;
}
