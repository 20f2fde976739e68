#pragma once

#include <memory>

#include "velorit/ui/frame/PageTable.h"

// Velorit's "Equipment Management" page object: the equipment tree as the navigator's pane, the
// splitter of the item list and the record table as the main window.
std::unique_ptr<PageObj_V> MakeEquipmentPage(PageHost_V& host, QWidget* navigator, QWidget* view);

// Installs MakeEquipmentPage as the factory of the equipment page, and the alarm dialog as the
// frame's way of showing a due equipment alarm.
void RegisterEquipmentPage();
