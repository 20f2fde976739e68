#include "velorit/ui/activity/dialogs/CInfoPaneWeb.h"

#include <QWebEngineSettings>

#include <filesystem>

#include "velorit/CSportDB.h"
#include "XMessageBox.h"

CInfoPaneWeb::CInfoPaneWeb(PageFileRing& files, QWidget* parent) : CWebBrowser2(parent), m_files(files) {
  page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  m_showError = [this](const utWString_C& error) {
    XMessageBox(this, error.GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop);
  };
  connect(this, &CWebBrowser2::BeforeNavigate2, this, [](const QUrl& url, bool, bool* cancel) {
    if (InfoPanePage::IsCommandAddress(url.toString().toStdU16String())) *cancel = true;
  });
  connect(this, &CWebBrowser2::NavigateComplete2, this, [this](const QUrl& url) { m_lastAddress = url.toString(); });
  connect(this, &CWebBrowser2::StatusTextChange, this, [this](const QString& text) { m_status = text; });
}

bool CInfoPaneWeb::ShowPageText(const std::u16string& page) {
  const char16_t* workspace = CSportDB::Instance().GetWorkspaceFolder();
  std::filesystem::path written;
  utWString_C error;
  if (!m_files.Write(page, std::filesystem::path(workspace ? workspace : u""), written, error)) {
    m_showError(error);
    return false;
  }
  m_lastPage = QUrl::fromLocalFile(QString::fromStdU16String(written.u16string())).toString();
  Navigate(m_lastPage);
  return true;
}

void CInfoPaneWeb::SendValues(const InfoPanePage::Members& members) {
  m_page.SetDocument(this);
  m_page.CallJScript(QStringLiteral("UpdateTableValue"), QString::fromStdU16String(InfoPanePage::Json(members)));
}
