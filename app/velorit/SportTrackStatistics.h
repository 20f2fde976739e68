#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "SportPointTable.h"

// The figures of one activity: distance in km, elevations in metres, times as 100-ns spans,
// speeds in km/h, vertical speeds in metres per minute, grades in percent.
struct SportTrackStatistics_S {
  static constexpr double kVersion = 0.108;

  double totalDistance = 0.0;
  uint64_t startTime = 0;
  uint64_t endTime = 0;
  int64_t totalTime = 0;
  double averageSpeed = 0.0;
  double averageMovingSpeed = 0.0;
  double maxSpeed = 0.0;
  double totalAscent = 0.0;
  double totalDescent = 0.0;
  int64_t movingTime = 0;
  int64_t stoppedTime = 0;
  double ascentDistance = 0.0;
  double descentDistance = 0.0;
  double flatDistance = 0.0;
  int64_t ascentTime = 0;
  int64_t descentTime = 0;
  int64_t flatTime = 0;
  double ascentSpeed = 0.0;
  double descentSpeed = 0.0;
  double flatSpeed = 0.0;
  double averageAscentVerticalSpeed = 0.0;
  double averageDescentVerticalSpeed = 0.0;
  double maxAscentVerticalSpeed = 0.0;
  double maxDescentVerticalSpeed = 0.0;
  double overallGrade = 0.0;
  double averageAscentGrade = 0.0;
  double averageDescentGrade = 0.0;
  double startElevation = 0.0;
  double endElevation = 0.0;
  double maxElevation = 0.0;
  double minElevation = 0.0;
  double maxAscentGrade = 0.0;
  double maxDescentGrade = 0.0;
};

// True when the step onto row r (> 0) joins two merged pieces: the points are apart, and the table
// leaves the way between them out of the distance. Such a step was not ridden.
bool IsJoinStep(std::span<const SportTrackPoint_S> points, const SportPointTable& rows, size_t r);

// The figures of a track from its points and their point table, with the line's total distance and
// its start and end times. No points give every figure 0.
SportTrackStatistics_S ComputeTrackStatistics(std::span<const SportTrackPoint_S> points,
                                              const SportPointTable& rows, double totalDistance,
                                              uint64_t startTime, uint64_t endTime);
// The same with the distance of the table and the log times of the first and last point.
SportTrackStatistics_S ComputeTrackStatistics(std::span<const SportTrackPoint_S> points);
// The same with the table built into rows, whose storage is reused from call to call.
SportTrackStatistics_S ComputeTrackStatistics(std::span<const SportTrackPoint_S> points,
                                              SportPointTable& rows);

// The attribute keys of the figures with their stored texts, in the order they are written.
std::vector<std::pair<std::u16string, utWString_C>> FormatStatisticsAttributes(
    const SportTrackStatistics_S& s);
