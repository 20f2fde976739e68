#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>
#include <optional>

// A script for a page's script collection that gathers the page's script errors and failed loads
// into window.pageErrors from the page's first moment.
inline QWebEngineScript PageErrorRecorder() {
  QWebEngineScript script;
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setSourceCode(QStringLiteral(
      "window.pageErrors = []; window.addEventListener('error', function (e) {"
      " window.pageErrors.push(String(e.message || (e.target && e.target.src) || e)); }, true);"));
  return script;
}

// The value of a script run in the page's main frame; invalid when none came within the time.
inline QVariant PageValue(QWebEnginePage& page, const QString& script, int milliseconds = 5000) {
  auto answer = std::make_shared<std::optional<QVariant>>();
  QEventLoop loop;
  QPointer<QEventLoop> waiting(&loop);
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  page.runJavaScript(script, [answer, waiting](const QVariant& value) {
    *answer = value;
    if (waiting) waiting->quit();
  });
  if (!answer->has_value()) loop.exec();
  return answer->value_or(QVariant());
}

// The text of the document the page shows; empty when none came within the time.
inline QString PagePlainText(QWebEnginePage& page, int milliseconds = 5000) {
  auto text = std::make_shared<std::optional<QString>>();
  QEventLoop loop;
  QPointer<QEventLoop> waiting(&loop);
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  page.toPlainText([text, waiting](const QString& t) {
    *text = t;
    if (waiting) waiting->quit();
  });
  if (!text->has_value()) loop.exec();
  return text->value_or(QString());
}

// True when the document the page shows is the one at the address and has finished loading. The
// page's address changes before the old document goes, so only the document itself can tell.
inline bool DocumentLoaded(QWebEnginePage& page, const QUrl& url) {
  return page.url() == url && PageValue(page, QStringLiteral("document.readyState == 'complete' && location.href == '%1'")
                                                  .arg(url.toString(QUrl::FullyEncoded)))
                                  .toBool();
}
