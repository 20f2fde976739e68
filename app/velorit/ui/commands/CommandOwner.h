#pragma once

class QWidget;

// The window the user works in, which owns the commands' message boxes; null when none is active.
QWidget* CommandOwner();
