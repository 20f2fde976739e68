#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class CWebBrowser2;
struct vrkObj_C;

// The information page of one map object in a browser, read-only: the page is written to a file
// "ObjInfoTempFile<n>.htm" (n from 0 to 4 in turn) in the open trip's folder and shown; only the
// navigation that ShowObjectInfo starts goes through, a click on any link of the page and any new
// window are refused. A page that cannot be written shows an empty page.
class CObjInfoForm : public QWidget {
  Q_OBJECT

 public:
  using Tell = std::function<void(const QString& text)>;

  explicit CObjInfoForm(QWidget* parent = nullptr, Tell tell = {});

  void SetObject(vrkObj_C* object) { m_pObj = object; }
  vrkObj_C* GetObject() const { return m_pObj; }
  // Writes the page of the object (a placemark or a track; nothing for others) and, with navigate,
  // shows it. The written file's path; empty when nothing was written.
  QString ShowObjectInfo(bool navigate);

  CWebBrowser2* Browser() const { return m_browser; }
  bool IsNavigationAllowed() const { return m_bAllowNavigate; }
  // The number of the next page file.
  static int NextFileIndex();

 private:
  void OnBeforeNavigate(const QUrl& url, bool mainFrame, bool* cancel);

  CWebBrowser2* m_browser;
  Tell m_tell;
  vrkObj_C* m_pObj = nullptr;
  bool m_bAllowNavigate = true;
  QUrl m_allowedUrl;
};
