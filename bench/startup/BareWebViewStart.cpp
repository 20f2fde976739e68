// The yardstick of the start-up benchmark: a bare Qt program that shows one web view on the local
// page named by its argument, with the application set up as the suite's programs set theirs.
// It never quits by itself; the first-window probe ends it once the page has loaded.

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char* argv[]) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  QWebEngineView view;
  view.resize(1280, 800);
  view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
  view.show();
  return QApplication::exec();
}
