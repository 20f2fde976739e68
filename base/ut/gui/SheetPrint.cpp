/*
 * Prints a list of sheets through the caller's drawing function and works out the size of pictures
 * for them. PrintSheets chooses the thread and the progress window, while DrawSheets runs the same
 * loop for each mode, with a null progress for a preview. The loop goes on while the result is
 * kPrinted.
 */
#include "SheetPrint.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <string>

#include "CPDlgThread.h"

namespace {

// Draws the sheets in order; with a progress window, tells it of each sheet and ends at its Cancel,
// handling the events between the sheets of a run on the interface thread.
SheetPrintResult DrawSheets(QPrinter& printer, const std::vector<int>& sheets,
                            const std::function<void(QPainter&, int)>& draw, CPDlgThread* progress) {
  QPainter painter;
  if (!painter.begin(&printer)) return SheetPrintResult::kFailed;
  SheetPrintResult result = SheetPrintResult::kPrinted;
  for (size_t i = 0; i < sheets.size() && result == SheetPrintResult::kPrinted; ++i) {
    // Cancel is tested before newPage, so no further page is begun after it. The painter's begin
    // has already opened the first page, hence newPage only from the second sheet on.
    if (progress && progress->IsCancelled()) {
      result = SheetPrintResult::kCancelled;
    } else if (i > 0 && !printer.newPage()) {
      result = SheetPrintResult::kFailed;
    } else {
      // Keeps a transform, pen or clip set by draw from reaching the next sheet.
      painter.save();
      draw(painter, sheets[i]);
      painter.restore();
      if (!progress) continue;
      const std::u16string line =
          QStringLiteral("Sheet %1 of %2").arg(i + 1).arg(sheets.size()).toStdU16String();
      progress->SetText(2, line.c_str());
      progress->SetPos(static_cast<int>(std::min<size_t>(i + 1, 65535)));
      progress->BetweenBlocks();
    }
  }
  // The job is aborted while the painter is still active, before end would finish it.
  if (result == SheetPrintResult::kCancelled) printer.abort();
  const bool ended = painter.end();
  // A failed end turns only kPrinted into kFailed; a cancelled run stays cancelled.
  return result != SheetPrintResult::kPrinted || ended ? result : SheetPrintResult::kFailed;
}

}  // namespace

SheetPrintResult PrintSheets(QPrinter& printer, const std::vector<int>& sheets,
                             const std::function<void(QPainter&, int)>& draw, SheetDrawThread thread) {
  if (sheets.empty()) return SheetPrintResult::kFailed;
  if (thread == SheetDrawThread::kPreview) return DrawSheets(printer, sheets, draw, nullptr);
  CPDlgThread progress;
  progress.SetTitle(u"Printing");
  progress.SetText(1, u"Printing");
  progress.SetCancelText(u"Cancel");
  progress.SetPosRange(0, static_cast<int>(std::min<size_t>(sheets.size(), 65535)));
  const auto print = [&] { return DrawSheets(printer, sheets, draw, &progress); };
  const SheetPrintResult result =
      thread == SheetDrawThread::kWorker ? progress.Run(print) : progress.RunHere(print);
  progress.Close();
  return result;
}

QSize SheetPictureSize(const QSizeF& points, int dpi) {
  double width = std::max(1.0, points.width() * dpi / 72.0);
  double height = std::max(1.0, points.height() * dpi / 72.0);
  const double pixels = width * height;
  if (pixels > static_cast<double>(kMaxSheetPixels)) {
    // Both sides shrink by the square root of the excess: 2880 by 2880 points at 300 dpi is 12000
    // by 12000, four times the limit, so the scale is 0.5 and the result 6000 by 6000.
    const double scale = std::sqrt(static_cast<double>(kMaxSheetPixels) / pixels);
    width = std::max(1.0, std::floor(width * scale));
    height = std::max(1.0, std::floor(height * scale));
  }
  return QSize(static_cast<int>(width), static_cast<int>(height));
}
