#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "velorit/CSportTrack.h"
#include "velorit/SportAttributes.h"
#include "SportPointTable.h"
#include "WorkspaceMgr.h"
#include "vrkLineOps.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkTypeDef.h"
#include "vrkWayPointOps.h"

// Track files of the tests: geometry lines with logged points in a project folder of their own,
// and activities that open them.
namespace sporttest {

// Appends the points with their log records to the line, each with its heart rate (0 for none
// given); false when one cannot be made.
inline bool AppendPoints(vrkProject_C* project, vrkLine_C* line, const std::vector<SportTrackPoint_S>& points,
                         const std::vector<double>& bpm = {}) {
  vrkWayPoint_C* last = nullptr;
  for (size_t i = 0; i < points.size(); ++i) {
    const SportTrackPoint_S& p = points[i];
    vrkMeasures_S measures;
    measures.bpm = i < bpm.size() ? bpm[i] : 0.0;
    vrkLogValues_S log;
    log.timeHigh = static_cast<uint32_t>(p.time >> 32);
    log.timeLow = static_cast<uint32_t>(p.time);
    log.speed = p.speed;
    last = InsertWayPointWithLogAfter(project, line, duPoint_C(), duCoordinate_C(p.lon, p.lat, p.alt),
                                      nullptr, last, 0, false, measures, log);
    if (!last) return false;
  }
  return true;
}

// A track file project in the folder holding one line of the points; false when it cannot be made.
inline bool MakeTrackFile(const std::filesystem::path& folder, const char16_t* lineName,
                          const std::vector<SportTrackPoint_S>& points, const std::vector<double>& bpm = {}) {
  std::filesystem::create_directories(folder);
  vrkProjectFile_C file;
  vrkProject_C* project = file.Create(utWString_C((folder / "").u16string().c_str()).GetStr(), 0);
  if (!project) return false;
  vrkType_C* type = CreateTypeDef(project, u"Track", u"Track", nullptr, nullptr, 11, false);
  vrkLine_C* line = CreateLine(project, lineName, type, nullptr, nullptr);
  return line && AppendPoints(project, line, points, bpm) && file.Save();
}

// An activity without owner on a new index line of the workspace, opening the line of that name
// in the track file (a folder of the workspace's track files) when one is given; null when the
// index line cannot be made.
inline std::unique_ptr<CSportTrack> MakeIndexedTrack(const char16_t* name, const char* trackFile = nullptr,
                                                     const char16_t* lineName = u"line") {
  vrkLine_C* index = CreateLine(WorkspaceMgr::Instance().GetActiveProject(), name, GetTrackType(), nullptr, nullptr);
  if (!index) return nullptr;
  auto track = std::make_unique<CSportTrack>(index, nullptr);
  if (trackFile) {
    track->SetTrackFile(utWString_C(trackFile));
    SportRecordAttrs_C(GetTrackFieldDef, index).SetText(u"FieldTrackName", utWString_C(lineName));
  }
  return track;
}

}  // namespace sporttest
