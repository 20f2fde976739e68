#pragma once

#include <QWebEngineScript>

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
