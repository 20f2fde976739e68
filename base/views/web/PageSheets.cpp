#include "PageSheets.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageRanges>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace {

// Height of the header and of the footer band, in points.
constexpr double kBandPoints = 24.0;
constexpr double kTextPoints = 8.0;
// The page is drawn as a picture of at most this resolution: finer gains nothing on paper and a
// sheet at a PDF printer's 1200 dpi would take over half a gigabyte.
constexpr int kMaxDpi = 300;

}  // namespace

QPageLayout PageSheetLayout(const QPrinter& printer, PageBands bands) {
  const QPageLayout paper = printer.pageLayout();
  const QMarginsF margins = paper.margins(QPageLayout::Point);
  const double band = bands == PageBands::kTitleAndNumbers ? kBandPoints : 0.0;
  return QPageLayout(
      paper.pageSize(), paper.orientation(),
      QMarginsF(margins.left(), margins.top() + band, margins.right(), margins.bottom() + band),
      QPageLayout::Point);
}

SheetPrintResult PrintPageSheets(const QByteArray& pdf, QPrinter& printer, PageBands bands,
                                 const QString& title, const QString& address) {
  QByteArray bytes = pdf;
  QBuffer source(&bytes);
  source.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&source);
  const int pages = document.status() == QPdfDocument::Status::Ready ? document.pageCount() : 0;
  const QPageRanges ranges = printer.pageRanges();
  std::vector<int> printed;
  for (int page = 0; page < pages; ++page)
    if (ranges.isEmpty() || ranges.contains(page + 1)) printed.push_back(page);

  // The painter starts at the top left of the printable area, inside the printer's margins.
  const QRectF area(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
  const QRectF paper =
      printer.paperRect(QPrinter::DevicePixel).translated(-printer.pageRect(QPrinter::DevicePixel).topLeft());
  const QSize pictureSize =
      SheetPictureSize(printer.paperRect(QPrinter::Point).size(), std::min(printer.resolution(), kMaxDpi));
  const double band = kBandPoints / 72.0 * printer.resolution();
  const int half = static_cast<int>(area.width() / 2 - band / 2);
  const QRectF header(area.left(), area.top(), area.width(), band);
  const QRectF footer(area.left(), area.bottom() - band, area.width(), band);

  // The pictures are rendered on the worker, which alone uses the document meanwhile.
  return PrintSheets(
      printer, printed,
      [&](QPainter& painter, int page) {
        painter.drawImage(paper, document.render(page, pictureSize));
        if (bands != PageBands::kTitleAndNumbers) return;
        QFont font = painter.font();
        font.setPointSizeF(kTextPoints);
        painter.setFont(font);
        const QFontMetrics metrics = painter.fontMetrics();
        painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(title, Qt::ElideRight, half));
        painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(address, Qt::ElideMiddle, half));
        painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
      },
      SheetDrawThread::kWorker);
}
