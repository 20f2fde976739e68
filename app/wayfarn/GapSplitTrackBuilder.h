#pragma once

#include <cstdint>

#include "LogTrackBuilder.h"

// Hands a download's points on to another track builder with a track start set on every usable
// point that follows the previous usable point after more than the separation time, so that a
// long pause in the log starts a new track. Usable points are those the parameter logger's builder
// takes: with a fix, on the globe, timed, with a speed that is not negative. A separation of 0 or
// less cuts nothing.
class GapSplitTrackBuilder : public LogTrackBuilder_V {
 public:
  GapSplitTrackBuilder(LogTrackBuilder_V& next, int32_t separationMinutes)
      : m_next(next), m_separationMinutes(separationMinutes) {}

  int32_t BuildTracks(const LogPointList& points, LoggerProgress& progress) override;

 private:
  LogTrackBuilder_V& m_next;
  int32_t m_separationMinutes;
};
