#pragma once

#include <QObject>
#include <QString>

#include <string>

#include "utWString.h"

class CWebBrowser2;
class PageFileRing;
class QUrl;

// How a pane shows its pages through the rings of page files of their kinds (PageFileRing): each
// page is written into the next file of its ring in the workspace folder and loaded from there. The file is only the
// way to the view: a page whose file cannot be written (a full disk) or cannot be loaded (under a
// file size limit the page engine cannot make its own buffers either) is shown from memory, so
// that the pane never keeps a page that is no longer the one asked for, nor shows the engine's
// error page. Belongs to its view.
class PageFileView : public QObject {
 public:
  explicit PageFileView(CWebBrowser2& view);

  // Writes the page into the next file of the ring and shows it; false, with the reason in error,
  // when its file could not be written and it is shown from memory.
  bool Show(PageFileRing& files, const std::u16string& page, utWString_C& error);
  // The file address of the page shown, empty before the first and while the page is shown from
  // memory.
  const QString& FileAddress() const { return m_file; }
  // For a view that follows only its own page: true for a main-frame navigation to the page file
  // shown, and for the one that shows the page from memory (the first data address after it was asked
  // for).
  bool IsPageLoad(const QUrl& url);

 private:
  void OnLoadFailed(const QUrl& url);
  void ShowFromMemory();

  CWebBrowser2& m_view;
  std::u16string m_page;
  QString m_folder;
  QString m_file;
  bool m_memoryLoadAsked = false;
};
