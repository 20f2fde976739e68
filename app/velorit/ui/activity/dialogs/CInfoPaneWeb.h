#pragma once

#include <QString>

#include <string>

#include "CWebBrowser2.h"
#include "CWebPage.h"
#include "velorit/InfoPanePage.h"
#include "velorit/PageFileRing.h"
#include "velorit/ui/widgets/PageFileView.h"
#include "utWString.h"

// The frame of the activity views' small information panes: the page is written into the next of
// its kind's five files in the workspace folder and shown from there, or from memory when its file
// cannot be written or loaded (PageFileView); updates only change cell texts through the page's
// UpdateTableValue. Addresses whose first piece is "cmd" are not followed.
class CInfoPaneWeb : public CWebBrowser2 {
 public:
  // files: the kind's ring of page files, shared by every pane of the kind.
  CInfoPaneWeb(PageFileRing& files, QWidget* parent);

  // Writes the page and shows it; false when its file could not be written and it is shown from
  // memory.
  bool ShowPageText(const std::u16string& page);
  // Calls UpdateTableValue of the shown page with the members as JSON.
  void SendValues(const InfoPanePage::Members& members);

  // The file address of the page shown, empty before the first and while it is shown from memory.
  const QString& LastPageAddress() const { return m_view->FileAddress(); }
  // The address of the last completed navigation and the last status text.
  const QString& LastAddress() const { return m_lastAddress; }
  const QString& StatusText() const { return m_status; }
  const QString& ScriptError() const { return m_page.GetError(); }

 private:
  PageFileRing& m_files;
  PageFileView* m_view;
  CWebPage m_page;
  QString m_lastAddress;
  QString m_status;
};
