#pragma once

// The progress callback of Wayfarn's logger operations; the user data is the operation's
// CPDlgThread. Answers false once Cancel was pressed and for a stage outside 101..114, changing
// nothing; otherwise shows the stage's text, with the stage's numbers (105: the port; 112: done
// and total; 102 to 104: one number) or, for 110, the 8-bit text it is given, as the second line,
// moves the bar to the percent and answers true.
bool ReportLoggerProgress(int percent, void* userData, int stage, ...);
