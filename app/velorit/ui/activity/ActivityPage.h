#pragma once

#include <memory>

#include "velorit/ui/frame/PageTable.h"

// Velorit's "Activities" page object: the calendar (under "My Activities"), the activity tree and
// the command panel as the navigator's panes, the work area as the main window. The tree and the
// calendar are filled when the page is made.
std::unique_ptr<PageObj_V> MakeActivityPage(PageHost_V& host, QWidget* navigator, QWidget* view);

// Installs MakeActivityPage as the factory of page 0.
void RegisterActivityPage();
