#pragma once

#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;

// How a print run ended.
enum class SheetPrintResult { kPrinted, kCancelled, kFailed };

// The most pixels a picture drawn on one sheet may have (about a 30 by 40 inch sheet at 150 dpi, or
// 144 MB): a finer picture gains nothing on paper and would exhaust the memory.
inline constexpr int64_t kMaxSheetPixels = 36'000'000;

// Where the sheets are drawn: on the interface thread, for drawing that reads the windows, one sheet
// a step with Cancel answered between the sheets; or on a worker, for drawing that reads only what
// it owns (the pictures of a document), the printer and the painter used there too, so that the
// windows paint and Cancel answers while a sheet is drawn; or, for a print preview, on the
// interface thread at once, without a progress window and without handling events between the
// sheets: the preview records the sheets as pictures, and it would paint the one being recorded.
enum class SheetDrawThread { kInterface, kWorker, kPreview };

// The one way the programs print: the sheets in order on the printer, each drawn by `draw` (with
// the sheet's number from `sheets`, the painter at the top left of the printable area), on the
// thread `thread` names. On the interface thread or a worker the sheets are drawn behind a progress
// window with Cancel, which aborts the printer's job after the sheet under way; a preview's have no
// progress window and no Cancel. kFailed when there is no sheet or the printer cannot start or take
// another sheet.
SheetPrintResult PrintSheets(QPrinter& printer, const std::vector<int>& sheets,
                             const std::function<void(QPainter& painter, int sheet)>& draw,
                             SheetDrawThread thread = SheetDrawThread::kInterface);

// The pixel size of a picture of `points` (1/72 inch) at `dpi`, made smaller with its proportions
// kept to at most kMaxSheetPixels; at least 1 by 1.
QSize SheetPictureSize(const QSizeF& points, int dpi);
