#pragma once

class QWidget;

// Writes the sport database at once after an edit the user confirmed (OK, a finished rename), so
// that a crash or a kill afterwards loses nothing; a failed write is told over the owner. True when
// it was written.
bool StoreConfirmedEdit(QWidget* owner);
