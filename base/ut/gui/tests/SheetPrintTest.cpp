#include "SheetPrint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <vector>

#include "CPDlg.h"
#include "CloseAsUser.h"
#include "QtAppTest.h"

namespace {

class SheetPrintTest : public testsupport::QtAppTest {
 protected:
  // A PDF printer writing into the test's folder.
  void SetUpPrinter(QPrinter& printer, const char* name) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    output_ = QString::fromStdString((tempPath() / name).string());
    printer.setOutputFileName(output_);
  }
  // Presses Cancel on the progress window once it shows (cancelled then set).
  static void CancelWhenShown(QTimer& canceller, std::atomic<bool>& cancelled) {
    QObject::connect(&canceller, &QTimer::timeout, [&cancelled] {
      auto* progress = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (progress != nullptr && !cancelled)
        cancelled = testsupport::CloseAsUser(*progress, testsupport::CloseWay::kCancelButton);
    });
    canceller.start(20);
  }
  QString output_;
};

}  // namespace

TEST(SheetPictureSize, KeepsOrdinarySheetsAndBoundsHugeOnes) {
  struct Case {
    const char* name;
    QSizeF points;
    int dpi;
    QSize expected;  // empty: bounded, checked below
  } cases[] = {
      {"letter at 300 dpi", QSizeF(612, 792), 300, QSize(2550, 3300)},
      {"A4 at 72 dpi", QSizeF(595, 842), 72, QSize(595, 842)},
      {"nothing", QSizeF(0, 0), 300, QSize(1, 1)},
      {"200 in square at 300 dpi", QSizeF(200 * 72, 200 * 72), 300, QSize()},
      {"a strip 2000 in long", QSizeF(8.5 * 72, 2000 * 72), 300, QSize()},
  };
  for (const Case& c : cases) {
    const QSize size = SheetPictureSize(c.points, c.dpi);
    if (!c.expected.isEmpty()) {
      EXPECT_EQ(size, c.expected) << c.name;
      continue;
    }
    EXPECT_LE(int64_t(size.width()) * size.height(), kMaxSheetPixels) << c.name;
    EXPECT_GT(int64_t(size.width()) * size.height(), kMaxSheetPixels * 99 / 100)
        << c.name << ": no smaller than it must";
    EXPECT_NEAR(double(size.width()) / size.height(), c.points.width() / c.points.height(), 0.01) << c.name;
  }
}

// Every sheet is drawn in order, one a page of the printout.
TEST_F(SheetPrintTest, DrawsTheSheetsInOrderOnePerPage) {
  QPrinter printer(QPrinter::ScreenResolution);
  SetUpPrinter(printer, "sheets.pdf");
  std::vector<int> drawn;
  const SheetPrintResult result = PrintSheets(printer, {2, 0, 5}, [&](QPainter& painter, int sheet) {
    drawn.push_back(sheet);
    painter.drawText(QPointF(50, 50), QStringLiteral("sheet %1").arg(sheet));
  });
  EXPECT_EQ(result, SheetPrintResult::kPrinted);
  EXPECT_EQ(drawn, (std::vector<int>{2, 0, 5}));
  QPdfDocument document;
  ASSERT_EQ(document.load(output_), QPdfDocument::Error::None);
  ASSERT_EQ(document.pageCount(), 3);
  EXPECT_TRUE(document.getAllText(1).text().contains(QStringLiteral("sheet 0")));

  QPrinter none(QPrinter::ScreenResolution);
  SetUpPrinter(none, "none.pdf");
  EXPECT_EQ(PrintSheets(none, {}, [](QPainter&, int) { ADD_FAILURE(); }), SheetPrintResult::kFailed);
}

// A print preview records the sheets as pictures and plays them when it paints: the sheets are drawn
// at once, without a progress window and without an event handled meanwhile, which could paint the
// picture being recorded.
TEST_F(SheetPrintTest, APreviewsSheetsAreDrawnWithoutHandlingEventsMeanwhile) {
  QPrinter printer(QPrinter::ScreenResolution);
  QPrintPreviewWidget preview(&printer);
  preview.resize(400, 300);
  preview.show();
  bool eventDuringDraw = false;
  bool drawing = false;
  QTimer paintsMeanwhile;
  QObject::connect(&paintsMeanwhile, &QTimer::timeout, [&] {
    if (drawing) eventDuringDraw = true;
    preview.repaint();
  });
  paintsMeanwhile.start(0);
  SheetPrintResult result = SheetPrintResult::kFailed;
  bool progressMade = false;
  QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* target) {
    drawing = true;
    result = PrintSheets(
        *target, {0, 1, 2},
        [&](QPainter& painter, int sheet) {
          for (const QWidget* window : QApplication::topLevelWidgets())
            progressMade = progressMade || qobject_cast<const CPDlg*>(window) != nullptr;
          QThread::msleep(30);
          painter.drawText(QPointF(50, 50), QStringLiteral("sheet %1").arg(sheet));
        },
        SheetDrawThread::kPreview);
    drawing = false;
  });
  preview.updatePreview();
  EXPECT_EQ(result, SheetPrintResult::kPrinted);
  EXPECT_FALSE(eventDuringDraw);
  EXPECT_EQ(preview.pageCount(), 3);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no progress window";
  EXPECT_FALSE(progressMade) << "not even a hidden one";
}

// A long printout runs behind a progress window that answers while the sheets are drawn; its
// Cancel ends the run after the sheet under way.
TEST_F(SheetPrintTest, CancelOnTheProgressWindowEndsALongPrintout) {
  QPrinter printer(QPrinter::ScreenResolution);
  SetUpPrinter(printer, "long.pdf");
  constexpr int kSheets = 2000;
  std::vector<int> sheets;
  for (int i = 0; i < kSheets; ++i) sheets.push_back(i);
  int drawn = 0;
  std::atomic<bool> cancelled{false};
  QTimer canceller;
  CancelWhenShown(canceller, cancelled);
  const SheetPrintResult result = PrintSheets(printer, sheets, [&](QPainter& painter, int sheet) {
    ++drawn;
    painter.drawText(QPointF(50, 50), QString::number(sheet));
    // A sheet that takes a while to draw.
    QThread::msleep(5);
  });
  canceller.stop();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(result, SheetPrintResult::kCancelled);
  EXPECT_LT(drawn, kSheets);
  EXPECT_GT(drawn, 0);
}

// Sheets drawn on the worker: the interface thread's events go on while a sheet is drawn, so Cancel
// answers during the sheet, and the printout ends after it.
TEST_F(SheetPrintTest, CancelAnswersWhileASheetIsDrawnOnTheWorker) {
  QPrinter printer(QPrinter::ScreenResolution);
  SetUpPrinter(printer, "worker.pdf");
  std::atomic<bool> cancelled{false};
  QTimer canceller;
  CancelWhenShown(canceller, cancelled);
  const QThread* gui = QThread::currentThread();
  std::vector<int> drawn;
  bool onWorker = true;
  const SheetPrintResult result = PrintSheets(
      printer, {0, 1, 2},
      [&](QPainter& painter, int sheet) {
        drawn.push_back(sheet);
        onWorker = onWorker && QThread::currentThread() != gui;
        painter.drawText(QPointF(50, 50), QString::number(sheet));
        // The first sheet is drawn until the Cancel came (twenty seconds at most).
        for (int polls = 0; !cancelled && polls < 4000; ++polls) QThread::msleep(5);
      },
      SheetDrawThread::kWorker);
  canceller.stop();
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(onWorker);
  EXPECT_EQ(result, SheetPrintResult::kCancelled);
  EXPECT_EQ(drawn, std::vector<int>{0});
}
