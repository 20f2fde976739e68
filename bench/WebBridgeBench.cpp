// 10,000 page commands sent by a page in one burst: through jsCmd.Call, the command queue and the
// 1 ms command timer to oxWebBrowser::OnPageCommand, against the same calls made by QWebChannel to
// a plain object. Each run also checks that the commands arrive in the order they were sent.
// Run with QT_QPA_PLATFORM=offscreen (and QTWEBENGINE_DISABLE_SANDBOX=1 as root).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <functional>

#include "BenchFolder.h"
#include "PageSchemes.h"
#include "oxWebBrowser.h"

namespace {

constexpr int kCommands = 10000;

// Counts the commands and whether each came in its place.
struct Tally {
  int count = 0;
  bool inOrder = true;
  void Take(const QString& text) {
    // The number expected is the count so far, so the third command must be "cmd:move:2". After
    // one lost or swapped command inOrder stays false until the tally is replaced.
    if (text != QStringLiteral("cmd:move:%1").arg(count)) inOrder = false;
    ++count;
  }
};

class BridgeBrowser : public oxWebBrowser {
 public:
  bool OnPageCommand(const QString& text, int32_t*) override {
    tally.Take(text);
    return true;
  }
  bool OnReloadPage() override { return true; }
  Tally tally;
};

}  // namespace

class PlainReceiver : public QObject {
  Q_OBJECT

 public:
  // Q_INVOKABLE is what lets QWebChannel offer this method to the page. The class is defined in a
  // .cpp file, so its moc output is included at the end.
  Q_INVOKABLE void Call(const QString& text) { tally.Take(text); }
  Tally tally;
};

namespace {

// Writes a page whose burst(n) calls sender n times, numbered from 0, and returns its file URL.
// With "plain.Call", burst(2) sends 'cmd:move:0' and 'cmd:move:1'.
QString PageFile(const QString& name, const QString& sender) {
  const QString path = QString::fromStdString((BenchFolder().path() / name.toStdString()).string());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(QStringLiteral("<html><body><script>function burst(n) { for (var i = 0; i < n; ++i) %1('cmd:move:' + i); }"
                            "</script></body></html>")
                 .arg(sender)
                 .toUtf8());
  return QUrl::fromLocalFile(path).toString();
}

// Commands and script results arrive as events on this thread, so waiting has to run the event
// loop. After 60 seconds it returns without telling, and a caller that cares must test the
// condition again.
void WaitFor(const std::function<bool()>& done) {
  QElapsedTimer limit;
  limit.start();
  while (!done() && limit.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs bursts on the page and times each until the tally has them all.
void Bursts(benchmark::State& state, QWebEnginePage* page, Tally& tally) {
  for (auto _ : state) {
    // Each burst numbers its commands from 0 again, so the count has to restart too. This also
    // drops the single call made while the bridge was set up.
    tally = Tally();
    QElapsedTimer timer;
    timer.start();
    // runJavaScript returns at once, so the measured time includes getting the script to the page
    // as well as the calls coming back.
    page->runJavaScript(QStringLiteral("burst(%1)").arg(kCommands));
    WaitFor([&] { return tally.count == kCommands; });
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    // Catches a wait that ran out of time as well as a wrong order. The wait tests for equality,
    // so a count that overshoots also ends here.
    if (tally.count != kCommands || !tally.inOrder) {
      state.SkipWithError("commands lost or out of order");
      return;
    }
  }
  // The rate is commands per second of measured time, and kInvert turns it into seconds per
  // command. Bursts of 50 ms for 10,000 commands give 0.000005, which is 5 microseconds.
  state.counters["per_call_us"] =
      benchmark::Counter(kCommands * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}

void BM_JsCmdQueue(benchmark::State& state) {
  QWidget parent;
  BridgeBrowser browser;
  auto* view = qobject_cast<CCefWebBrowser*>(browser.Create(0, &parent));
  const QString url = PageFile(QStringLiteral("bridge.htm"), QStringLiteral("jsCmd.Call"));
  browser.Navigate(url);
  // The address is compared too, because a view that has not yet begun the navigation is not
  // loading either.
  WaitFor([&] { return view->page()->url().toString() == url && !view->IsLoading(); });
  // One call first: the channel is ready once it has arrived.
  view->page()->runJavaScript(QStringLiteral("burst(1)"));
  WaitFor([&] { return browser.tally.count == 1; });
  Bursts(state, view->page(), browser.tally);
}
BENCHMARK(BM_JsCmdQueue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlainWebChannel(benchmark::State& state) {
  QWebEngineView view;
  PlainReceiver receiver;
  QWebChannel channel;
  channel.registerObject(QStringLiteral("plain"), &receiver);
  // The page's own script runs in the main world, so the channel and the script injected below
  // must be there too, or burst could not see plain.
  view.page()->setWebChannel(&channel, QWebEngineScript::MainWorld);
  QFile source(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  source.open(QIODevice::ReadOnly);
  QWebEngineScript script;
  // Runs before the page's own scripts. It is inserted before load is called so that it applies to
  // this page.
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  // The library text comes first in the same script, so QWebChannel is defined when the appended
  // line uses it.
  script.setSourceCode(QString::fromUtf8(source.readAll()) +
                       QStringLiteral("new QWebChannel(qt.webChannelTransport, function (c) { window.plain = c.objects.plain; });"));
  view.page()->scripts().insert(script);
  const QString url = PageFile(QStringLiteral("plain.htm"), QStringLiteral("plain.Call"));
  bool loaded = false;
  QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
  view.load(QUrl(url));
  WaitFor([&] { return loaded; });
  // window.plain is set in a callback once the channel has connected, which can be after the page
  // has loaded. The page is therefore asked until it has the object.
  bool ready = false;
  WaitFor([&] {
    view.page()->runJavaScript(QStringLiteral("typeof plain === 'object'"), [&](const QVariant& v) { ready = v.toBool(); });
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ready;
  });
  Bursts(state, view.page(), receiver.tally);
}
BENCHMARK(BM_PlainWebChannel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  RegisterPageSchemes();
  // Qt needs this attribute set before the application object is created.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // QApplication has already taken its own options out of argv, and the benchmark library reads
  // what is left.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

#include "WebBridgeBench.moc"
