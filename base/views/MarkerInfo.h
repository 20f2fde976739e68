#pragma once

#include <cstdint>
#include <span>

#include "GraphRow.h"

// The segment between a chart's two marks: times are 100-ns log times, distances km, speeds km/h,
// acceleration m/s², altitudes metres, grade percent, vertical speed metres per minute.
struct MarkerInfo_S {
  int64_t time1 = 0;
  int64_t time2 = 0;
  int64_t span = 0;
  double distance1 = 0.0;
  double distance2 = 0.0;
  double distanceDifference = 0.0;
  double speed1 = 0.0;
  double speed2 = 0.0;
  double speedDifference = 0.0;
  double averageSpeed = 0.0;
  double acceleration = 0.0;
  double altitude1 = 0.0;
  double altitude2 = 0.0;
  double altitudeDifference = 0.0;
  // Metres climbed between the marks (the rises summed, as a track's total ascent counts them); set
  // by a chart that keeps its track's climb, else 0.
  double climb = 0.0;
  double grade = 0.0;
  double verticalSpeed = 0.0;
  double latitude1 = 0.0;
  double longitude1 = 0.0;
  double latitude2 = 0.0;
  double longitude2 = 0.0;
};

// The row nearest a mark: the first at or after it, or the one before when that lies strictly
// closer. -1 when no row lies at or after the mark.
int32_t FindMarkRow(std::span<const GraphRow_S> rows, bool timeAxis, int64_t mark);

// What the segment needs of the point at one mark.
struct MarkerEnd_S {
  int64_t time = 0;      // 100-ns log time
  double speed = 0.0;    // km/h
  int64_t distance = 0;  // the row's distance, thousandths of the display unit
  double altitude = 0.0;
  double latitude = 0.0;
  double longitude = 0.0;
};

// Fills the segment between two mark points; distances come back to km by the distance system.
void FillMarkerInfo(const MarkerEnd_S& end1, const MarkerEnd_S& end2, int32_t distanceSystem, MarkerInfo_S& info);
