#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// The hand-over between a Velorit that restarts itself (after a change of the workspace folder)
// and the new instance: the old one holds the restart lock until it ends; the new one, started
// with "--Restart", waits for that before it starts up.
inline constexpr const char* kRestartLockName = "HWEI_ODEGRED-WDXBI_DTBZ";
inline constexpr const char* kRestartSwitch = "--Restart";
// How long a new instance waits for the old one; then it starts anyway (the sport database's own
// lock still keeps two instances apart).
inline constexpr std::chrono::milliseconds kRestartWaitBound{60000};

// Whether any argument contains "--Restart" (case-sensitive).
bool IsRestartLaunch(int argc, const char* const* argv);
// Waits until no other process holds the restart lock, at most the bound; false after the bound.
// Between two tries it sleeps through sleep (default: the thread sleeps).
bool WaitForRestartMutex(std::chrono::milliseconds bound = kRestartWaitBound,
                         const std::function<void(int32_t milliseconds)>& sleep = {});
// The same on the GUI thread behind a progress window that keeps painting, as the sport database's
// lock wait at the start (MakeSportDBPrompts).
bool WaitForRestartMutexShown(std::chrono::milliseconds bound = kRestartWaitBound);
// Takes the restart lock and starts the program file again with "--Restart"; true when it was
// started (the caller then ends at once). A restart already pending elsewhere is waited for and
// false returned without starting anything.
bool RestartApplication();
// Lets go of the restart lock this process took, if any.
bool ReleaseRestartMutex();
