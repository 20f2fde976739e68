#pragma once

// Installs the activity page's windows (summary, map, graph and replay) and dialogs (track
// properties, bound equipment), and the map pages' hooks to the map editor, the replay's Earth
// view switch and the activity chart's marks. Called once at start, before the frame is built.
void RegisterActivityDialogs();
