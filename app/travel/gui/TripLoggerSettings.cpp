#include "TripLoggerSettings.h"

#include "CGPSConfigBrivelDlg.h"

int RunTripLoggerSettings() {
  ConfigBrivelRules_S rules;
  rules.emptyIntervalIsZero = true;
  rules.failedWriteStaysOpen = true;
  rules.outsideZoneShowsZero = true;
  CGPSConfigBrivelDlg dialog(nullptr, rules);
  return dialog.exec();
}
