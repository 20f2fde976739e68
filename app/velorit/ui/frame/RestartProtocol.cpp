/*
 * Hands over from one process to the next through a named lock. RestartApplication stores the lock
 * in a static holder and starts the program again; the new process recognises the switch and polls
 * the same lock until it is free or the bound has passed.
 */
#include "velorit/ui/frame/RestartProtocol.h"

#include <QThread>

#include <cstring>
#include <memory>

#include "InstanceLock.h"
#include "ProcessInfo.h"
#include "ProcessLauncher.h"
#include "velorit/ui/dialogs/SportDBPromptsGui.h"
#include "velorit/VeloritStrings.h"

namespace {

std::unique_ptr<platform::InstanceLock>& HeldLock() {
  static std::unique_ptr<platform::InstanceLock> lock;
  return lock;
}

constexpr std::chrono::milliseconds kPollStep{50};

}  // namespace

bool IsRestartLaunch(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    // Matches anywhere in an argument, so "--Restart=1" counts as well; argument 0, the program
    // itself, is skipped.
    if (argv[i] && std::strstr(argv[i], kRestartSwitch)) return true;
  }
  return false;
}

bool WaitForRestartMutex(std::chrono::milliseconds bound, const std::function<void(int32_t milliseconds)>& sleep) {
  platform::InstanceLock lock(kRestartLockName);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    // Tried before the deadline is checked, so a bound of 0 still gets one try. The default 60000
    // ms in steps of 50 ms allows about 1200 sleeps.
    const platform::InstanceLock::State state = lock.tryAcquire();
    if (state != platform::InstanceLock::State::kHeldElsewhere) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (sleep)
      sleep(static_cast<int32_t>(kPollStep.count()));
    else
      QThread::msleep(static_cast<unsigned long>(kPollStep.count()));
  }
}

bool WaitForRestartMutexShown(std::chrono::milliseconds bound) {
  // The restart protocol asks for this wait (the other instance must have ended first): it stays,
  // with the window painting between its sleeps.
  const SportDBPrompts_S prompts = MakeSportDBPrompts(nullptr);
  bool ended = false;
  prompts.runStep([&] {
    prompts.showProgress(u"Velorit", 0);
    prompts.setProgressText(LoadLangString(IDS_WAITING_FOR_RESTART).GetStr());
    ended = WaitForRestartMutex(bound, prompts.sleep);
    prompts.closeProgress();
  });
  return ended;
}

bool RestartApplication() {
  auto lock = std::make_unique<platform::InstanceLock>(kRestartLockName);
  if (lock->tryAcquire() == platform::InstanceLock::State::kHeldElsewhere) {
    lock.reset();
    WaitForRestartMutexShown();
    return false;
  }
  const std::string program = platform::programFilePath();
  if (program.empty()) return false;
  // Held before the start, so the new process finds the lock taken however quickly it runs; a
  // failed start gives it up again.
  HeldLock() = std::move(lock);
  const bool started = platform::startProgram(program, {kRestartSwitch});
  if (!started) HeldLock().reset();
  return started;
}

bool ReleaseRestartMutex() {
  HeldLock().reset();
  return true;
}
