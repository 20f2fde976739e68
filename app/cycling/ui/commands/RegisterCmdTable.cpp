#include "RegisterCmdTable.h"

#include "CGPSCmdObj.h"
#include "CProfileCmdObj.h"
#include "prjCmdObj.h"
#include "toolCmdObj.h"
#include "trackCmdObj.h"

void RegisterCmdTable() {
  toolCmdObj_C::Instance().RegisterCommands();
  trackCmdObj_C::Instance().RegisterCommands();
  CProfileCmdObj::Instance().RegisterCommands();
  CGPSCmdObj::Instance().RegisterCommands();
  prjCmdObj_C::Instance().RegisterCommands();
}
