#pragma once

// What the planner sets up before its window opens: the elevation tiles of the workspace, fetched
// from the tile server of the settings, become the plans' elevation source.
void PlannerStart();
