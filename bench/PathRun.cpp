// One of the user's paths that the benchmarks time against gpsbabel, run once as a whole process,
// so that the process can be timed beside gpsbabel's own run on the same file:
//   PathRun make-gpx OUT [plain]       writes the benchmarks' 1,000,000-point GPX track
//   PathRun make-dump OUT              writes the 16 MB MTK dump (the test dump 256 times over)
//   PathRun decode DUMP [records]      decodes the dump into track points, as a download does,
//                                      or into every record with its satellites
//   PathRun gpx IN OUT                 reads the GPX track and writes it again
//   PathRun project IN OUT FOLDER      imports the GPX file into a new project in FOLDER, saves,
//                                      closes, reopens and exports it to OUT
// Exit status 0 when the path ran, 1 when it failed, 2 for unusable arguments.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchGpxTrack.h"
#include "BenchPaths.h"

namespace {

constexpr int32_t kPoints = 1000000;
constexpr int kDumpCopies = 256;

int Usage() {
  std::fprintf(stderr,
               "usage: PathRun make-gpx OUT [plain] | make-dump OUT | decode DUMP [records] | gpx IN OUT | "
               "project IN OUT FOLDER\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string path = argv[1];
  const std::filesystem::path first = argv[2];
  if (path == "make-gpx" && argc <= 4) {
    WriteBenchGpxTrack(first, 0, kPoints, argc == 3 || std::strcmp(argv[3], "plain") != 0);
    return 0;
  }
  if (path == "make-dump" && argc == 3) {
    WriteBenchDump(first, SUITE_SOURCE_DIR, kDumpCopies);
    return 0;
  }
  if (path == "decode" && argc <= 4) {
    if (argc == 4 && std::strcmp(argv[3], "records") != 0) return Usage();
    return DecodeBenchDump(first, argc == 4 ? DumpDecode::kRecords : DumpDecode::kTrackPoints) > 0 ? 0 : 1;
  }
  if (path == "gpx" && argc == 4) {
    double importSeconds = 0.0, exportSeconds = 0.0;
    return ConvertBenchGpx(first, argv[3], importSeconds, exportSeconds) > 0 ? 0 : 1;
  }
  if (path == "project" && argc == 5) {
    std::filesystem::create_directories(argv[4]);
    GpxPathStages_S stages;
    return RunGpxProjectPath(argv[4], first, argv[3], stages) ? 0 : 1;
  }
  return Usage();
}
