#pragma once

class CMainFrame;

// Puts the map page into the frame's map tab and hands its view to the project tree.
void InstallPlannerPages(CMainFrame& frame);
