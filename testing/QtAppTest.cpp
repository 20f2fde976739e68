#include "QtAppTest.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>
#include <QWidget>

namespace testsupport {

bool saveScreenshot(QWidget& widget, const std::filesystem::path& file) {
  return widget.grab().save(QString::fromStdString(file.string()), "PNG");
}

QtAppTest::QtAppTest() { app(); }

QApplication& QtAppTest::app() {
  static int argc = 1;
  static char name[] = "suite-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

void QtAppTest::processEvents(int ms) {
  QElapsedTimer timer;
  timer.start();
  QApplication::processEvents(QEventLoop::AllEvents, ms);
  if (timer.elapsed() < ms) QThread::msleep(static_cast<unsigned long>(ms - timer.elapsed()));
}

}  // namespace testsupport
