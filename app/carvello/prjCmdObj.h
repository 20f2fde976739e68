#pragma once

#include "cmdMgr.h"
#include "utWString.h"

// The planner's project commands as named commands: "newProject", "openProject" (import of an
// archive file), "saveProject", "saveProjectAs" and "exportProject". Each writes its journal line
// (all but "newProject"), shows a failure through ShowProjectError (all but a failed save) and
// leaves its own outcome: status 1 and "return" "true" on success, status 2 and "false" on failure.
class prjCmdObj_C {
 public:
  static prjCmdObj_C& Instance();

  // Registers the five commands with the command manager the first time.
  void RegisterCommands();

  cmdResult_S* NewProject(const utWString_C& name);
  cmdResult_S* OpenProject(const utWString_C& archivePath);
  cmdResult_S* SaveProject();
  // The workspace code of the last SaveProject (0 when it saved).
  int32_t LastSaveCode() const { return m_saveCode; }
  cmdResult_S* SaveProjectAs(const utWString_C& name);
  cmdResult_S* ExportProject(const utWString_C& name, const utWString_C& archivePath);
  // The import step of OpenProject: the new project's name (empty on failure).
  utWString_C ImportProjectFile(const utWString_C& archivePath);

  static cmdResult_S* Cmd_newProject(utJsonValue_C* param);
  static cmdResult_S* Cmd_openProject(utJsonValue_C* param);
  static cmdResult_S* Cmd_saveProject(utJsonValue_C* param);
  static cmdResult_S* Cmd_saveProjectAs(utJsonValue_C* param);
  static cmdResult_S* Cmd_exportProject(utJsonValue_C* param);

 private:
  prjCmdObj_C() = default;

  bool m_registered = false;
  int32_t m_saveCode = 0;
  cmdResult_S m_new;
  cmdResult_S m_open;
  cmdResult_S m_save;
  cmdResult_S m_saveAs;
  cmdResult_S m_export;
};
