/*
 * Has four command objects register their commands one after another, each through its single
 * instance.
 */
#include "RegisterCmdTable.h"

#include "gpsCmdObj.h"
#include "photoCmdObj.h"
#include "prjCmdObj.h"
#include "trackCmdObj.h"

void RegisterCmdTable() {
  prjCmdObj_C::Instance().RegisterCommands();
  gpsCmdObj_C::Instance().RegisterCommands();
  photoCmdObj_C::Instance().RegisterCommands();
  trackCmdObj_C::Instance().RegisterCommands();
}
