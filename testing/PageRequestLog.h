#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <string>
#include <vector>

namespace testsupport {

// Every address a page asks for, to show that nothing is fetched from outside this computer.
class PageRequestLog : public QWebEngineUrlRequestInterceptor {
 public:
  void interceptRequest(QWebEngineUrlRequestInfo& info) override { urls.push_back(info.requestUrl()); }

  // The addresses asked for that are neither files nor data of the page nor the local server.
  std::vector<std::string> Outside() const {
    std::vector<std::string> outside;
    for (const QUrl& url : urls)
      if (!url.isLocalFile() && url.scheme() != QLatin1String("data") && url.host() != QLatin1String("127.0.0.1"))
        outside.push_back(url.toString().toStdString());
    return outside;
  }

  std::vector<QUrl> urls;
};

}  // namespace testsupport
