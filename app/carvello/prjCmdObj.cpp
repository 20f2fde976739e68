/*
 * Carries out the project commands: new, open, save, save as and export. The static handlers take
 * the texts out of a command's parameters and call the methods of the one instance, so page
 * commands and direct calls run the same code. Each method resets its own result member, does the
 * work through the workspace and finishes the result. All but the new-project command also log the
 * call and hand the result to the command manager. The returned pointers lead to those members, so
 * the next call of the same command overwrites what they show.
 */
#include "carvello/prjCmdObj.h"

#include <memory>

#include "CPDlgThread.h"
#include "carvello/CarvelloHubCodes.h"
#include "FolderUtils.h"
#include "carvello/PlanList.h"
#include "carvello/PlannerWorkspace.h"
#include "carvello/ProjectError.h"
#include "WaitCursor.h"
#include "WorkspaceMgr.h"
#include "utJsonValue.h"
#include "carvello/CarvelloStrings.h"

namespace {

// Status 0 lasts until Finish sets 1 for success or 2 for failure, so no answer of an earlier run
// remains visible while the command works.
void Reset(cmdResult_S& outcome) {
  outcome.status = 0;
  outcome.result.Clear();
}

// The "return" member is the text "true" or "false", not a JSON boolean, so a reader must compare
// texts.
cmdResult_S* Finish(cmdResult_S& outcome, bool ok, bool handOver) {
  outcome.status = ok ? 1 : 2;
  outcome.result.SetObject();
  outcome.result.ObjectSet(u"return", std::make_unique<utJsonValue_C>(ok ? u"true" : u"false"));
  if (handOver) cmdMgr_C::Instance().SetResult(outcome.status, outcome.result);
  return &outcome;
}

// The list holds pointers to the callers' strings, which therefore must live until the call
// returns; the values are built from them here.
void LogCall(const char16_t* name,
             std::initializer_list<std::pair<const char16_t*, const utWString_C*>> members) {
  utJsonValue_C param;
  if (members.size() > 0) {
    param.SetObject();
    for (const auto& [key, value] : members) param.ObjectSet(key, std::make_unique<utJsonValue_C>(*value));
  }
  cmdMgr_C::Instance().LogCall(name, &param);
}

// After a project was opened in place of the last one: the plan list is loaded from it, then every
// window shows it.
void Refresh() {
  LoadPlanProjects(g_planProjects);
  GetPrjMsgHub().Broadcast(-1, kHubRefresh);
}

// A member's text; empty when missing or not a text.
utWString_C Member(const utJsonValue_C* param, const char16_t* key) {
  const utJsonValue_C::Object* object = param ? param->GetObject() : nullptr;
  if (!object) return utWString_C();
  const auto found = object->find(std::u16string_view(key));
  const utWString_C* text = found == object->end() ? nullptr : found->second.GetString();
  return text ? *text : utWString_C();
}

// The names are what a command is called by, and each handler must be static to fit the table. The
// table itself has static storage, so it stays valid after registration.
constexpr cmdEntry_S kCommands[] = {
    {u"newProject", &prjCmdObj_C::Cmd_newProject},       {u"openProject", &prjCmdObj_C::Cmd_openProject},
    {u"saveProject", &prjCmdObj_C::Cmd_saveProject},     {u"saveProjectAs", &prjCmdObj_C::Cmd_saveProjectAs},
    {u"exportProject", &prjCmdObj_C::Cmd_exportProject},
};

}  // namespace

prjCmdObj_C& prjCmdObj_C::Instance() {
  static prjCmdObj_C instance;
  return instance;
}

void prjCmdObj_C::RegisterCommands() {
  // Makes repeated calls harmless: the table is handed to the manager once.
  if (m_registered) return;
  m_registered = true;
  cmdMgr_C::Instance().RegisterTable(static_cast<int32_t>(std::size(kCommands)), kCommands);
}

cmdResult_S* prjCmdObj_C::NewProject(const utWString_C& name) {
  Reset(m_new);
  int32_t code = 0;
  // The call works on a copy, so that an error message shows the name as the caller gave it.
  utWString_C used = name;
  PlannerWorkspace::CreateNewProject(used, code);
  if (code != 0) {
    ShowProjectError(name, code);
    return Finish(m_new, false, false);
  }
  Refresh();
  return Finish(m_new, true, false);
}

