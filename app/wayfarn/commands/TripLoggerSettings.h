#pragma once

class QWidget;

// Wayfarn's logger settings ("Config GPS..."): the shared settings dialog with the trip program's
// rule (a zone outside the list shows "0"), over the parent window. Returns the dialog's result.
int RunTripLoggerSettings(QWidget* parent);
