// A Qt generic plugin that a start-up benchmark loads into a program from outside, through
// QT_QPA_GENERIC_PLUGINS=firstwindowprobe and QT_PLUGIN_PATH: the program itself is not changed.
// It watches the application's events and ends the process (with _exit, so that no shutdown work
// is counted) at the moment the program is ready:
// - "window" (the default): a widget of the first normal window or dialog is painted, and every web view
//   visible in it has finished loading its first page other than the empty one ("about:blank"; a
//   bare web view window waits for its page the same way);
// - "idle" (FIRST_WINDOW_PROBE_MODE=idle), for a program without a window: the event loop waits for
//   the first time.
// With FIRST_WINDOW_PROBE_START_NS (CLOCK_MONOTONIC nanoseconds at the program's start) and
// FIRST_WINDOW_PROBE_OUT (a file), it appends "<window_ms> <ready_ms> <web views made> <page>" to the file
// first, where page is the local file of the last page a shown view loaded ("-" when none);
// FIRST_WINDOW_PROBE_TRACE set prints the application's making, each web view's first event, the
// first paint and each web view's first load on stderr, with the main thread's processor time by then.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

namespace {

double MillisecondsSinceStart() {
  const char* start = std::getenv("FIRST_WINDOW_PROBE_START_NS");
  if (!start) return -1.0;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  return static_cast<double>(nowNs - std::atoll(start)) / 1e6;
}

double MainThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool Tracing() { return qEnvironmentVariableIsSet("FIRST_WINDOW_PROBE_TRACE"); }

bool IsWebView(const QObject* object) { return object->inherits("QWebEngineView"); }

class FirstWindowProbe : public QObject {
  Q_OBJECT

 public:
  FirstWindowProbe() {
    if (Tracing())
      std::fprintf(stderr, "probe: %.1f ms application made, main thread %.1f ms busy\n", MillisecondsSinceStart(),
                   MainThreadCpuMs());
    if (qgetenv("FIRST_WINDOW_PROBE_MODE") == "idle") {
      connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        m_windowMs = MillisecondsSinceStart();
        Finish();
      });
      return;
    }
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (IsWebView(watched) && !m_seenViews.contains(watched)) {
      m_seenViews.insert(watched);
      if (Tracing())
        std::fprintf(stderr, "probe: %.1f ms %s made, main thread %.1f ms busy\n", MillisecondsSinceStart(),
                     watched->metaObject()->className(), MainThreadCpuMs());
      connect(watched, SIGNAL(loadFinished(bool)), this, SLOT(OnLoadFinished()));
      connect(watched, SIGNAL(loadStarted()), this, SLOT(OnLoadStarted()));
    }
    // A paint of any widget of the window: a window covered by its children is not painted itself.
    if (event->type() == QEvent::Paint && !m_window && watched->isWidgetType()) {
      QWidget* window = static_cast<QWidget*>(watched)->window();
      const Qt::WindowType type = window->windowType();
      if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog)) {
        m_window = window;
        m_windowMs = MillisecondsSinceStart();
        if (Tracing())
          std::fprintf(stderr, "probe: %.1f ms first paint, main thread %.1f ms busy\n", m_windowMs, MainThreadCpuMs());
        FinishWhenPagesLoaded();
      }
    }
    return false;
  }

 private slots:
  void OnLoadStarted() {
    if (Tracing())
      std::fprintf(stderr, "probe: %.1f ms %s started loading, main thread %.1f ms busy\n", MillisecondsSinceStart(),
                   sender()->metaObject()->className(), MainThreadCpuMs());
  }

  void OnLoadFinished() {
    // A view holding the empty page waits for a page of its own: its user sees nothing yet.
    const QUrl url = sender()->property("url").toUrl();
    const bool blank = url == QUrl(QStringLiteral("about:blank"));
    if (!blank) m_loadedViews.insert(sender());
    if (!blank && url.isLocalFile() && static_cast<QWidget*>(sender())->isVisible())
      m_lastPage = url.toLocalFile();
    if (Tracing()) {
      auto* view = static_cast<QWidget*>(sender());
      std::fprintf(stderr, "probe: %.1f ms %s loaded %s, %s, main thread %.1f ms busy\n", MillisecondsSinceStart(),
                   view->metaObject()->className(), qPrintable(view->property("url").toString()),
                   view->isVisible() ? "shown" : "hidden", MainThreadCpuMs());
    }
    if (m_window) FinishWhenPagesLoaded();
  }

 private:
  void FinishWhenPagesLoaded() {
    QList<QWidget*> views = m_window->findChildren<QWidget*>();
    views.append(m_window);
    for (QWidget* view : views)
      if (IsWebView(view) && view->isVisible() && !m_loadedViews.contains(view)) return;
    Finish();
  }

  void Finish() {
    const double readyMs = MillisecondsSinceStart();
    if (const char* out = std::getenv("FIRST_WINDOW_PROBE_OUT"); out && readyMs >= 0.0) {
      if (FILE* file = std::fopen(out, "a")) {
        std::fprintf(file, "%.1f %.1f %lld %s\n", m_windowMs, readyMs,
                     static_cast<long long>(m_seenViews.size()),
                     m_lastPage.isEmpty() ? "-" : qPrintable(m_lastPage));
        std::fclose(file);
      }
    }
    _exit(0);
  }

  QPointer<QWidget> m_window;
  double m_windowMs = -1.0;
  QSet<QObject*> m_seenViews;
  QSet<QObject*> m_loadedViews;
  QString m_lastPage;
};

class FirstWindowProbePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "FirstWindowProbe.json")

 public:
  QObject* create(const QString& name, const QString&) override {
    return name.compare(QLatin1String("firstwindowprobe"), Qt::CaseInsensitive) == 0 ? new FirstWindowProbe
                                                                                     : nullptr;
  }
};

}  // namespace

#include "FirstWindowProbe.moc"
