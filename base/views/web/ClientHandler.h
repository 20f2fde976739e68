#pragma once

#include <QObject>
#include <QString>

class CCefWebBrowser;
class QUrl;

// Answers the engine's events for one page window: the page title becomes the window text and a
// failed load shows the window's own error page (which has no command bridge).
class ClientHandler : public QObject {
  Q_OBJECT

 public:
  explicit ClientHandler(CCefWebBrowser* owner);

  // The error page of a failed load; the address is shown as text.
  static QString LoadErrorText(const QString& address, int code);

 private:
  void OnLoadError(const QUrl& url, int code);

  CCefWebBrowser* m_owner;
};
