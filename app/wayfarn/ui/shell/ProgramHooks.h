#pragma once

class CTorvaneApp;

// Wires the program's windows into the commands that run without them: the import wizard of a
// start with /readLog, the trip page writer of the exports and the track chooser of a download.
void InstallProgramHooks(CTorvaneApp& app);
