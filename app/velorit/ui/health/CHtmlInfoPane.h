#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <string>

#include "CWebBrowser2.h"
#include "velorit/PageFileRing.h"

class PageFileView;

// The base of the panes that show pages the program writes: a page goes into the next of the
// class's five page files in the workspace folder and the pane is navigated to it; a page whose
// file cannot be written or loaded is shown from memory (PageFileView). The pane follows only the
// page it was sent to last; a "cmd:" address (any letter case) is cancelled
// and, when the main frame of the pane's own page sent it, handed to OnPageCommand once the
// engine's navigation test has returned; every other
// navigation and every request for anything but a local file is refused.
class CHtmlInfoPane : public CWebBrowser2 {
  Q_OBJECT

 public:
  // files: the page counter and file names of the pane's class, shared by all its panes.
  CHtmlInfoPane(PageFileRing& files, const char16_t* caption, QWidget* parent = nullptr);
  ~CHtmlInfoPane() override;

  // The pane's tab caption.
  const char16_t* GetCaption() const { return m_caption; }
  // Writes the complete page into the next page file and shows it; false when the file cannot be
  // written, and the page is shown from memory: the file is only the way to the view.
  bool PublishPage(const std::u16string& page);
  // The address of the latest navigation the pane was asked for or completed.
  const QString& GetCurrentUrl() const { return m_currentUrl; }
  // The page file shown or being loaded; empty before the first page and while the page is shown
  // from memory.
  QUrl GetPageUrl() const;
  // The text of the last failed write; empty after a good one.
  const QString& GetLastError() const { return m_lastError; }

  // True for a "cmd:" address, whatever the letter case of its scheme.
  static bool IsCommandUrl(const QUrl& url);

 signals:
  // A page command was handled (after OnPageCommand ran); command is the text after "cmd:".
  void PageCommandRun(const QString& command);

 protected:
  // A command address of the page; command is the text after "cmd:". The base runs nothing.
  virtual void OnPageCommand(const QString& command) { (void)command; }

 private:
  class RequestFilter;

  void OnBeforeNavigate(const QUrl& url, bool mainFrame, bool* cancel);

  PageFileRing& m_files;
  const char16_t* m_caption;
  RequestFilter* m_filter;
  QString m_currentUrl;
  QString m_lastError;
  PageFileView* m_view;
};
