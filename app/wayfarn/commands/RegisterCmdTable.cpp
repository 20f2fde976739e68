/*
 * Fetches each command object through its Instance() and has it register its own commands, project
 * first and track last.
 */
#include "wayfarn/commands/RegisterCmdTable.h"

#include "wayfarn/commands/gpsCmdObj.h"
#include "wayfarn/commands/photoCmdObj.h"
#include "wayfarn/commands/prjCmdObj.h"
#include "wayfarn/commands/trackCmdObj.h"

void RegisterCmdTable() {
  prjCmdObj_C::Instance().RegisterCommands();
  gpsCmdObj_C::Instance().RegisterCommands();
  photoCmdObj_C::Instance().RegisterCommands();
  trackCmdObj_C::Instance().RegisterCommands();
}
