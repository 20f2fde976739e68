#pragma once

class QWidget;

// Wayfarn's logger settings ("Config GPS..."): the shared settings dialog with the trip program's
// rules (an empty interval counts as 0, a failed write stays open, a zone outside the list
// shows "0"), over the parent window. Returns the dialog's result.
int RunTripLoggerSettings(QWidget* parent);
