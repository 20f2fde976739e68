#pragma once

#include <cstdint>

#include "CMtkCommandLink.h"
#include "LoggerDeviceInfo.h"
#include "LoggerProgress.h"

// Fills the device record from an attached command link, asking for what the model's capabilities
// say it has: 0, 1 (link without port) or 2 (a command that decides the result failed; what was
// read before it stays). Settings whose command failed are marked as not read (255). Stage 107 at
// the start, half-way and at the end.
int32_t ReadDeviceSettings(CMtkCommandLink& link, LoggerDeviceInfo& info, LoggerProgress& progress);
