#pragma once

// The user's paths that the benchmarks time against gpsbabel, each as one function, shared by the
// in-process benchmarks and by PathRun, which runs one of them as a whole process.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FlashLogDecoder.h"
#include "ImportGpxTracks.h"
#include "ImportXmlTrackFile.h"
#include "LoggerResult.h"
#include "SaveTransaction.h"
#include "vrkGPXWriter.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"

inline std::vector<uint8_t> ReadBenchFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(std::filesystem::file_size(path));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The real 64 KB MTK dump of the logger tests, in the source tree at `sourceDir`, `copies` times over.
inline void WriteBenchDump(const std::filesystem::path& path, const std::filesystem::path& sourceDir, int copies) {
  const std::vector<uint8_t> sector = ReadBenchFile(sourceDir / "base/logger/tests/data/mtk_logger.bin");
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < copies; ++i)
    out.write(reinterpret_cast<const char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
}

// What the dump is decoded into: the track points a download makes of the logger's memory, or
// every record with each field and satellite, as the raw data viewer shows them.
enum class DumpDecode { kTrackPoints, kRecords };

// The dump decoded as asked; the number of points or records.
inline int DecodeBenchDump(const std::filesystem::path& path, DumpDecode decode) {
  const std::vector<uint8_t> data = ReadBenchFile(path);
  if (decode == DumpDecode::kRecords) {
    LogRecordList records;
    return records.LoadFromMemory(data.data(), data.size());
  }
  LogPointList points(false);
  return FlashLogDecoder(data.data(), data.size()).DecodeMemoryFile(points);
}

// Seconds since `start`, which moves on to now.
inline double LapSeconds(std::chrono::steady_clock::time_point& start) {
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - start).count();
  start = now;
  return seconds;
}

// A GPX file read by the track import into log points and written again by the GPX writer, the
// two halves timed; the number of points written, -1 on a failure.
inline int ConvertBenchGpx(const std::filesystem::path& input, const std::filesystem::path& output,
                           double& importSeconds, double& exportSeconds) {
  auto start = std::chrono::steady_clock::now();
  LogPointList points(false);
  if (ImportXmlTrackFile(input.u16string().c_str(), points, 0, nullptr) != TrackImportResult::kOk) return -1;
  importSeconds += LapSeconds(start);
  vrkGPXWriter_C writer;
  const std::u16string out = output.u16string();
  writer.StreamTo(out.c_str());
  writer.BeginTrack(points.GetCount() > 0 ? points.GetAt(0)->trackName : nullptr);
  for (int32_t i = 0; i < points.GetCount(); ++i) {
    const LogPoint& p = *points.GetAt(i);
    utFileTime_C time;
    if (p.time != 0) time.SetFromUnix(p.time, 0);
    writer.AddTrackPoint(p.latitude, p.longitude, p.height, time, p.name, p.description,
                         static_cast<int32_t>(p.heartRate));
  }
  writer.EndTrack();
  const bool saved = writer.SaveAs(out.c_str());
  exportSeconds += LapSeconds(start);
  return saved ? points.GetCount() : -1;
}

struct GpxPathStages_S {
  double import = 0.0, commit = 0.0, transaction = 0.0, close = 0.0, reopen = 0.0, exportGpx = 0.0;
  double Save() const { return commit + transaction; }
  double Total() const { return import + Save() + close + reopen + exportGpx; }
};

// The track import of a GPX file into a new project on disk in `folder` (read and built block by
// block), save, close, reopen, and the GPX export of every line and POI of the reopened project
// to `output`. The save is the programs' save: the working copy's database is committed and then
// stored into the project folder by one SaveTransaction (staged through SQLite, flushed, commit
// record, applied); the stored database is the one reopened. Each stage's seconds are added to
// `stages`; false on a failure.
inline bool RunGpxProjectPath(const std::filesystem::path& folder, const std::filesystem::path& input,
                              const std::filesystem::path& output, GpxPathStages_S& stages) {
  const std::filesystem::path working = folder / "working";
  const std::filesystem::path stored = folder / "stored";
  std::filesystem::remove_all(working);
  std::filesystem::create_directories(working);
  std::filesystem::create_directories(stored);
  const std::u16string database = (working / "project.db").u16string();
  const std::filesystem::path storedDatabase = stored / "project.db";
  auto start = std::chrono::steady_clock::now();
  auto project = std::make_unique<vrkProject_C>(nullptr);
  if (!project->Open(database.c_str())) return false;
  const vrkType_C* lineType = project->GetStore()->CreateType(kVrkTypeD, u"track", u"i", nullptr, 11);
  utList_C<vrkLine_C*> lines;
  LoggerProgress progress;
  if (ImportGpxTracks(*project, lineType, input.u16string().c_str(), 0, progress, lines) != LoggerResult::kOk)
    return false;
  stages.import += LapSeconds(start);

  if (!project->Save()) return false;
  stages.commit += LapSeconds(start);
  SaveTransaction save(stored);
  save.ReplaceWithDatabase(std::filesystem::path(database), storedDatabase);
  if (!save.Run()) return false;
  stages.transaction += LapSeconds(start);
  project.reset();
  stages.close += LapSeconds(start);

  project = std::make_unique<vrkProject_C>(nullptr);
  if (!project->Open(storedDatabase.u16string().c_str())) return false;
  stages.reopen += LapSeconds(start);

  utList_C<vrkLine_C*> all;
  utList_C<vrkPOI_C*> pois;
  project->GetLines(all, nullptr, true);
  project->GetPOIs(pois, nullptr, duGeoRect_C());
  const std::u16string out = output.u16string();
  const bool saved =
      vrkProjectExporter_C(*project).ExportGPX(out.c_str(), all, pois, nullptr, nullptr, false, false, 0);
  project.reset();
  stages.exportGpx += LapSeconds(start);
  return saved;
}
