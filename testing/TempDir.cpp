#include "TempDir.h"

#include "Environment.h"

namespace testsupport {

TempDirTest::TempDirTest()
    : settings_(platform::env::kSettingsFile, (temp_.path() / "settings.db").string()),
      machineSettings_(platform::env::kMachineSettingsFile, (temp_.path() / "machine-settings.db").string()) {}

}  // namespace testsupport
