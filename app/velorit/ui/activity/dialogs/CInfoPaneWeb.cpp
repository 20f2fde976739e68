/*
 * Shows a small HTML page in a browser view and later changes its values by script. ShowPageText
 * gives the page and the shared file ring to the view. SendValues passes the members as one JSON
 * text to the page's script, so a page has to be shown first.
 */
#include "velorit/ui/activity/dialogs/CInfoPaneWeb.h"

#include <QWebEngineSettings>


CInfoPaneWeb::CInfoPaneWeb(PageFileRing& files, QWidget* parent)
    : CWebBrowser2(parent), m_files(files), m_view(new PageFileView(*this)) {
  page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  // Setting the flag stops the navigation, so the pane's page stays in place; other addresses
  // leave it untouched.
  connect(this, &CWebBrowser2::BeforeNavigate2, this, [](const QUrl& url, bool, bool* cancel) {
    if (InfoPanePage::IsCommandAddress(url.toString().toStdU16String())) *cancel = true;
  });
  connect(this, &CWebBrowser2::NavigateComplete2, this, [this](const QUrl& url) { m_lastAddress = url.toString(); });
  connect(this, &CWebBrowser2::StatusTextChange, this, [this](const QString& text) { m_status = text; });
}

bool CInfoPaneWeb::ShowPageText(const std::u16string& page) {
  // The file is only the way to the view: a page shown from memory needs no word.
  utWString_C error;
  return m_view->Show(m_files, page, error);
}

void CInfoPaneWeb::SendValues(const InfoPanePage::Members& members) {
  m_page.SetDocument(this);
  m_page.CallJScript(QStringLiteral("UpdateTableValue"), QString::fromStdU16String(InfoPanePage::Json(members)));
}
