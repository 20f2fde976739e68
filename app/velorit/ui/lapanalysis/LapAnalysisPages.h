#pragma once

#include <memory>

#include "velorit/ui/frame/PageTable.h"

// Velorit's "Lap Analysis" page objects (page 2 and its skiing twin, page 1): the calendar, the
// activity tree and the command panel as the navigator's panes, the lap work area as the main
// window.
std::unique_ptr<PageObj_V> MakeLapAnalysisPage(PageHost_V& host, QWidget* navigator, QWidget* view);
std::unique_ptr<PageObj_V> MakeSkiLapAnalysisPage(PageHost_V& host, QWidget* navigator, QWidget* view);

// Installs both factories and the lap point type dialog as the map windows' lap point choice.
void RegisterLapAnalysisPages();
