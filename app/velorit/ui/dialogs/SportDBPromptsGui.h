#pragma once

#include "velorit/CSportDB.h"

class QWidget;

// What the sport database shows while it opens, on the GUI thread: each step that shows progress
// runs behind a progress window of its own (CPDlgThread, without Cancel; user input reaches only
// that window), a message box with OK only (over owner, which may be null), a quit posted to the
// event loop (so that it holds also when the loop has not started yet), and sleeps during which
// the window keeps painting. A box or a quit asked during a step comes once the step has ended.
SportDBPrompts_S MakeSportDBPrompts(QWidget* owner);
