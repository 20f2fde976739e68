#include "CCefWebBrowser.h"

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "ClientHandler.h"
#include "ClientV8FunctionHandler.h"
#include "PageSheets.h"
#include "PendingEdits.h"
#include "XMessageBox.h"

namespace {

constexpr int kNavigationMs = 100;

QString& StartPageAddress() {
  static QString address = QStringLiteral("about:blank");
  return address;
}

QString ResourceText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

// A script run in the main frame as each document is created, before the page's own scripts.
QWebEngineScript MainFrameScript(const QString& name, quint32 world, const QString& source) {
  QWebEngineScript script;
  script.setName(name);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(world);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(source);
  return script;
}

}  // namespace

CCefWebBrowser::CCefWebBrowser(QWidget* parent, BrowserProfile profile)
    : CWebBrowser2(parent, profile),
      m_handler(new ClientHandler(this)),
      m_functions(new ClientV8FunctionHandler(this)),
      m_channel(new QWebChannel(this)) {
  page()->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  m_channel->registerObject(QStringLiteral("jsCmdBridge"), m_functions);
  // The channel lives in a world of the program's own: no page script, ours or another site's,
  // reaches its transport or the bridge object; only the relay does, and only on our own pages.
  page()->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
  page()->scripts().insert(MainFrameScript(QStringLiteral("jsCmdRelay"), QWebEngineScript::ApplicationWorld,
                                           ResourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                                               ResourceText(QStringLiteral(":/views/web/jsCmdRelay.js"))));
  page()->scripts().insert(MainFrameScript(QStringLiteral("jsCmd"), QWebEngineScript::MainWorld,
                                           ResourceText(QStringLiteral(":/views/web/jsCmd.js"))));
  m_navigationTimer.setInterval(kNavigationMs);
  connect(&m_navigationTimer, &QTimer::timeout, this, &CCefWebBrowser::OnNavigationTimer);
  // The address asked for while the start page loaded follows it at once, not at the next tick.
  connect(this, &CWebBrowser2::NavigateComplete2, this, &CCefWebBrowser::OnNavigationTimer);
  // The engine's page menu offers printing; its steps back and forward stay off.
  auto* print = new QAction(QStringLiteral("Print..."), this);
  connect(print, &QAction::triggered, this, &CCefWebBrowser::PrintWithDialog);
  addAction(print);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  // The dialog comes once the page's call has returned.
  connect(page(), &QWebEnginePage::printRequested, this, &CCefWebBrowser::PrintWithDialog,
          Qt::QueuedConnection);
}

CCefWebBrowser::~CCefWebBrowser() = default;

void CCefWebBrowser::SetStartPage(const QString& address) { StartPageAddress() = address; }

QString CCefWebBrowser::StartPage() { return StartPageAddress(); }

void CCefWebBrowser::Navigate(const QString& address) {
  const bool idle = m_started && !IsLoading() && m_pending.isEmpty();
  if (!m_started) {
    m_started = true;
    CWebBrowser2::Navigate(StartPage());
  }
  m_pending.append(address);
  m_navigationTimer.start();
  // An idle browser loads the newest address asked for in this pass of the event loop at once,
  // not at the navigation timer's next tick.
  if (idle) QTimer::singleShot(0, this, &CCefWebBrowser::OnNavigationTimer);
}

void CCefWebBrowser::ExecuteScript(const QString& text) {
  if (!m_started) return;
  RunScript(text);
}

void CCefWebBrowser::Print(QPrinter* printer, std::function<void(SheetPrintResult)> done) {
  const QString title = page()->title();
  const QString address = page()->url().toString();
  page()->printToPdf(
      [window = QPointer<CCefWebBrowser>(this), printer, title, address,
       done = std::move(done)](const QByteArray& pdf) {
        if (!window) return;
        const SheetPrintResult printed =
            pdf.isEmpty() ? SheetPrintResult::kFailed
                          : PrintPageSheets(pdf, *printer, PageBands::kTitleAndNumbers, title, address);
        if (done) done(printed);
      },
      PageSheetLayout(*printer, PageBands::kTitleAndNumbers));
}

void CCefWebBrowser::PrintWithDialog() {
  if (m_printer) return;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  m_printer = std::move(printer);
  Print(m_printer.get(), [this](SheetPrintResult printed) {
    m_printer.reset();
    if (printed == SheetPrintResult::kFailed)
      XMessageBox(this, u"The page could not be printed.", u"Print", XMB::kOk | XMB::kIconExclamation);
  });
}

void CCefWebBrowser::OnNavigateComplete(const QString&) {}

void CCefWebBrowser::OnNavigationTimer() {
  if (m_pending.isEmpty() || IsLoading()) return;
  const QString address = m_pending.back();
  m_pending.clear();
  CWebBrowser2::Navigate(address);
}

void CCefWebBrowser::AddCommand(const QString& text) {
  m_queue.Add(text);
  AskForCommands(0);
}

void CCefWebBrowser::AskForCommands(int delayMs) {
  if (m_commandsAsked || m_runningCommands) return;
  m_commandsAsked = true;
  QTimer::singleShot(delayMs, this, &CCefWebBrowser::RunCommands);
}

void CCefWebBrowser::RunCommands() {
  m_commandsAsked = false;
  // While a save, a copy or an export holds the project the commands wait in the queue, until the
  // end of the run's freeze asks for a pass (OnThawed).
  if (PendingEdits::Frozen()) return;
  HandCommands();
}

void CCefWebBrowser::OnThawed() {
  // In a pass of its own, once the code that ended the run has returned.
  if (!m_queue.IsEmpty()) AskForCommands(0);
}

void CCefWebBrowser::HandCommands() {
  // A handler may run a dialog of its own, or a save that takes in the pending edits: no pass
  // starts inside another, and the commands that come meanwhile follow in this pass.
  if (m_runningCommands) return;
  m_runningCommands = true;
  while (std::optional<QString> text = m_queue.Take()) {
    if (*text == QLatin1String("CMD:ReloadPage")) {
      OnReloadPage();
    } else {
      int32_t flag = 0;
      OnPageCommand(*text, &flag);
    }
  }
  m_runningCommands = false;
}
