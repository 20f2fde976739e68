#pragma once

#include <cstdint>

class QWidget;

// Writes the sport database at once after a change the user confirmed (OK, a finished rename, a
// removal answered Yes), so that a crash or a kill afterwards loses nothing; a failed write is told
// over the owner. True when it was written.
bool StoreConfirmedEdit(QWidget* owner);
// Tells over the owner that the save with that result failed, naming the file and the reason the
// sport database kept of it; nothing for 0. True for 0. A track file the save found rolled back (a
// full disk) is opened again once no dialog is open and no progress run is under way, and the views
// are told that anything changed.
bool TellSaveResult(QWidget* owner, int32_t result);
