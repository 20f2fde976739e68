/*
 * Reads a GPX file through ImportXmlTrackFile and turns its log points into track points for the
 * tests, leaving out entries that are only markers.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImportXmlTrackFile.h"
#include "LogPointList.h"
#include "SportPointTable.h"

namespace sporttest {

// The logged points of a recorded ride (a GPX file) through the exchange import.
inline std::vector<SportTrackPoint_S> ReadGpxPoints(const std::filesystem::path& file) {
  constexpr int64_t kUnixToFileTimeSeconds = 11644473600LL;
  LogPointList list(false);
  const std::u16string path = file.u16string();
  // A failed import is reported, but the function still returns whatever the list holds, so
  // callers check the size.
  EXPECT_EQ(ImportXmlTrackFile(path.c_str(), list, 0, nullptr), TrackImportResult::kOk) << file;
  std::vector<SportTrackPoint_S> points;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const LogPoint* p = list.GetAt(i);
    if (p->kind == LogPoint::kMarkerOnly) continue;
    SportTrackPoint_S t;
    t.lat = p->latitude;
    t.lon = p->longitude;
    t.alt = p->height;
    // Seconds since 1970 become 100-ns ticks since 1601; a millisecond is 10000 ticks.
    t.time = static_cast<uint64_t>((p->time + kUnixToFileTimeSeconds) * kTicksPerSecond + p->milliseconds * 10000);
    t.speed = p->speed;
    t.hasLog = true;
    points.push_back(t);
  }
  return points;
}

}  // namespace sporttest
