#pragma once

#include <functional>

// Runs the work on the GUI thread: at once there, else handed over and waited for (the GUI thread
// must be handling its events meanwhile).
void RunOnGuiThread(const std::function<void()>& work);
