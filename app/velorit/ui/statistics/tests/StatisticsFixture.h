#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velorit/ui/charts/tests/ChartsFixture.h"
#include "Environment.h"
#include "ScopedEnv.h"
#include "velorit/SpreadsheetExport.h"
#include "utClock.h"

// The chart fixture with written sheets kept closed and their errors collected, and today's date
// fixed at will.
class StatisticsFixture : public ChartsFixture {
 protected:
  StatisticsFixture() {
    noOpen.emplace(platform::env::kNoDesktopOpen, "1");
    SpreadsheetHooks_S hooks;
    hooks.showError = [this](const char16_t* message) { errors.emplace_back(message); };
    hooks.open = [](const utWString_C&) { return true; };
    SetSpreadsheetHooks(hooks);
  }
  ~StatisticsFixture() override { SetSpreadsheetHooks(SpreadsheetHooks_S()); }

  // Today is the date (at noon UTC, the same day in every zone within 11 hours of UTC).
  void SetToday(const CSportDate& date) {
    constexpr uint64_t kUnixEpochIn1601 = 116444736000000000ull;
    clock.emplace(static_cast<int64_t>((DateToFileTime(date) - kUnixEpochIn1601) / 10000000ull));
  }

  std::optional<testsupport::ScopedEnv> noOpen;
  std::optional<utFixedClock_C> clock;
  std::vector<std::u16string> errors;
};
