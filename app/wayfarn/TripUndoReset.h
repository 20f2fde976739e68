#pragma once

// Empties both undo stacks (UndoStacks.h) whenever a trip closes or another one opens, so no
// record reaches the objects of another trip. The first call starts listening on the project hub
// for the rest of the process; later calls do nothing.
void ClearUndoStacksWithTrip();
