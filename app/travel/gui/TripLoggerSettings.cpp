#include "TripLoggerSettings.h"

#include "CGPSConfigBrivelDlg.h"

int RunTripLoggerSettings() {
  ConfigBrivelRules_S rules;
  rules.emptyIntervalKeepsLogger = true;
  rules.failedWriteStaysOpen = true;
  rules.outsideZoneShowsZero = true;
  CGPSConfigBrivelDlg dialog(nullptr, rules);
  return dialog.exec();
}
