#pragma once

#include "carvello/PlanDeviceSync.h"

class CPlanProject;

// The planner's plan transfers with a logger as its menu commands run them: the link settings
// "GPSAutoScan" and "GPSComPort" of the planner, the progress window "Connecting to GPS module..."
// with Cancel (the transfer runs on its worker thread while the window stays live), and the wait
// cursor. The worker has point lists of its own only: the plan becomes the lists before the run
// and is built from the lists read after it, on the calling thread, which owns the project. The
// window is gone when they return, so that the caller can show PlanSyncMessage or
// PlanImportMessage at once.
PlanSyncResult RunSyncPlanProjectToDevice(CPlanProject& project, const PlanLinkTimings& timings = {});
PlanImportResult RunImportPlanFromDevice(CPlanProject& project, const PlanLinkTimings& timings = {});

// The progress callback of the logger transfers; the user data is the progress window's
// CPDlgThread. False once Cancel was pressed and for a stage outside 101..114; otherwise the second
// line reads "Connecting Device..." and the bar moves to the percent.
bool ShowDeviceProgress(int percent, void* userData, int stage, ...);
// The progress callback of the GPX import: as ShowDeviceProgress, with the stage's text as the
// second line.
bool PlanStageProgress(int percent, void* userData, int stage, ...);
