#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "CPDlg.h"
#include "HandOverQueue.h"
#include "StoreRun.h"

// Runs one long operation on a worker thread while the progress dialog stays responsive on the
// GUI thread. The caller sets the texts, hands Run the work and gets the work's result back; the
// work reports through SetText and SetPos (safe from any thread) and stops once IsCancelled is
// true. The dialog shows only when the run (the work and the blocks it handed over) takes longer
// than 500 ms; when the runner is destroyed, a shown dialog stays one more second (less when it is
// closed, as at the program's quit) and then closes by itself, so the caller goes on at once; it
// is deleted once no window it owns (a box asked over it meanwhile) is left. The work never waits for the GUI thread and never writes what the
// GUI thread reads: it reads and decodes into objects of its own and hands them over (HandOver), and the GUI
// thread puts them where they belong between its events; what must wait for the end of the work (a message
// box) it hands to AfterWork. A quit of the program (QCoreApplication::exit) during the run cancels the work,
// as Cancel does, and Run returns as soon as the work stopped (a quit taken before the program's loop
// runs is asked again for that loop); until then the GUI thread goes on handling
// its events (user input only for the progress dialog), so that no window stops painting. The work runs
// inside a CancelScope on the flag, so that its requests, the programs it waits for and its pauses end at a
// Cancel or a quit.
//
//   CPDlgThread progress;
//   progress.SetTitle(u"Reading..."); progress.SetText(1, u"Reading...");
//   int32_t result = progress.Run([&] { return operation(callback, &progress); });
//   if (result != 0) { progress.Collapse(); ShowError(result); }
class CPDlgThread {
 public:
  static constexpr int kShowDelayMs = 500;
  static constexpr int kLingerMs = 1000;
  // How often the GUI thread looks for blocks handed over and for the end of the work.
  static constexpr int kHandOverPollMs = 10;

  // Creates the dialog (not shown); call on the GUI thread.
  CPDlgThread();
  // Finishes: see the class comment.
  ~CPDlgThread();
  CPDlgThread(const CPDlgThread&) = delete;
  CPDlgThread& operator=(const CPDlgThread&) = delete;

  void SetTitle(const char16_t* text);
  // Caption of the Cancel button, shown when the dialog opens and again once Cancel is pressed.
  void SetCancelText(const char16_t* text);
  // Line 1 or 2; other line numbers store nothing.
  void SetText(int line, const char16_t* text);
  // Range 0..range (at most 65535).
  void SetPosRange(int position, int range);
  void SetPos(int position);
  void HideCancel();
  bool IsCancelled() const;
  // A progress report for a work: false once Cancel was pressed, else the text goes to the second
  // line and the percentage to the bar.
  std::function<bool(int32_t percent, const char16_t* text)> TextProgress();
  // Set once Cancel was pressed (also Escape and the close box) or the program was asked to quit;
  // lives as long as the runner. Run's work is inside a CancelScope on it.
  const std::atomic<bool>* CancelFlag() const { return &m_dialog->cancelPressed; }
  // Any thread, never waits: the GUI thread runs the task once the work ended, before Run returns,
  // in the order handed over (the dialog collapsed first, so that a message box takes its place);
  // a task handed over by such a task runs after those before it.
  void AfterWork(std::function<void()> task);
  // Any thread, never waits: the GUI thread runs the block between its events while the work goes
  // on (progress and Cancel still answer), one block an event round, in the order handed over;
  // every block handed over has run before Run returns, also after a Cancel or a quit (a block
  // that must not finish its part then reads IsCancelled).
  void HandOver(std::function<void()> block);
  // True once the program was asked to quit during the run.
  bool QuitDuringRun() const { return m_quit; }
  // No dialog from now on; a shown one is hidden (it stays alive), so that an error box can take
  // its place.
  void Collapse();
  // Ends the dialog now.
  void Close();

