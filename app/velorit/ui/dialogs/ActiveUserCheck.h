#pragma once

#include <functional>

// The program's check that an active user exists (asking for a first user when there is none),
// which the shell installs at start; the profile windows run it after a user was changed or removed.
// Without an installed check nothing runs.
void SetActiveUserCheck(std::function<void()> check);
void RunActiveUserCheck();
