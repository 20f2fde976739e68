#pragma once

#include <atomic>
#include <cstdint>

#include "carvello/CPlanLoggerLink.h"
#include "LogPointList.h"
#include "LoggerProgress.h"

// The settings of one plan transfer with a parameter logger, filled by the caller: the port (a
// scan of the logger adapter's ports, or the fixed port), the progress callback, the command
// timings and the cancel flag that ends every wait for the logger at once (none by default). The
// transfer keeps its progress here and leaves what it did.
struct PlanLinkSession {
  PlanLinkSession(bool scan, int32_t port, LoggerProgressCallback progressCallback, void* progressData,
                  const PlanLinkTimings& linkTimings = {})
      : autoScan(scan),
        comPort(port),
        callback(progressCallback),
        userData(progressData),
        timings(linkTimings),
        progress(progressCallback, progressData, 0, 100) {}

  bool autoScan;
  // After a scan, the port the logger answered on.
  int32_t comPort;
  LoggerProgressCallback callback;
  void* userData;
  PlanLinkTimings timings;
  const std::atomic<bool>* cancel = nullptr;
  LoggerProgress progress;
  // Write commands that went out during the transfer.
  int32_t writesSent = 0;
};

// The point that fills a slot left over, and separates routes among the numbered points: latitude
// 99, longitude 199, off the globe.
LogPoint PlanFillPoint();

// Writes the fixed list (at most 4 points) to the placemark slots and the numbered list (at most
// 99) to the route point slots 1..99, each filled up with fill points; an empty list leaves its
// slots alone. Larger lists are refused before the logger is reached (18, 19). Otherwise the
// result of opening the link (1, 14), or of the first failing command (2), or 12 when the callback
// cancelled between route points or the cancel flag was set. The lists get their fill points.
int32_t WritePlanToDevice(PlanLinkSession& session, LogPointList& fixed, LogPointList& numbered);
// Reads the 4 placemark slots into the fixed list and the 99 route point slots into the numbered
// list; on failure the lists hold what was read before it.
int32_t ReadPlanFromDevice(PlanLinkSession& session, LogPointList& fixed, LogPointList& numbered);

// The steps of the transfers, each reporting its stage through the progress: the placemark set
// (exactly 4 points, else 18) and the route points in index order from 1 (cancel between points
// gives 12; an empty list does nothing) with stage 114, and all 99 route points read back with
// stage 106 (a read is no upload). A link without port gives 1.
int32_t WritePlacemarkSet(LoggerProgress& progress, const LogPointList& fixed, CPlanLoggerLink& link);
int32_t WriteRoutePoints(LoggerProgress& progress, CPlanLoggerLink& link, const LogPointList& numbered);
int32_t ReadRoutePoints(LoggerProgress& progress, CPlanLoggerLink& link, LogPointList& numbered);
