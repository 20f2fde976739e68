#pragma once

#include <memory>

#include "PageTable.h"

// Velorit's "Health Management" page object while it holds the health calendar work area alone:
// the work area is the main window, refreshed on user and sport data changes.
std::unique_ptr<PageObj_V> MakeHealthCalendarPage(PageHost_V& host, QWidget* navigator, QWidget* view);

// Installs MakeHealthCalendarPage as the factory of the health page, and tells the frame which
// calendar shows workouts.
void RegisterHealthCalendarPage();
