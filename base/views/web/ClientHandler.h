#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class CCefWebBrowser;
class QUrl;

// Answers the engine's events for one page window: the page title becomes the window text and a
// failed load shows the window's own error page (which has no command bridge).
class ClientHandler : public QObject {
  Q_OBJECT

 public:
  explicit ClientHandler(CCefWebBrowser* owner);

  // The error page of a failed load; the address is shown as text. Under a file size limit (in
  // bytes) the page says so: the engine's own buffers count against it, so it may be the reason.
  static QString LoadErrorText(const QString& address, int code,
                               std::optional<std::uintmax_t> fileSizeLimit = std::nullopt);

 private:
  void OnLoadError(const QUrl& url, int code);

  CCefWebBrowser* m_owner;
};
