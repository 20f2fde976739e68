#include "dokka/RestartSelf.h"

#include "dokka/DokkaLog.h"
#include "ProcessLauncher.h"

bool RestartSelf(platform::InstanceLock& restartLock, const std::string& programFile) {
  switch (restartLock.tryAcquire()) {
    case platform::InstanceLock::State::kHeldElsewhere:
      restartLock.waitForRelease();
      return false;
    case platform::InstanceLock::State::kUnavailable:
      DokkaLog("no restart: the restart lock cannot be opened");
      return false;
    case platform::InstanceLock::State::kAcquired:
      break;
  }
  if (platform::startProgram(programFile, {kRestartSwitch})) return true;
  DokkaLog("no restart: \"" + programFile + "\" could not be started");
  return false;
}
