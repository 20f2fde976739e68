#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class CWebBrowser2;

// Calls the script functions of the page a browser shows, by name with text arguments. A call
// returns true once it is on its way; its outcome arrives later: on failure the error text is set
// and result gets false. Errors read "JSCall Error:\n" and the message.
class CWebPage {
 public:
  using Result = std::function<void(bool ok, const QVariant& value)>;

  CWebPage() = default;
  virtual ~CWebPage() = default;
  CWebPage(const CWebPage&) = delete;
  CWebPage& operator=(const CWebPage&) = delete;

  // Binds to the browser's page; false with "NULL pointer" for none.
  bool SetDocument(CWebBrowser2* browser);
  CWebBrowser2* GetDocument() const { return m_browser; }

  // The object the page's scripts run in, the bound browser; false with "NULL pointer" for none.
  bool GetScript(CWebBrowser2*& script);
  // The page's script elements in document order, each a map of its address ("src", empty for an
  // inline script) and its own text ("text"); they arrive in done. False with "NULL pointer" when no
  // page is bound.
  bool GetScripts(std::function<void(const QVariantList& scripts)> done);

  // A function the page does not define is told through result and the error text, not by the
  // return value: the page runs in the engine's own process, and a call made while a page loads
  // waits for a page whose functions do not exist yet.
  bool CallJScript(const QString& name, const QStringList& args, Result result = {});
  bool CallJScript(const QString& name) { return CallJScript(name, QStringList()); }
  bool CallJScript(const QString& name, const QString& a1) { return CallJScript(name, QStringList{a1}); }
  bool CallJScript(const QString& name, const QString& a1, const QString& a2) {
    return CallJScript(name, QStringList{a1, a2});
  }
  bool CallJScript(const QString& name, const QString& a1, const QString& a2, const QString& a3) {
    return CallJScript(name, QStringList{a1, a2, a3});
  }

  // The next function declaration of a script text: its name and argument names; the text keeps
  // what follows the declaration's ")". Without one the name is empty and the text unchanged.
  static QString ScanJScript(QString& text, QStringList& args);

  const QString& GetError() const { return m_error; }

 private:
  void SetError(const QString& message);

  QPointer<CWebBrowser2> m_browser;
  QString m_error;
  // Script results may come back after this object is gone; their callbacks check this token.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
