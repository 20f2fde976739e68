#pragma once

#include <QString>

#include <functional>
#include <string>

#include "CWebBrowser2.h"
#include "CWebPage.h"
#include "velorit/InfoPanePage.h"
#include "velorit/PageFileRing.h"
#include "utWString.h"

// The frame of the activity views' small information panes: the page is written into the next of
// its kind's five files in the workspace folder and shown from there; updates only change cell
// texts through the page's UpdateTableValue. Addresses whose first piece is "cmd" are not followed.
class CInfoPaneWeb : public CWebBrowser2 {
 public:
  // files: the kind's ring of page files, shared by every pane of the kind.
  CInfoPaneWeb(PageFileRing& files, QWidget* parent);

  // Writes the page and shows it. A page that cannot be written is reported and the pane keeps
  // the page it shows; false then.
  bool ShowPageText(const std::u16string& page);
  // Calls UpdateTableValue of the shown page with the members as JSON.
  void SendValues(const InfoPanePage::Members& members);

  // The file address of the last page written, empty before the first.
  const QString& LastPageAddress() const { return m_lastPage; }
  // The address of the last completed navigation and the last status text.
  const QString& LastAddress() const { return m_lastAddress; }
  const QString& StatusText() const { return m_status; }
  const QString& ScriptError() const { return m_page.GetError(); }
  // How a page file error is shown; by default a message box with OK.
  void SetErrorFn(std::function<void(const utWString_C&)> showError) { m_showError = std::move(showError); }

 private:
  PageFileRing& m_files;
  CWebPage m_page;
  QString m_lastPage;
  QString m_lastAddress;
  QString m_status;
  std::function<void(const utWString_C&)> m_showError;
};
