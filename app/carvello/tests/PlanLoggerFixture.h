#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Environment.h"
#include "carvello/tests/FakeLoggerPort.h"
#include "FakeParamLogger.h"
#include "ParamLoggerFixture.h"
#include "carvello/PlanDeviceTransfer.h"
#include "carvello/tests/PlanFixture.h"
#include "ScopedEnv.h"

// The planner's workspace and a fake parameter logger offered as the only port of the logger's
// adapter. Commands wait 60 ms before they ask again, so that lost replies cost little.
class PlanLoggerFixture : public PlanFixture {
 protected:
  static constexpr const char* kAdapter = kPlanLoggerAdapter;

  PlanLoggerFixture() : sysRoot_(platform::env::kSysRoot, (tempPath() / "no-sys").string()) {
    timings.resendWait = std::chrono::milliseconds(60);
  }

  // Starts the fake and returns its COM number.
  int32_t StartLogger(FakeParamLogger::Options options = {}) {
    logger = std::make_unique<FakeParamLogger>(options);
    return port_ = OfferFakeLogger(*logger, ports_);
  }

  // A session on the fake's port (scanning the adapter's ports when asked), reporting to `progress`.
  PlanLinkSession Session(bool autoScan = false) {
    return PlanLinkSession(autoScan, port_, &ProgressLog::Callback, &progress, timings);
  }

  // Bodies of the requests for parameters 14 and 15 the fake received.
  std::vector<std::string> PlanRequests() const {
    std::vector<std::string> plan;
    for (const std::string& body : logger->state().requests)
      if (body.rfind("KV519,0,14", 0) == 0 || body.rfind("KV519,1,14", 0) == 0 ||
          body.rfind("KV519,0,15", 0) == 0 || body.rfind("KV519,1,15", 0) == 0)
        plan.push_back(body);
    return plan;
  }

  std::unique_ptr<FakeParamLogger> logger;
  PlanLinkTimings timings;
  ProgressLog progress;

 private:
  testsupport::ScopedEnv sysRoot_;
  std::optional<testsupport::ScopedEnv> ports_;
  int32_t port_ = 0;
};
