#pragma once

#include <cstdint>

#include "cmdMgr.h"

// Base of the program's command objects: each hands its table of named commands to the command
// manager once.
class cmdObj_V {
 public:
  virtual ~cmdObj_V() = default;
  // Registers the object's command table; later calls do nothing.
  virtual void RegisterCommands() = 0;

 protected:
  // What RegisterCommands does: the table goes to the command manager unless the object's flag
  // says it went already; then the flag is set.
  static void RegisterTableOnce(bool& registered, int32_t count, const cmdEntry_S* table) {
    if (registered) return;
    registered = true;
    cmdMgr_C::Instance().RegisterTable(count, table);
  }
};
