#pragma once

#include <memory>

#include "velorit/ui/frame/PageTable.h"

// Velorit's "Health Management" page object: the goal information pane and the command pane in
// the navigator, the weight control work area as the main window; showing the page runs
// CWeightCtrlPageDlg::RefreshGoalPlan.
std::unique_ptr<PageObj_V> MakeWeightCtrlPage(PageHost_V& host, QWidget* navigator, QWidget* view);

// Installs MakeWeightCtrlPage as the factory of the health page.
void RegisterWeightCtrlPage();
