#pragma once

#include <QString>

#include "wayfarn/ui/social/CSocialUploadHost.h"
#include "wayfarn/FacebookLogin.h"
#include "wayfarn/FacebookUploader.h"
#include "oxWebBrowser.h"
#include "utJsonValue.h"

// What the two social-network panes share: the login in their own browser window, whose private
// profile keeps the login's cookies no longer than the window, with a fresh state for every
// request; the access token and user id (kept by the uploader, in memory only); the pages they
// write to numbered files; and page commands taken only from the page they wrote.
class CFacebookWebPane : public oxWebBrowser {
 public:
  CFacebookWebPane(QWidget* owner, const char16_t* scope);

  // Forgets the token (not the user id) and makes the browser window.
  QWidget* Create(int32_t engine, QWidget* parent) override;
  bool OnReloadPage() override;
  // Shows the pane's own page when logged in, else the login.
  virtual void Start() = 0;

  void Login();
  FacebookUploader& Uploader() { return m_uploader; }
  CSocialUploadHost& Host() { return m_host; }
  const QString& PagePath() const { return m_pagePath; }
  // The state the redirect of the running login must bring back.
  const QString& LoginState() const { return m_state; }
  // The page command "onInitWeb".
  uint8_t OnInitWeb(const utJsonValue_C& parameter);

 protected:
  // The redirect of a login; a token is stored (FetchUserId fetches the user id for it).
  FacebookLogin::RedirectResult_S TakeRedirect(const QString& address);
  // Asks for the token's user id on a worker behind a progress window with Cancel and stores it;
  // false when none came (LastRunCancelled tells a Cancel). Call after the engine's notification
  // returned.
  bool FetchUserId();
  // Writes the page into the next of the stem's five files and shows it.
  bool ShowOwnPage(const std::u16string& html, const char16_t* stem, int& counter);
  // True while the browser shows the page this pane wrote last.
  bool ShowsOwnPage() const;
  // The program folder with "/" at the end, for the pages.
  static std::u16string ProgramDir();

 private:
  CSocialUploadHost m_host;
  FacebookUploader m_uploader;
  const char16_t* m_scope;
  QString m_state;
  QString m_pagePath;
  // From Login until the pane shows a page of its own.
  bool m_inLogin = false;
};
