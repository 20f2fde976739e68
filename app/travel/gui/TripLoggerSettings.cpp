/*
 * Switches on three rules of the shared logger settings dialog, then runs it modally.
 */
#include "TripLoggerSettings.h"

#include "CGPSConfigBrivelDlg.h"

int RunTripLoggerSettings(QWidget* parent) {
  ConfigBrivelRules_S rules;
  rules.emptyIntervalIsZero = true;
  rules.failedWriteStaysOpen = true;
  rules.outsideZoneShowsZero = true;
  CGPSConfigBrivelDlg dialog(parent, rules);
  return dialog.exec();
}
