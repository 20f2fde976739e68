// The thread build paints without Qt's pool: a fill large enough that Qt's raster engine would hand
// parts of it to the pool's threads starts no thread.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <filesystem>

namespace {

size_t ThreadCount() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                           std::filesystem::directory_iterator()));
}

TEST(QtPoolFillsTest, ALargeFillRunsOnThePaintingThreadAlone) {
  int argc = 1;
  char name[] = "testing_threadtests";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  const size_t before = ThreadCount();
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 255, 128), 9));
    painter.setBrush(QColor(255, 0, 0, 128));
    for (int ring = 0; ring < 8; ++ring) painter.drawEllipse(QRectF(ring * 10, ring * 20, 1900 - ring * 30, 1950));
  }
  EXPECT_EQ(ThreadCount(), before);
  EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
  // The fill reached the far side of the image: it was painted, not skipped.
  EXPECT_NE(image.pixel(1000, 1900), QColor(Qt::white).rgb());
}

}  // namespace
