/*
 * Fetches the five command objects in turn and lets each register its own table; a further command
 * object needs a line of its own here.
 */
#include "velorit/ui/commands/RegisterCmdTable.h"

#include "velorit/ui/commands/CGPSCmdObj.h"
#include "velorit/ui/commands/CProfileCmdObj.h"
#include "velorit/ui/commands/prjCmdObj.h"
#include "velorit/ui/commands/toolCmdObj.h"
#include "velorit/ui/commands/trackCmdObj.h"

void RegisterCmdTable() {
  toolCmdObj_C::Instance().RegisterCommands();
  trackCmdObj_C::Instance().RegisterCommands();
  CProfileCmdObj::Instance().RegisterCommands();
  CGPSCmdObj::Instance().RegisterCommands();
  prjCmdObj_C::Instance().RegisterCommands();
}
