#pragma once

#include "CSportDB.h"

class QWidget;

// What the sport database shows while it opens, on the GUI thread: the modeless progress dialog
// without Cancel, a message box with OK only (over owner, which may be null), a quit posted to
// the event loop (so that it holds also when the loop has not started yet), and sleeps during
// which the dialog keeps painting while user input waits.
SportDBPrompts_S MakeSportDBPrompts(QWidget* owner);
