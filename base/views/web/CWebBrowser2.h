#pragma once

#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <vector>

class QWebEngineLoadingInfo;

// Where a page window keeps cookies, cache and site storage: the program's profile that all page
// windows share, or a profile of the window's own that lives in memory and goes with the window
// (a login leaves nothing behind).
enum class BrowserProfile { kDefault, kOffTheRecord };

// The browser window of every page: a web view whose page reports each navigation before it
// happens. BeforeNavigate2 is raised inside the engine's navigation test, so a handler only sets the
// cancel flag and queues whatever it starts (a dialog, a page rebuild). Addresses of the page
// command schemes never go ahead, whatever the handlers say, and neither do steps back or forward
// in the history: the history keeps no earlier page, and the mouse's Back and Forward buttons and
// Alt+Left and Alt+Right do nothing; the engine's context menu is off. Only the program's own pages, the files and
// texts that it loads itself, reach local files and send page commands; a page that a link, a
// script or a redirect leads to does neither, and no frame of a page shows a local file.
class CWebBrowser2 : public QWebEngineView {
  Q_OBJECT

 public:
  explicit CWebBrowser2(QWidget* parent = nullptr, BrowserProfile profile = BrowserProfile::kDefault);

  // Loads the address as one of the program's own pages.
  void Navigate(const QString& address);
  // Shows the text as one of the program's own pages; relative addresses in it start at baseUrl.
  void ShowOwnHtml(const QString& html, const QUrl& baseUrl);
  // Runs script in the page's main frame. A call made while a page loads runs after the load, in
  // call order, and is dropped when the load fails. done gets the script's value.
  void RunScript(const QString& script, std::function<void(const QVariant&)> done = {});
  bool IsLoading() const { return m_loading; }
  // True when the page shown is a file or text the program loaded itself; only such pages send
  // page commands.
  bool ShowsOwnPage() const;

 signals:
  void BeforeNavigate2(const QUrl& url, bool mainFrame, bool* cancel);
  void NavigateComplete2(const QUrl& url);
  void StatusTextChange(const QString& text);
  // A load failed (not a refused page command address); the page stays as the engine left it.
  void NavigateError(const QUrl& url, int code);
  // The user picked these local files in a page's file chooser.
  void FilesChosen(const QStringList& files);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // True while an address waits to be loaded: scripts wait for that load too.
  virtual bool HasWaitingNavigation() const { return false; }

 private:
  class BridgePage;
  struct PendingScript {
    QString script;
    std::function<void(const QVariant&)> done;
  };

  // A main-frame navigation goes ahead: files are open to it, and it sends page commands, only when
  // the program asked for a local page.
  void TakeMainFrame(const QUrl& url, bool byProgram);
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  void RunPendingScripts();

  std::vector<PendingScript> m_scripts;
  bool m_loading = false;
  bool m_ownPage = false;
};
