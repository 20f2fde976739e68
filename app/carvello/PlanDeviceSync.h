#pragma once

#include <cstdint>

#include "LogPointList.h"
#include "LoggerProgress.h"
#include "carvello/PlanDeviceTransfer.h"
#include "utWString.h"

class CPlanProject;

// What writing a plan to a logger came to.
struct PlanSyncResult {
  // 0, a logger result (LoggerResult.h) or a plan link result (PlanLinkResult).
  int32_t code = 0;
  // The write broke off after the logger had been written to: it holds part of the plan only.
  bool partlyWritten = false;
  // Numbered points the plan takes on the logger (placemarks after the fourth, separators, route
  // points).
  int32_t numberedPoints = 0;
  // The program's quit ended the transfer: there is nobody left to tell.
  bool quit = false;

  bool Succeeded() const { return code == 0; }
};

// What reading a plan back from a logger came to.
struct PlanImportResult {
  // 0, a logger result, or 10 when the plan could not be stored (nothing is kept then).
  int32_t code = 0;
  int32_t placeMarks = 0;
  int32_t routes = 0;
  // All four placemark slots were in use, so the points before the first separator may be
  // placemarks after the fourth rather than a route: the logger does not tell them apart, and they
  // were read as a route.
  bool firstRouteUncertain = false;
  // The program's quit ended the transfer: there is nobody left to tell.
  bool quit = false;
};

// The two point lists that a plan takes on the logger: the project's first four placemarks
// (marked points), then the other placemarks (flagged), a separator when there are more than four,
// and each route's own line points (flagged) with a separator after every route but the last.
// Placemarks without a POI are left out; the project is renumbered first, so that the mapping
// list shows what is sent.
void BuildPlanDeviceLists(CPlanProject& project, LogPointList& fixed, LogPointList& numbered);

// Writes the lists of BuildPlanDeviceLists to the logger. A plan with more numbered points than the
// logger's 99 slots is refused before the logger is reached. Reads no project, so that it runs on
// the transfer's worker while the lists are built on the project's thread.
PlanSyncResult SyncPlanToDevice(PlanLinkSession& session, LogPointList& fixed, LogPointList& numbered);

// Builds the plan that ReadPlanFromDevice read (its result and lists) into the project: each filled
// placemark slot becomes a placemark "A" to "D", and each run of route points between separators a
// route with blue line of width 2, named "Line" when there is one, else "Line 1", "Line 2" ... in
// logger order. A failed read creates nothing and gives the logger's result. Project's thread.
PlanImportResult ImportPlanFromDevice(CPlanProject& project, int32_t readResult, const LogPointList& fixed,
                                      const LogPointList& numbered);

// The message for the user; empty for success and for a cancel before anything was written. A
// port refused for lack of rights is named, with the group to join (the refusal is taken, see
// LoggerErrorText).
utWString_C PlanSyncMessage(const PlanSyncResult& result);
// The message after a read: the failure (a refused port named as above), or the note on an
// uncertain first route; else empty.
utWString_C PlanImportMessage(const PlanImportResult& result);
