#pragma once

#include <QStringList>

#include <cstdint>
#include <memory>

#include "CWebBrowser2.h"
#include "CWebPage.h"

// The page window of engine 1: a page sends a command by writing its text into the element
// "appData" and navigating to a "cmd:" address (the address is the command when "appData" is
// empty). The navigation never goes ahead; the element is read, and emptied, after the engine's
// navigation test has returned and the commands reach OnPageCommand in navigation order.
class CIeWebBrowser : public CWebBrowser2 {
  Q_OBJECT

 public:
  explicit CIeWebBrowser(QWidget* parent = nullptr, BrowserProfile profile = BrowserProfile::kDefault);

  virtual void Navigate(const QString& address);
  // Calls a page function with text arguments once the page is there; the outcome is not wanted.
  void CallScript(const QString& name, const QStringList& args);

  const QString& GetCurrentAddress() const { return m_address; }
  const QString& GetStatusText() const { return m_status; }
  CWebPage& GetPage() { return m_page; }

  // The ':'-fields of a text; runs of ':' count as one and no field is empty.
  static QStringList CommandFields(const QString& text);

 protected:
  virtual void OnNavigateComplete(const QString& address);
  virtual bool OnPageCommand(const QString& text, int32_t* handled) = 0;

 private:
  void OnBeforeNavigate(const QUrl& url, bool mainFrame, bool* cancel);

  CWebPage m_page;
  QString m_address;
  QString m_status;
  // A page torn down with this window answers its pending scripts; their callbacks check this token.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
