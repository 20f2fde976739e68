#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "velorit/ui/commands/CProfileCmdObj.h"
#include "DialogOwner.h"
#include "utWString.h"

class CMainFrame;
class NamedIconList;
class QWidget;

// Velorit's application object: brings the program up in its fixed order of traced steps (command
// logs, settings, workspace and sport database, main frame, named commands, splash, active user,
// the readLog switch), runs the event loop and takes it down again (unit settings, sport database,
// restart lock). One per process.
class DiruzeziDar {
 public:
  // Asks for the first user's data modally; none when the dialog was closed without valid data.
  using FirstUserDialog = std::function<std::optional<ProfileUserData_S>(QWidget* owner)>;
  static void SetFirstUserDialog(FirstUserDialog dialog);

  // The whole program: start-up, the event loop, exit; returns the exit code.
  static int Run(int argc, char** argv);

  DiruzeziDar(int argc, char** argv);
  ~DiruzeziDar();
  DiruzeziDar(const DiruzeziDar&) = delete;
  DiruzeziDar& operator=(const DiruzeziDar&) = delete;

  // The running program's object; null outside Run and tests.
  static DiruzeziDar* Instance();

  // False ends the program before the event loop (after the exit steps).
  bool InitInstance();
  int ExitInstance(int loopResult) { return DoExit(loopResult); }
  // The exit steps: the settings and the database saved. A failed save is told in a box, or on
  // standard error when a signal ended the program (the program then ends with a failure); the
  // program's exit code.
  int DoExit(int loopResult);

  void ProcessRegressCmdArgs();
  static QString GetDefaultWorkspace();
  // False when the sport database did not open (the failure was shown).
  bool InitPrjMgr();
  static void _CopyWebFiles(const QString& workspace);
  static void _ShowProjectManagerError(int32_t errorCode);
  void SetupUiAdvancedOptions();
  void LoadUnitSettings();
  void SaveUnitSettings();
  // Makes sure there is an active user; false when the first user was not given (the program
  // then ends).
  bool CheckActiveUser();

  CMainFrame* MainFrame() const { return m_frame.get(); }
  // Destroys the main frame (before the exit steps).
  void DestroyMainFrame();
  NamedIconList& IconList() { return *m_iconList; }
  bool ReadLogFlag() const { return m_readLog; }
  // The exit code of a start-up that ended the program (InitInstance false).
  int StartExitCode() const { return m_startExitCode; }
  // Whether the arguments hold the switch readLog ("-" or "/", any letter case).
  static bool HasReadLogSwitch(int argc, const char* const* argv);
  const QString& ReplayFile() const { return m_replayFile; }
  const QString& CommandLogPath() const { return m_commandLogPath; }
  const QString& DumpPath() const { return m_dumpPath; }

 private:
  QStringList m_args;
  std::vector<std::string> m_rawArgs;
  QString m_replayFile;
  QString m_commandLogPath;
  QString m_dumpPath;
  std::unique_ptr<NamedIconList> m_iconList;
  bool m_readLog = false;
  int m_startExitCode = 0;
  std::unique_ptr<CMainFrame> m_frame;
  // Gives the dialogs made without a parent the main window as their owner.
  std::unique_ptr<platform::DialogOwner> m_dialogOwner;
};

// Writes a line ("text" and a line break) to the trace log "debug.log", or to the sink a test put
// in its place (an empty sink restores the log).
void TraceLine(const QString& text);
void SetTraceSink(std::function<void(const QString& line)> sink);
