#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>

#include "DialogOwner.h"
#include "wayfarn/RunMarker.h"
#include "wayfarn/TravelStartup.h"
#include "utWString.h"

class CMainFrame;
class CmyPOIDoc;

// Wayfarn's application: the start-up steps, each announced by a ">>" line of the trace log, what
// the user sees first (the last trip, a trip archive named on the command line, or the import
// wizard), and the exit path. Runs inside the event loop, so a quit request during a start-up
// dialog still ends the program normally.
class CTorvaneApp : public QObject {
  Q_OBJECT

 public:
  struct Folders_S {
    utWString_C program;    // read-only
    utWString_C data;       // the user's data folder: debug.log, run marker, working copies
    utWString_C documents;  // the default workspace's parent
  };
  // Runs the import wizard (modal).
  using Wizard = std::function<void()>;

  CTorvaneApp(QStringList arguments, Folders_S folders);
  ~CTorvaneApp() override;
  CTorvaneApp(const CTorvaneApp&) = delete;
  CTorvaneApp& operator=(const CTorvaneApp&) = delete;

  void SetImportWizard(Wizard wizard) { m_wizard = std::move(wizard); }
  // False when the program shall end at once.
  bool InitInstance();
  // The project commands' exit: journals "exitProg" and runs ExitProgram once; returns the code.
  int ExitInstance(int code);
  void ExitProgram();

  CmyPOIDoc* Document() const { return m_document.get(); }
  CMainFrame* Frame() const { return m_frame.get(); }
  int32_t HubId() const { return m_hubId; }
  RunMarker::State MarkerState() const { return m_markerState; }
  const CommandLogPaths_S& LogPaths() const { return m_logPaths; }

  static void LoadViewOptions(bool options[3]);
  static void SaveViewOptions(const bool options[3]);

 private:
  void ProcessRegressCmdArgs();
  void InitPrjMgr();
  void ApplyTimeOptions();
  bool StartAction();

  QStringList m_arguments;
  Folders_S m_folders;
  CommandLogPaths_S m_logPaths;
  RunMarker m_marker;
  RunMarker::State m_markerState = RunMarker::State::kFresh;
  std::unique_ptr<CmyPOIDoc> m_document;
  std::unique_ptr<CMainFrame> m_frame;
  // Gives the dialogs made without a parent the main window as their owner.
  std::unique_ptr<platform::DialogOwner> m_dialogOwner;
  Wizard m_wizard;
  bool m_viewOptions[3] = {false, true, false};
  int32_t m_hubId = 0;
  bool m_exited = false;
  // Reads the time zone table (a zone file each) while the start goes on.
  std::jthread m_timeZones;
};
