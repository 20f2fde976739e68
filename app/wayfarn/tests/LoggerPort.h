#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "wayfarn/CRegistrySetting.h"
#include "ComPortTable.h"
#include "Environment.h"
#include "FakeParamLogger.h"
#include "ScopedEnv.h"

// Makes the fake logger the program's only serial port, chosen in the settings with no port
// search; the port lasts as long as `ports` holds it.
inline void UseAsOnlyPort(const FakeParamLogger& logger, std::optional<testsupport::ScopedEnv>& ports) {
  ports.emplace(platform::env::kVirtualPorts, logger.devicePath() + "=Prolific USB-to-Serial Comm Port");
  std::vector<ComPort> present;
  ComPortTable().List(present);
  ASSERT_EQ(present.size(), 1u);
  CRegistrySetting::g_SetGPSAutoScan(false);
  CRegistrySetting::g_SetGPSComPort(static_cast<int32_t>(present[0].number));
}
