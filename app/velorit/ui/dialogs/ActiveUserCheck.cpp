/*
 * Holds one replaceable callback in a function-local static, built on first use by either
 * function.
 */
#include "velorit/ui/dialogs/ActiveUserCheck.h"

namespace {

std::function<void()>& Check() {
  static std::function<void()> check;
  return check;
}

}  // namespace

void SetActiveUserCheck(std::function<void()> check) { Check() = std::move(check); }

void RunActiveUserCheck() {
  if (Check()) Check()();
}
