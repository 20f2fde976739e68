/*
 * Turns a user into an HTML file in the workspace folder, navigates the pane to it, and then
 * watches navigations for the page's edit command. WriteUserPage stores the user first, and
 * OnBeforeNavigate later reads that stored user to decide whom to edit. Editing and error display
 * run through replaceable functions.
 */
#include "velorit/ui/profile/CUserInfoWeb.h"

#include <QTimer>
#include <QWebEngineSettings>
#include <filesystem>

#include "velorit/ui/dialogs/CProfileUserDlg.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "LangText.h"
#include "velorit/UserInfoPage.h"
#include "WebFolder.h"
#include "XMessageBox.h"
#include "duUnits.h"

CUserInfoWeb::CUserInfoWeb(QWidget* parent)
    : CWebBrowser2(parent), m_imageFolder(WebFolder() + QStringLiteral("images/")) {
  // The page is a local file that shows only local pictures.
  page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  m_edit = [this](CSportUser* user) {
    CProfileUserDlg dialog(user, this);
    dialog.exec();
  };
  m_showError = [this](const utWString_C& error) { XMessageBox(this, error.GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop); };
  connect(this, &CWebBrowser2::BeforeNavigate2, this, &CUserInfoWeb::OnBeforeNavigate);
  connect(this, &CWebBrowser2::NavigateComplete2, this, [this](const QUrl& url) { m_lastAddress = url.toString(); });
  connect(this, &CWebBrowser2::StatusTextChange, this, [this](const QString& text) {
    m_statusText = utWString_C(reinterpret_cast<const char16_t*>(text.utf16()));
  });
}

void CUserInfoWeb::WriteUserPage(CSportUser* user) {
  m_user = user;
  const QString images = QUrl::fromLocalFile(m_imageFolder).toString();
  const std::u16string page =
      UserInfoPageText(user, CRegistrySetting::g_GetHeightUnit(), CRegistrySetting::g_GetWeightUnit(),
                       duUnits_C::Instance(), reinterpret_cast<const char16_t*>(images.utf16()));
  // A null folder becomes an empty path, because a path must not be built from a null pointer.
  const char16_t* workspace = CSportDB::Instance().GetWorkspaceFolder();
  std::filesystem::path written;
  utWString_C error;
  if (!UserInfoPageFiles::Write(page, std::filesystem::path(workspace ? workspace : u""), written, error)) {
    m_showError(error);
    return;
  }
  Navigate(QUrl::fromLocalFile(QString::fromStdU16String(written.u16string())).toString());
}

void CUserInfoWeb::OnBeforeNavigate(const QUrl& url, bool, bool* cancel) {
  const QString address = url.toString();
  m_lastAddress = address;
  if (address != QString::fromUtf16(kUserInfoEditCommand)) return;
  // Cancelled also without a user: the page of no user opens nothing.
  *cancel = true;
  if (!m_user) return;
  CSportUser* user = m_user;
  // The call waits for the event loop, so a modal dialog does not run inside the navigation test.
  // By then another user may have been stored; the edit is dropped unless the pointer is still the
  // same. With the pane as context, destroying it also drops the call.
  QTimer::singleShot(0, this, [this, user] {
    if (m_user == user) m_edit(user);
  });
}
