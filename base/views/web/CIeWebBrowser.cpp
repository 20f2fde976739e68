#include "CIeWebBrowser.h"

#include <QTimer>

namespace {

bool IsCommandText(const QString& text) {
  const QStringList fields = CIeWebBrowser::CommandFields(text);
  return !fields.isEmpty() && fields.front() == QLatin1String("cmd");
}

}  // namespace

CIeWebBrowser::CIeWebBrowser(QWidget* parent, BrowserProfile profile) : CWebBrowser2(parent, profile) {
  connect(this, &CWebBrowser2::BeforeNavigate2, this, &CIeWebBrowser::OnBeforeNavigate);
  connect(this, &CWebBrowser2::NavigateComplete2, this, [this](const QUrl& url) {
    m_address = url.toString();
    OnNavigateComplete(m_address);
  });
  connect(this, &CWebBrowser2::StatusTextChange, this, [this](const QString& text) { m_status = text; });
}

QStringList CIeWebBrowser::CommandFields(const QString& text) { return text.split(u':', Qt::SkipEmptyParts); }

void CIeWebBrowser::Navigate(const QString& address) { CWebBrowser2::Navigate(address); }

void CIeWebBrowser::OnNavigateComplete(const QString&) {}

void CIeWebBrowser::CallScript(const QString& name, const QStringList& args) {
  if (m_page.GetDocument() == nullptr) m_page.SetDocument(this);
  m_page.CallJScript(name, args);
}

void CIeWebBrowser::OnBeforeNavigate(const QUrl& url, bool mainFrame, bool* cancel) {
  const QString address = url.toString();
  m_address = address;
  if (!IsCommandText(address)) return;
  // A command address is no location.
  *cancel = true;
  // Only the main frame of a page the program wrote sends commands.
  if (!mainFrame || !ShowsOwnPage()) return;
  if (m_page.GetDocument() == nullptr) m_page.SetDocument(this);
  // The element is emptied once read: a page that waits for that sends its next command only then.
  // Its text as written, whether or not the element is shown (innerText gives nothing when hidden).
  RunScript(QStringLiteral("(function () { var e = document.getElementById('appData'); if (!e) return '';"
                           " var t = e.textContent; e.textContent = ''; return t; })()"),
            [this, address, alive = std::weak_ptr<int>(m_alive)](const QVariant& value) {
              if (alive.expired()) return;
              QString text = value.toString();
              if (text.isEmpty()) text = address;
              if (!IsCommandText(text)) return;
              // The command runs from the event loop, not inside the engine's script callback: a
              // modal window it opens (the Map Editor) would otherwise hold up every page until it
              // closes, its own page staying blank.
              QTimer::singleShot(0, this, [this, text] {
                int32_t handled = 0;
                OnPageCommand(text, &handled);
              });
            });
}
