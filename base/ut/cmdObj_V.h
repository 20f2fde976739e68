#pragma once

// Base of the program's command objects: each hands its table of named commands to the command
// manager once.
class cmdObj_V {
 public:
  virtual ~cmdObj_V() = default;
  // Registers the object's command table; later calls do nothing.
  virtual void RegisterCommands() = 0;
};