  // Runs the work on a worker thread and returns its result; the GUI thread keeps handling its
  // events meanwhile (user input only for the progress dialog). Call on the GUI thread, once per
  // runner.
  template <typename Work>
  std::invoke_result_t<Work&> Run(Work&& work) {
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
      RunOnWorker([&] { work(); });
    } else {
      Result result{};
      RunOnWorker([&] { result = work(); });
      return result;
    }
  }

  // Runs work that changes what the GUI thread owns (the open project) on the GUI thread itself,
  // behind the same dialog: the work calls BetweenBlocks after each block of its own, which
  // handles the events come meanwhile (user input only for the progress dialog), so progress,
  // Cancel and a quit still answer and the windows read the project only between blocks. Call on
  // the GUI thread, once per runner, instead of Run.
  template <typename Work>
  std::invoke_result_t<Work&> RunHere(Work&& work) {
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
      RunOnThisThread([&] { work(); });
    } else {
      Result result{};
      RunOnThisThread([&] { result = work(); });
      return result;
    }
  }
  // Runs work that is not to be cut short once begun (the file work of a save, an export) on the
  // worker of a runner of its own, without Cancel, the text as its title and first line; the
  // windows paint meanwhile, and a quit of the program waits for the work's end. GUI thread.
  static void RunToItsEnd(const char16_t* text, const std::function<void()>& work);
  // The same with the runner handed to the work, whose texts it may set from its thread.
  static void RunToItsEnd(const char16_t* text, const std::function<void(CPDlgThread& run)>& work);
  // The same for work that may wait for another program (a save for the project's lock): the work calls
  // the function it is given when it begins to wait, and the window's second line says waitText.
  static void RunToItsEnd(const char16_t* text, const char16_t* waitText,
                          const std::function<void(const std::function<void()>& waiting)>& work);
  // Runs work that reads what the GUI thread owns (an export of the open project) through RunHere,
  // behind a window of its own without Cancel, the text as its title and first line: the work
  // calls the function it is given after each block of its own, so that the windows paint
  // meanwhile. GUI thread.
  // The window shows after showDelayMs of the run (0: at once, for work whose blocks may each
  // take long).
  static void RunHereToItsEnd(const char16_t* text, const HereWork_F& work, int showDelayMs = kShowDelayMs);
  // Such a run (StoreRun.h) through RunHereToItsEnd.
  static HereRun_F HereRun(const char16_t* text, int showDelayMs = kShowDelayMs);
  // A run of a project's file work (StoreRun.h) through RunToItsEnd, with waitText as the window's
  // second line while the work waits for the project's lock; without it the wait is not told.
  static StoreRun_F StoreRun(const char16_t* text, const char16_t* waitText = nullptr);

  // Inside RunHere's work: handles the events come since the last block. On another thread it
  // does nothing, so that a progress function can serve both kinds of run.
  void BetweenBlocks();

  // The dialog while the runner lives (after the runner, a shown one lingers by itself).
  CPDlg* Dialog() const { return m_dialog; }

  // The runner whose run (the work and the blocks it handed over) is under way on the GUI thread,
  // the innermost of nested ones; null when none is. GUI thread.
  static CPDlgThread* Running();

 private:
  // The texts of a run to its end: the busy bar, no Cancel.
  void ShowToItsEnd(const char16_t* text);
  void RunOnWorker(const std::function<void()>& work);
  void RunOnThisThread(const std::function<void()>& work);
  // The start of a run: the flags set and the dialog shown once the run lasts.
  void StartRun();
  // The work and the blocks it handed over have ended.
  void EndRun();
  void RunAfterWork();

  CPDlg* m_dialog;
  bool m_quit = false;
  int m_showDelayMs = kShowDelayMs;
  // The run this one is nested in.
  CPDlgThread* m_outerRun = nullptr;
  HandOverQueue m_handedOver;
  HandOverQueue m_afterWork;
};
