#pragma once

#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

#include "CThreadCmdQueue.h"
#include "CWebBrowser2.h"
#include "PendingEdits.h"
#include "SheetPrint.h"

class ClientHandler;
class ClientV8FunctionHandler;
class QPrinter;
class QWebChannel;

// The page window of engine 0. Its pages get the object "jsCmd" (main frame only) whose Call(text)
// queues a command that the next pass of the event loop hands to OnPageCommand in arrival order
// ("CMD:ReloadPage" asks for OnReloadPage instead); the queued commands are pending edits
// (PendingEdits), handed over at once before a save and kept waiting while one runs, until its end
// asks for them. The first
// navigation shows the start page;
// requested addresses wait in a list that the 100 ms navigation timer loads, newest only, once no
// page is loading.
class CCefWebBrowser : public CWebBrowser2 {
  Q_OBJECT

 public:
  explicit CCefWebBrowser(QWidget* parent = nullptr, BrowserProfile profile = BrowserProfile::kDefault);
  ~CCefWebBrowser() override;

  virtual void Navigate(const QString& address);
  // Runs script in the main frame; before the first navigation the script is lost.
  virtual void ExecuteScript(const QString& text);
  // Prints the page once the engine has laid it out: each sheet with the page title at the top
  // left, the address at the top right and "Page n of m" at the bottom centre (PrintPageSheets,
  // behind a progress window with Cancel). done gets how the run ended (kFailed also when the
  // engine gave no printout); the printer must live until then. Neither runs once the window is gone.
  void Print(QPrinter* printer, std::function<void(SheetPrintResult)> done = {});
  // The print dialog, then Print: the page's window.print() and the window's context menu
  // ("Print...", its only entry) ask for it. Nothing while a print is under way.
  void PrintWithDialog();

  CThreadCmdQueue& GetCommandQueue() { return m_queue; }
  // Queues a command of the page and has the commands handed over once the call has returned.
  void AddCommand(const QString& text);

  // The page shown before the first requested address; "about:blank" unless the program sets one.
  static void SetStartPage(const QString& address);
  static QString StartPage();

 protected:
  virtual bool OnPageCommand(const QString& text, int32_t* flag) = 0;
  virtual bool OnReloadPage() = 0;
  virtual void OnNavigateComplete(const QString& address);
  bool HasWaitingNavigation() const override { return !m_pending.isEmpty(); }

 private:
  void OnNavigationTimer();
  void RunCommands();
  // A pass over the commands in delayMs, unless one is asked for or under way.
  void AskForCommands(int delayMs);
  // Every queued command to its handler, in arrival order.
  void HandCommands();
  // The run that held the project has ended: the commands that waited for it are asked for.
  void OnThawed();

  QStringList m_pending;
  bool m_started = false;
  CThreadCmdQueue m_queue;
  QTimer m_navigationTimer;
  // A pass over the commands is asked for, or under way (a handler may run a dialog of its own,
  // whose events bring further commands: they wait for that pass).
  bool m_commandsAsked = false;
  bool m_runningCommands = false;
  ClientHandler* m_handler;
  ClientV8FunctionHandler* m_functions;
  QWebChannel* m_channel;
  // The printer of the print under way.
  std::unique_ptr<QPrinter> m_printer;
  PendingEdits::Member m_pendingCommands{[this] { HandCommands(); }, [this] { OnThawed(); }};
};
