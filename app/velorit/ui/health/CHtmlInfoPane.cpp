/*
 * Shows pages written by the program and keeps the view on them. PublishPage hands the text to the
 * PageFileView, which also tells OnBeforeNavigate whether an address is the page being loaded.
 * Navigations are decided in OnBeforeNavigate, while the request filter separately blocks what a
 * page tries to load. Commands leave through OnPageCommand, then the PageCommandRun signal.
 */
#include "velorit/ui/health/CHtmlInfoPane.h"

#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include "velorit/ui/widgets/PageFileView.h"

// Lets a page load local files and inline data only.
class CHtmlInfoPane::RequestFilter : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  // QUrl gives the scheme in lower case, so an exact comparison is enough.
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QString scheme = info.requestUrl().scheme();
    if (scheme != QStringLiteral("file") && scheme != QStringLiteral("data")) info.block(true);
  }
};

CHtmlInfoPane::CHtmlInfoPane(PageFileRing& files, const char16_t* caption, QWidget* parent)
    : CWebBrowser2(parent), m_files(files), m_caption(caption), m_filter(new RequestFilter(this)),
      m_view(new PageFileView(*this)) {
  page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  page()->setUrlRequestInterceptor(m_filter);
  connect(this, &CWebBrowser2::BeforeNavigate2, this, &CHtmlInfoPane::OnBeforeNavigate);
  connect(this, &CWebBrowser2::NavigateComplete2, this, [this](const QUrl& url) { m_currentUrl = url.toString(); });
}

// The filter is a child of the pane; it is detached here so that the page does not keep a pointer
// to it while the children are destroyed.
CHtmlInfoPane::~CHtmlInfoPane() { page()->setUrlRequestInterceptor(nullptr); }

bool CHtmlInfoPane::IsCommandUrl(const QUrl& url) {
  return url.scheme().compare(QStringLiteral("cmd"), Qt::CaseInsensitive) == 0;
}

bool CHtmlInfoPane::PublishPage(const std::u16string& text) {
  utWString_C error;
  const bool ok = m_view->Show(m_files, text, error);
  m_lastError = ok ? QString() : QString::fromUtf16(error.GetStr() ? error.GetStr() : u"");
  return ok;
}

QUrl CHtmlInfoPane::GetPageUrl() const { return QUrl(m_view->FileAddress()); }

void CHtmlInfoPane::OnBeforeNavigate(const QUrl& url, bool mainFrame, bool* cancel) {
  // Recorded before the decision, so commands and refused addresses show up in GetCurrentUrl too.
  m_currentUrl = url.toString();
  if (IsCommandUrl(url)) {
    *cancel = true;
    // Only the main frame of the pane's own page sends commands, never a frame inside it.
    if (!mainFrame || !ShowsOwnPage()) return;
    // The command may open a modal dialog: it runs after the engine's navigation test.
    const QString command = url.path();
    // The command is captured by value because url is gone by then; with the pane as context, the
    // call is dropped if the pane is destroyed first.
    QTimer::singleShot(0, this, [this, command] {
      OnPageCommand(command);
      emit PageCommandRun(command);
    });
    return;
  }
  if (!mainFrame || !m_view->IsPageLoad(url)) *cancel = true;
}
