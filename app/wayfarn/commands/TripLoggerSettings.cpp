/*
 * Runs the shared settings dialog modally with one trip-specific rule and returns its result.
 */
#include "wayfarn/commands/TripLoggerSettings.h"

#include "CGPSConfigBrivelDlg.h"

int RunTripLoggerSettings(QWidget* parent) {
  ConfigBrivelRules_S rules;
  rules.outsideZoneShowsZero = true;
  CGPSConfigBrivelDlg dialog(parent, rules);
  return dialog.exec();
}
