/*
 * Shows a page from a file and falls back to memory when the write or the load fails. Show stores
 * the text and the folder before it tries the file, because a load failure arrives later as a
 * signal and the fallback needs both. An empty m_file marks the memory state.
 */
#include "velorit/ui/widgets/PageFileView.h"

#include <QUrl>

#include <filesystem>
#include <utility>

#include "CWebBrowser2.h"
#include "velorit/CSportDB.h"
#include "velorit/PageFileRing.h"

PageFileView::PageFileView(CWebBrowser2& view) : QObject(&view), m_view(view) {
  connect(&view, &CWebBrowser2::NavigateError, this, [this](const QUrl& url, int) { OnLoadFailed(url); });
}

bool PageFileView::Show(PageFileRing& files, const std::u16string& page, utWString_C& error) {
  m_page = page;
  const char16_t* workspace = CSportDB::Instance().GetWorkspaceFolder();
  const std::filesystem::path folder(workspace ? workspace : u"");
  m_folder = QString::fromStdU16String(folder.u16string());
  std::filesystem::path written;
  if (!files.Write(page, folder, written, error)) {
    ShowFromMemory();
    return false;
  }
  m_file = QUrl::fromLocalFile(QString::fromStdU16String(written.u16string())).toString();
  m_view.Navigate(m_file);
  return true;
}

void PageFileView::OnLoadFailed(const QUrl& url) {
  if (!m_file.isEmpty() && url == QUrl(m_file)) ShowFromMemory();
}

bool PageFileView::IsPageLoad(const QUrl& url) {
  if (!m_file.isEmpty()) return url == QUrl(m_file);
  // The page engine loads a text shown from memory as a data address.
  return url.scheme() == QLatin1String("data") && std::exchange(m_memoryLoadAsked, false);
}

void PageFileView::ShowFromMemory() {
  m_file.clear();
  m_memoryLoadAsked = true;
  // With the slash at its end the folder itself is the base for the page's relative addresses.
  m_view.ShowOwnHtml(QString::fromStdU16String(m_page), QUrl::fromLocalFile(m_folder + u'/'));
}
