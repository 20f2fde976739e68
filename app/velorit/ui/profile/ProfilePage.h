#pragma once

#include <memory>

#include "velorit/ui/frame/PageTable.h"

// Velorit's "User Profile" page object: the user tree and the command panel as the navigator's
// panes, the information and bicycle container as the main window. Adding a user rebuilds the tree
// and shows this page.
std::unique_ptr<PageObj_V> MakeProfilePage(PageHost_V& host, QWidget* navigator, QWidget* view);

// Installs MakeProfilePage as the factory of the profile page.
void RegisterProfilePage();
