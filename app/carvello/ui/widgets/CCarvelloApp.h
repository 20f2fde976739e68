#pragma once

#include <memory>

#include "FileLock.h"
#include "utWString.h"

class CMainFrame;

// The planner's application: the start-up steps before the frame shows, the question at exit and
// the workspace's modified flag, which the frame's title follows.
class CCarvelloApp {
 public:
  static CCarvelloApp& Instance();

  // The workspace folder's lock, journal, workspace manager, frame, workspace project "plannerPrj"
  // and plan list, then the refresh broadcast. False when the program is to end at once (another
  // Carvello holds the workspace, or the project could not be opened for a reason other than a
  // missing project; its message has been shown).
  bool InitInstance();
  // True when the frame may close: nothing unsaved, No (the changes are dropped), or Yes with a
  // successful save or the choice to close without saving after a failed one.
  bool SaveAllModified();
  enum class SaveOutcome_E { kSaved, kDiscarded, kKept };
  // Saves the workspace and clears the modified flag. A failed save says what failed and offers
  // to try again, to go on working (kKept) or, when closing, to close without saving (kDiscarded).
  SaveOutcome_E SaveWorkspace(bool closing);
  // For a quit that did not pass through the frame's close (a signal, a logout): unsaved changes
  // are committed into the working copy, marked for the next start's offer, and the stored project
  // is left as it is. False, with the reason on standard error, when the commit failed.
  bool KeepUnsavedWork();
  // Drops the frame and lets the workspace go.
  int ExitInstance();

  bool IsModified() const { return m_modified; }
  // Set by each confirmed edit, which then reaches the working copy (WorkspaceMgr::Edits).
  void SetModified(bool modified);
  // The planner's frame while one exists (each frame enters itself here when made).
  CMainFrame* MainFrame() const { return m_mainFrame; }
  void AttachFrame(CMainFrame* frame) { m_mainFrame = frame; }
  void DetachFrame(const CMainFrame* frame);

  // The setting "Workspace_Location_Planner"; when empty, the documents folder (else the home
  // folder) + "Carvello_Workspace", which is stored.
  static utWString_C GetDefaultWorkspace();
  // Creates the empty "cmdLog.cmd" and "dump.log" in the workspace folder.
  static void OpenCommandJournal();
  static void InitPrjMgr();
  // The lock file of a workspace folder, which one Carvello at a time holds.
  static utWString_C WorkspaceLockFile(const utWString_C& workspace);
  // The workspace manager's trace hook: the planner keeps no trace.
  static void DiscardTrace(const char16_t* text);

 private:
  CCarvelloApp() = default;
  // Holds the workspace folder (made when missing) by its lock file; false, with the message
  // shown, when another program holds it. A folder that cannot hold the file is left to the
  // start-up steps that use it.
  bool HoldWorkspace();

  bool m_modified = false;
  std::unique_ptr<CMainFrame> m_frame;
  CMainFrame* m_mainFrame = nullptr;
  platform::FileLock m_workspaceLock;
};
