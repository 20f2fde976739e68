#pragma once

#include <functional>

class QWidget;

// Runs the sign-in dialog while no account is active; false when the dialog ended other than
// with Accepted.
bool EnsureAccount(const std::function<bool()>& missing, const std::function<int()>& signIn);

// The shell's upload commands: an account first, then the wizard; locr says "Complete" when
// every photo went up. False when no wizard ran.
bool RunFlickrUpload(QWidget* parent);
bool RunLocrUpload(QWidget* parent);
