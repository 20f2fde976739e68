#pragma once

#include <QObject>

class CCefWebBrowser;

// The program's end of "jsCmd.Call": each text the page's main frame sends joins the window's
// command queue. Pages other than the program's own files (remote pages, set texts such as the
// error page, a local page that a page led to) queue nothing.
class ClientV8FunctionHandler : public QObject {
  Q_OBJECT

 public:
  explicit ClientV8FunctionHandler(CCefWebBrowser* owner);

  Q_INVOKABLE void Call(const QString& text);

 private:
  CCefWebBrowser* m_owner;
};
