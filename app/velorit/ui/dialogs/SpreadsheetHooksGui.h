#pragma once

#include "velorit/SpreadsheetExport.h"

class QWidget;

// The program side of the spreadsheet export: a written file opens in the desktop's default
// program, and errors show in a message box with OK only (over owner, which may be null).
SpreadsheetHooks_S MakeSpreadsheetHooks(QWidget* owner);
