#pragma once

#include <QString>
#include <functional>

#include "CWebBrowser2.h"
#include "utWString.h"

class CSportUser;

// The browser pane of the user information page. It writes the page of a user into the next page
// file of the workspace folder and shows it; "cmd:editInfo" never navigates and, for a stored user,
// opens the edit dialog once the engine's navigation test has returned. The page may load local
// files only.
class CUserInfoWeb : public CWebBrowser2 {
 public:
  explicit CUserInfoWeb(QWidget* parent = nullptr);

  // Stores the user (null for none), writes the page and shows it. A page file that cannot be
  // written is reported and the pane keeps the page it shows.
  void WriteUserPage(CSportUser* user);

  CSportUser* GetUser() const { return m_user; }
  const QString& GetLastAddress() const { return m_lastAddress; }
  const utWString_C& GetStatusText() const { return m_statusText; }

  // The folder of the page's button pictures, a local path ending in "/"; by default the "images"
  // folder of the program's web folder.
  void SetImageFolder(const QString& folder) { m_imageFolder = folder; }
  // What "cmd:editInfo" runs for the stored user; by default the edit dialog, modal over the pane.
  void SetEditFn(std::function<void(CSportUser*)> edit) { m_edit = std::move(edit); }
  // How a page file error is shown; by default a message box with OK.
  void SetErrorFn(std::function<void(const utWString_C&)> showError) { m_showError = std::move(showError); }

 private:
  void OnBeforeNavigate(const QUrl& url, bool mainFrame, bool* cancel);

  QString m_imageFolder;
  QString m_lastAddress;
  utWString_C m_statusText;
  CSportUser* m_user = nullptr;
  std::function<void(CSportUser*)> m_edit;
  std::function<void(const utWString_C&)> m_showError;
};
