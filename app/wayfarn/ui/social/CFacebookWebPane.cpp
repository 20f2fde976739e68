/*
 * Runs the login and keeps track of what the browser shows. Login makes a new state and opens the
 * service's address; TakeRedirect checks a redirect against that state and stores the token, after
 * which FetchUserId can get the user id. ShowOwnPage ends the login phase and records the path of
 * the page written, by which ShowsOwnPage later recognises it.
 */
#include "wayfarn/ui/social/CFacebookWebPane.h"

#include <QUrl>
#include <QWebEngineView>

#include "CWebBrowser2.h"
#include "LangText.h"
#include "wayfarn/SocialPanePages.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"

// The uploader is built with m_host, so m_host has to stay declared before it. The scope is kept
// as a bare pointer and must outlive the pane, as a string literal does.
CFacebookWebPane::CFacebookWebPane(QWidget* owner, const char16_t* scope)
    : oxWebBrowser(BrowserProfile::kOffTheRecord),
      m_host(owner),
      m_uploader(FacebookWebConfig_S::Read(), m_host),
      m_scope(scope) {}

QWidget* CFacebookWebPane::Create(int32_t engine, QWidget* parent) {
  m_uploader.SetToken({});
  QWidget* control = oxWebBrowser::Create(engine, parent);
  // An address of the service that cannot be loaded shows the pane's own page, not the engine's.
  if (auto* browser = qobject_cast<CWebBrowser2*>(control)) {
    QObject::connect(browser, &CWebBrowser2::NavigateError, browser, [this](const QUrl& url, int code) {
      // Only while the login is what the pane shows: a late error of a load it left is no news.
      if (!m_inLogin || url.isLocalFile()) return;
      // Static, so the numbering goes on from one browser window to the next.
      static int counter = 0;
      ShowOwnPage(SocialPanePages::UnreachablePage(url.toString().toStdU16String(), code),
                  u"FacebookUnreachableTempFile", counter);
    });
  }
  return control;
}

// Does not load the shown address again but lets Start choose.
bool CFacebookWebPane::OnReloadPage() {
  Start();
  return true;
}

// State and flag are set before Navigate, so that a redirect or load error of this login already
// finds them in place.
void CFacebookWebPane::Login() {
  const FacebookWebConfig_S& config = m_uploader.Config();
  m_state = FacebookLogin::NewState();
  m_inLogin = true;
  Navigate(FacebookLogin::AuthorizeAddress(QString::fromStdU16String(config.graphBase),
                                           QString::fromStdU16String(config.appID),
                                           QString::fromStdU16String(config.loginSuccessPage),
                                           QString::fromUtf16(m_scope), m_state));
}

FacebookLogin::RedirectResult_S CFacebookWebPane::TakeRedirect(const QString& address) {
  FacebookLogin::RedirectResult_S result = FacebookLogin::ParseRedirect(
      address, QString::fromStdU16String(m_uploader.Config().loginSuccessPage), m_state);
  // Any other result leaves the state and the login phase as they are, so a later address can
  // still complete the login.
  if (result.kind != FacebookLogin::Redirect::kToken) return result;
  // One login per state.
  m_state.clear();
  m_inLogin = false;
  m_uploader.SetToken(result.token.toStdU16String());
  // The old id belonged to the previous token.
  m_uploader.SetUserId({});
  return result;
}

bool CFacebookWebPane::FetchUserId() {
  std::u16string id;
  const std::u16string title = LangText(IDS_FB_AUTHORIZATION).toStdU16String();
  m_host.RunWithProgress(title.c_str(), [this, &id] {
    id = m_uploader.FetchUserId();
    return !id.empty();
  });
  // Stored even when empty, so a failed request leaves no earlier id beside the new token.
  m_uploader.SetUserId(id);
  return !id.empty();
}

uint8_t CFacebookWebPane::OnInitWeb(const utJsonValue_C& /*parameter*/) {
  if (m_uploader.Token().empty()) m_host.ShowMessage(u"AccessToken is null!");
  return 1;
}

bool CFacebookWebPane::ShowOwnPage(const std::u16string& html, const char16_t* stem, int& counter) {
  WaitCursor wait;
  const std::u16string folder = SocialPanePages::PageFolder();
  if (folder.empty()) return false;
  // Reached only when there is a folder; without one the login phase and the last path stay
  // unchanged.
  m_inLogin = false;
  m_pagePath = QString::fromStdU16String(folder + SocialPanePages::NextPageName(stem, counter));
  return ShowHtml(QString::fromStdU16String(html), m_pagePath);
}

bool CFacebookWebPane::ShowsOwnPage() const {
  const auto* view = qobject_cast<QWebEngineView*>(GetControl());
  if (view == nullptr || m_pagePath.isEmpty()) return false;
  const QUrl shown = view->url();
  // Only the last path written counts: a web page, or an earlier page of the pane, gives false.
  return shown.isLocalFile() && shown.toLocalFile() == m_pagePath;
}

std::u16string CFacebookWebPane::ProgramDir() {
  utWString_C folder = TripMgr::Instance().GetProgramFolder();
  // Turns the whole path to forward slashes before its end is adjusted, so C:\Trips goes on as
  // C:/Trips.
  folder.ReplaceAll(u"\\", u"/");
  folder.FixTrailingBackslash(0);
  return folder.GetStr();
}
