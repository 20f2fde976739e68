#pragma once

#include <cstdint>

struct vrkLine_C;

// The figures of one track as the track summaries show them. Times are 100-ns counts (since 1601
// UTC for the two ends); speeds km/h; heights metres.
struct LineStatistics_S {
  double lengthKm = 0.0;
  int64_t startTime = 0;
  int64_t endTime = 0;
  int64_t totalTime = 0;
  int64_t movingTime = 0;
  int64_t stoppedTime = 0;
  double averageSpeed = 0.0;
  double averageMovingSpeed = 0.0;
  double maxSpeed = 0.0;
  double totalAscent = 0.0;
  double totalDescent = 0.0;
};

// Length, ends and climb from the track's point table; stopped time and the highest speed by the
// chart's stop rule (GraphStopTracker) over the points with a log record. The moving time is the
// total time minus the stopped time; an average over no time is 0. A merged track's pieces
// (TrackPieces) count apart: the way between them is no length, and the time between them is
// neither moving nor stopped time.
LineStatistics_S CalcLineStatistics(vrkLine_C* line);
