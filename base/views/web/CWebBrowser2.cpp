#include "CWebBrowser2.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "PageSchemes.h"

namespace {
// The engine's code for a load that another load replaced.
constexpr int kLoadAborted = -3;

// The mouse's Back and Forward buttons and the keys of Back and Forward (Alt+Left, Alt+Right), which
// the engine would take as steps in its history.
bool IsHistoryStep(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
      return button == Qt::BackButton || button == Qt::ForwardButton;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      return key->matches(QKeySequence::Back) || key->matches(QKeySequence::Forward);
    }
    default:
      return false;
  }
}
}  // namespace

class CWebBrowser2::BridgePage : public QWebEnginePage {
 public:
  BridgePage(QWebEngineProfile* profile, CWebBrowser2* owner) : QWebEnginePage(profile, owner), m_owner(owner) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    bool cancel = false;
    emit m_owner->BeforeNavigate2(url, isMainFrame, &cancel);
    // A page view stays on the pages the program shows: no way back or forward in the history.
    if (cancel || IsPageCommandScheme(url) || type == NavigationTypeBackForward) return false;
    // File access and the command bridge are the whole page's: a frame never shows a local file.
    if (!isMainFrame && url.isLocalFile()) return false;
    if (isMainFrame && type != NavigationTypeReload) m_owner->TakeMainFrame(url, type == NavigationTypeTyped);
    return true;
  }
  QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                          const QStringList& acceptedMimeTypes) override {
    const QStringList files = QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
    if (!files.isEmpty()) emit m_owner->FilesChosen(files);
    return files;
  }

 private:
  CWebBrowser2* m_owner;
};

CWebBrowser2::CWebBrowser2(QWidget* parent, BrowserProfile choice) : QWebEngineView(parent) {
  QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
  // A profile without a storage name keeps everything in memory.
  if (choice == BrowserProfile::kOffTheRecord) profile = new QWebEngineProfile();
  InstallPageSchemeHandler(profile);
  auto* page = new BridgePage(profile, this);
  // The engine wants a profile to outlive its pages: the window's own goes once its page has gone.
  if (choice == BrowserProfile::kOffTheRecord) connect(page, &QObject::destroyed, [profile] { delete profile; });
  // The map pages are files whose tiles come from a server. Local files are open only to the
  // program's own pages (TakeMainFrame).
  page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  setPage(page);
  // The engine's own menu (back, reload, view source ...) would lead away from the program's page.
  setContextMenuPolicy(Qt::NoContextMenu);
  connect(page, &QWebEnginePage::loadingChanged, this, &CWebBrowser2::OnLoadingChanged);
  connect(page, &QWebEnginePage::linkHovered, this, &CWebBrowser2::StatusTextChange);
}

bool CWebBrowser2::event(QEvent* event) {
  // The engine shows the page in a child widget that it makes anew with each renderer: each one
  // gets the history guard.
  if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
    if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
      child->installEventFilter(this);
  }
  if (IsHistoryStep(event)) {
    event->accept();
    return true;
  }
  return QWebEngineView::event(event);
}

bool CWebBrowser2::eventFilter(QObject* watched, QEvent* event) {
  if (IsHistoryStep(event)) {
    event->accept();
    return true;
  }
  return QWebEngineView::eventFilter(watched, event);
}

void CWebBrowser2::Navigate(const QString& address) {
  m_loading = true;
  page()->load(QUrl(address));
}

void CWebBrowser2::ShowOwnHtml(const QString& html, const QUrl& baseUrl) {
  m_loading = true;
  setHtml(html, baseUrl);
}

void CWebBrowser2::TakeMainFrame(const QUrl& url, bool byProgram) {
  // The program asks for its pages by loading them (Navigate, ShowOwnHtml); an address a page
  // leads to, whatever the way, is not one of them unless it is the page itself again.
  const bool samePage =
      url.adjusted(QUrl::RemoveFragment) == page()->url().adjusted(QUrl::RemoveFragment) && url.isLocalFile();
  if (!byProgram && samePage) return;
  m_ownPage = byProgram && (url.isLocalFile() || url.scheme() == QLatin1String("data"));
  page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, m_ownPage);
}

bool CWebBrowser2::ShowsOwnPage() const { return m_ownPage && page()->url().isLocalFile(); }

void CWebBrowser2::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
  m_scripts.push_back({script, std::move(done)});
  RunPendingScripts();
}

void CWebBrowser2::RunPendingScripts() {
  if (m_loading || HasWaitingNavigation()) return;
  std::vector<PendingScript> scripts;
  scripts.swap(m_scripts);
  for (PendingScript& pending : scripts) {
    if (pending.done)
      page()->runJavaScript(pending.script, pending.done);
    else
      page()->runJavaScript(pending.script);
  }
}

void CWebBrowser2::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      m_loading = true;
      break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      m_loading = false;
      // No entry is left to step back to, by any way the engine offers.
      history()->clear();
      emit NavigateComplete2(info.url());
      RunPendingScripts();
      break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      m_loading = false;
      RunPendingScripts();
      break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      if (IsPageCommandScheme(info.url())) {
        // A refused page command address: the page stays and is no failure.
        m_loading = false;
        RunPendingScripts();
      } else if (info.errorCode() != kLoadAborted) {
        m_loading = false;
        m_scripts.clear();
        emit NavigateError(info.url(), info.errorCode());
      }
      break;
  }
}