// The worker writes name and code through references to these locals, so it must have ended before
// they are read. The message names the archive, since there may be no project name yet.
utWString_C prjCmdObj_C::ImportProjectFile(const utWString_C& archivePath) {
  int32_t code = 0;
  utWString_C name;
  // The archive is unpacked on a worker; the user's input waits meanwhile.
  CPDlgThread::RunToItsEnd(LoadLangString(IDS_IMPORTING_PROJECT).GetStr(),
                           [&] { name = PlannerWorkspace::ImportProject(ToFsPath(archivePath), code); });
  if (code != 0) ShowProjectError(archivePath, code, PlannerWorkspace::GetFailure());
  return name;
}

cmdResult_S* prjCmdObj_C::OpenProject(const utWString_C& archivePath) {
  Reset(m_open);
  LogCall(u"openProject", {{u"projectFileName", &archivePath}});
  const WaitCursor wait;
  const utWString_C name = ImportProjectFile(archivePath);
  // An empty name is the sign of a failed import. ImportProjectFile has shown the message for a
  // code by then, so none is shown here.
  if (name.IsEmpty()) return Finish(m_open, false, true);
  int32_t code = 0;
  WorkspaceMgr::Instance().OpenProject(name, code);
  if (code != 0) {
    // By now the import has given a project name, so the message uses that instead of the
    // archive's path.
    ShowProjectError(name, code);
    return Finish(m_open, false, true);
  }
  Refresh();
  return Finish(m_open, true, true);
}

cmdResult_S* prjCmdObj_C::SaveProject() {
  Reset(m_save);
  cmdMgr_C::Instance().LogCall(u"saveProject", nullptr);
  // No message is shown for a failed save. The result says only true or false, so the code is kept
  // in m_saveCode for whoever needs the reason.
  m_saveCode = WorkspaceMgr::Instance().SaveProject();
  return Finish(m_save, m_saveCode == 0, true);
}

cmdResult_S* prjCmdObj_C::SaveProjectAs(const utWString_C& name) {
  Reset(m_saveAs);
  LogCall(u"saveProjectAs", {{u"projectName", &name}});
  const WaitCursor wait;
  int32_t code = 0;
  PlannerWorkspace::SaveProjectAs(name, code);
  if (code != 0) {
    ShowProjectError(name, code, PlannerWorkspace::GetFailure());
    return Finish(m_saveAs, false, true);
  }
  // The result is handed over before the refresh, so whatever the windows do on the broadcast
  // finds it already set. OpenProject does these two steps the other way round.
  Finish(m_saveAs, true, true);
  Refresh();
  return &m_saveAs;
}

cmdResult_S* prjCmdObj_C::ExportProject(const utWString_C& name, const utWString_C& archivePath) {
  Reset(m_export);
  LogCall(u"exportProject", {{u"exportFileName", &archivePath}, {u"projectName", &name}});
  const WaitCursor wait;
  // The copy and the archive are made on a worker; the user's input waits meanwhile.
  const int32_t code =
      PlannerWorkspace::ExportProject(name, ToFsPath(archivePath), CPDlgThread::StoreRun(LoadLangString(IDS_EXPORTING_PROJECT).GetStr()));
  if (code != 0) ShowProjectError(archivePath, code, PlannerWorkspace::GetFailure());
  // There is no Refresh, unlike after opening or saving as, because an export does not put another
  // project in place of the open one.
  return Finish(m_export, code == 0, true);
}

// A missing parameter is not refused in these handlers: it goes on as an empty text, and the
// method called has to deal with it.
cmdResult_S* prjCmdObj_C::Cmd_newProject(utJsonValue_C* param) {
  return Instance().NewProject(Member(param, u"projectName"));
}
cmdResult_S* prjCmdObj_C::Cmd_openProject(utJsonValue_C* param) {
  return Instance().OpenProject(Member(param, u"projectFileName"));
}
cmdResult_S* prjCmdObj_C::Cmd_saveProject(utJsonValue_C*) { return Instance().SaveProject(); }
cmdResult_S* prjCmdObj_C::Cmd_saveProjectAs(utJsonValue_C* param) {
  return Instance().SaveProjectAs(Member(param, u"projectName"));
}
cmdResult_S* prjCmdObj_C::Cmd_exportProject(utJsonValue_C* param) {
  return Instance().ExportProject(Member(param, u"projectName"), Member(param, u"exportFileName"));
}
