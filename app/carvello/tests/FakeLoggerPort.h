#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "ComPortTable.h"
#include "Environment.h"
#include "FakeParamLogger.h"
#include "ScopedEnv.h"

// The adapter the planner's logger is sold with.
inline constexpr const char* kPlanLoggerAdapter = "Prolific USB-to-Serial Comm Port";

// Offers the fake logger as the one port of the adapter for as long as `ports` holds the setting (a
// setting held before is dropped first); gives the port's COM number.
inline int32_t OfferFakeLogger(const FakeParamLogger& logger, std::optional<testsupport::ScopedEnv>& ports) {
  ports.reset();
  ports.emplace(platform::env::kVirtualPorts, logger.devicePath() + "=" + kPlanLoggerAdapter);
  std::vector<ComPort> present;
  ComPortTable().List(present);
  for (const ComPort& port : present)
    if (port.devicePath == logger.devicePath()) return static_cast<int32_t>(port.number);
  ADD_FAILURE() << "the fake's port is not offered";
  return 0;
}
