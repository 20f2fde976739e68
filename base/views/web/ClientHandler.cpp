/*
 * Ties a page window's caption to its page title and answers each NavigateError with a page built
 * here. Replaced loads and refused command addresses raise no NavigateError in CWebBrowser2, so
 * they leave the shown page alone. LoadErrorText is static and depends on its arguments alone, so
 * it can be called without a window.
 */
#include "ClientHandler.h"

#include <QUrl>
#include <QWebEnginePage>

#include <string>
#include <system_error>

#include "CCefWebBrowser.h"
#include "ProcessInfo.h"
#include "vrkPageEscape.h"
#include "vrkPagePolicy.h"

namespace {
// The engine's code for a form that must be sent again from the cache.
constexpr int kExpiredFormData = -400;
}  // namespace

ClientHandler::ClientHandler(CCefWebBrowser* owner) : QObject(owner), m_owner(owner) {
  connect(owner->page(), &QWebEnginePage::titleChanged, owner, &QWidget::setWindowTitle);
  connect(owner, &CWebBrowser2::NavigateError, this, &ClientHandler::OnLoadError);
}

QString ClientHandler::LoadErrorText(const QString& address, int code, std::optional<std::uintmax_t> fileSizeLimit) {
  const QString head =
      QStringLiteral("<html><head>") + QString::fromStdU16String(vrkPagePolicy::Meta(vrkPagePolicy::Scripts::kNone));
  // This case returns first: its text names neither address nor code, and a file size limit does
  // not change it.
  if (code == kExpiredFormData) {
    return head + QStringLiteral(
                      "<title>Expired Form Data</title></head><body><h1>Expired Form Data</h1><h2>Your form "
                      "request has expired. Click reload to re-submit the form data.</h2></body></html>");
  }
  // The address becomes part of the markup, so it is escaped before it is joined to the rest.
  std::u16string escaped;
  vrkPageEscape::AppendHtmlText(escaped, reinterpret_cast<const char16_t*>(address.utf16()));
  // Under a limit this text goes in through the last arg(): a "%20" from the address would count
  // as a place marker for any arg() after it.
  const QString failed = QStringLiteral("Load of URL ") + QString::fromStdU16String(escaped) +
                         QStringLiteral("failed with error code ") + QString::number(code) + u'.';
  // Under a file size limit the limit is what the user can act on: it comes first, the engine's
  // code last.
  if (fileSizeLimit)
    return head +
           QStringLiteral("<title>Page not shown</title></head><body><h1>The page cannot be shown</h1><h2>%1: this "
                          "program runs under a file size limit of %2 bytes (ulimit -f), which the page engine's own "
                          "buffers count against, so it cannot load its pages. Start the program without the "
                          "limit.</h2><p>%3</p></body></html>")
               .arg(QString::fromStdString(std::make_error_code(std::errc::file_too_large).message()))
               .arg(*fileSizeLimit)
               .arg(failed);
  return head + QStringLiteral("<title>Load Failed</title></head><body><h1>Load Failed</h1><h2>") + failed +
         QStringLiteral("</h2></body></html>");
}

// The limit is asked for at each failure, not kept; with none the plain "Load Failed" page
// appears.
void ClientHandler::OnLoadError(const QUrl& url, int code) {
  m_owner->page()->setHtml(LoadErrorText(url.toString(), code, platform::fileSizeLimit()));
}
