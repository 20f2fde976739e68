#pragma once

#include <memory>

#include "velorit/ui/frame/PageTable.h"

// Velorit's "Statistics" page object: the preset periods as the navigator's pane ("Preset Views"),
// the statistics work area as the main window. Showing the page the first time shows the past three
// months by week.
std::unique_ptr<PageObj_V> MakeStatisticsPage(PageHost_V& host, QWidget* navigator, QWidget* view);

// Installs MakeStatisticsPage as the factory of the statistics page.
void RegisterStatisticsPage();
