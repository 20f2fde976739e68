#pragma once

#include <cmath>
#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "wayfarn/TripMgr.h"
#include "utFileTime.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

inline utWString_C BenchWide(const std::filesystem::path& path) { return utWString_C(utFromUtf8(path.string()).c_str()); }

// Track number t of a bench trip, of that type: timed points a second apart going east, every other
// one zigzag degrees north of the track's wave.
inline vrkLine_C* AddBenchTrack(vrkProject_C* project, const vrkType_C* type, int t, int pointsPerTrack,
                                double zigzag = 0.0) {
  vrkLine_C* line = CreateLine(project, u"track", type, nullptr, nullptr);
  vrkWayPoint_C* last = nullptr;
  for (int i = 0; line && i < pointsPerTrack; ++i) {
    utFileTime_C time;
    time.SetFromUnix(1262304000 + t * 100000 + i, 0);
    vrkLogValues_S log;
    log.timeHigh = time.high;
    log.timeLow = time.low;
    const duCoordinate_C c(8.0 + 0.1 * t + 0.00002 * i, 47.0 + 0.001 * std::sin(i / 70.0) + zigzag * (i % 2),
                           400);
    last = InsertWayPointWithLogAfter(project, line, duPoint_C(i, i), c, nullptr, last, 0, false, vrkMeasures_S(),
                                      log);
  }
  if (line) vrkLine::ComputeDisplayLevels(line, 0);
  return line;
}

// An open trip of the workspace in a bench folder: tracks of timed points going east, and
// placemarks spread over them. Every other point lies zigzag degrees north of its track's wave, so
// that a zigzag above the line layout's least importance keeps every point on the map. The program
// folder is Wayfarn's in the build.
struct BenchTrip {
  BenchSubFolder folder;
  vrkProject_C* project = nullptr;
  // The id of the first placemark, 0 without one.
  int32_t firstPlacemarkId = 0;

  BenchTrip(const char* name, int tracks, int pointsPerTrack, int placemarks, double zigzag = 0.0)
      : folder(name) {
    TripMgr& workspace = TripMgr::Instance();
    workspace.SetInstallDir(BenchWide(std::filesystem::path(WAYFARN_PROGRAM_FOLDER)), BenchWide(folder.Path("data")));
    if (workspace.SetWorkspaceFolder(BenchWide(folder.Path("ws"))) != TripMgr::kOk) return;
    utWString_C tripName(u"Bench");
    int32_t error = 0;
    project = workspace.NewProject(tripName, error, false);
    if (!project) return;
    vrkType_C* type = project->GetStore()->CreateType(kVrkTypeD, u"Route", u"DefaultRouteIcon", nullptr, 11);
    for (int t = 0; t < tracks; ++t) AddBenchTrack(project, type, t, pointsPerTrack, zigzag);
    vrkType_C* place = project->GetStore()->CreateType(kVrkTypeD, u"Place", u"DefaultIcon", nullptr, 9);
    for (int p = 0; p < placemarks; ++p) {
      const duCoordinate_C at(8.0 + 0.0004 * p, 47.01, 400);
      vrkPOI_C* poi = CreatePOI(project, u"place", place, duPoint_C(0, 0), at, nullptr, 0);
      if (poi && firstPlacemarkId == 0) firstPlacemarkId = poi->GetID();
    }
  }
  ~BenchTrip() { TripMgr::Instance().CloseProject(false); }
};
