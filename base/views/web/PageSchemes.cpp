/*
 * Runs registration, the refusing handler and the address test from one list, kSchemes, so a
 * scheme added there takes part in all three.
 */
#include "PageSchemes.h"

#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

const char* const kSchemes[] = {"cmd", "switch"};

class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

}  // namespace

void RegisterPageSchemes() {
  for (const char* name : kSchemes) {
    // An unknown name gives a scheme with an empty name; a match means it is already registered,
    // so a repeated call skips it.
    if (QWebEngineUrlScheme::schemeByName(name).name() == name) continue;
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
  }
}

void InstallPageSchemeHandler(QWebEngineProfile* profile) {
  for (const char* name : kSchemes) {
    if (profile->urlSchemeHandler(name) != nullptr) continue;
    // The profile is the handler's parent and deletes it, so each profile needs a handler of its
    // own.
    profile->installUrlSchemeHandler(name, new RefusingSchemeHandler(profile));
  }
}

bool IsPageCommandScheme(const QUrl& url) {
  for (const char* name : kSchemes) {
    if (url.scheme() == QLatin1String(name)) return true;
  }
  return false;
}
