// Wayfarn's raw data manager and undo: opening a 500,000-record flash copy up to its first screen
// against decoding the copy into a record list alone (goal: within 1.5x), and undoing the removal
// of a 100,000-point track against building the line point by point (goal: within 3x).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "wayfarn/ui/logger/CRawDataMgrDlg.h"
#include "LogRecord.h"
#include "wayfarn/TrackUndo.h"
#include "wayfarn/TripIdentityMaps.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 500000;
constexpr int kPoints = 100000;

// The buffer is sized from the file's length before the read. A missing file makes fs::file_size
// throw, which ends the run.
std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(fs::file_size(path));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// A flash copy of at least kRecords records (a real dump repeated), in a temporary folder.
class FlashCopy {
 public:
  FlashCopy() : m_root(fs::temp_directory_path() / "trip-edit-bench") {
    // The folder name is fixed, so what an interrupted run left is cleared first; remove_all
    // accepts a path that does not exist.
    fs::remove_all(m_root);
    fs::create_directories(m_root);
    // The sample is found relative to this source file's path at compile time, so the source tree
    // must be there when the benchmark runs.
    const std::vector<uint8_t> sector = ReadFile(fs::path(__FILE__).parent_path() / "../base/logger/tests/data/mtk_logger.bin");
    LogRecordList one;
    // The lower limit of 1 keeps the loop below advancing even if the decoder reports no records.
    const int perCopy = std::max(1, one.LoadFromMemory(sector.data(), sector.size()));
    std::ofstream out(path(), std::ios::binary);
    // Whole samples are written until the count is reached, so the copy may hold more than
    // kRecords: at 3,000 records a sample, 167 samples give 501,000.
    for (int records = 0; records < kRecords; records += perCopy) {
      out.write(reinterpret_cast<const char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
      m_bytes.insert(m_bytes.end(), sector.begin(), sector.end());
    }
  }
  ~FlashCopy() { fs::remove_all(m_root); }
  fs::path path() const { return m_root / "flash.dump"; }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

 private:
  fs::path m_root;
  std::vector<uint8_t> m_bytes;
};

const FlashCopy& TheCopy() {
  static FlashCopy copy;
  return copy;
}

// QApplication keeps references to argc and argv, so they must live as long as it does; hence the
// statics. It is created on first use because BENCHMARK_MAIN supplies a main without one.
QApplication& App() {
  static int argc = 1;
  static char name[] = "TripEditBench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

void BM_DecodeFlashCopy(benchmark::State& state) {
  // Read before the loop, so the time covers decoding from memory without any file access.
  const std::vector<uint8_t> bytes = ReadFile(TheCopy().path());
  for (auto _ : state) {
    LogRecordList records;
    benchmark::DoNotOptimize(records.LoadFromMemory(bytes.data(), bytes.size()));
  }
}
BENCHMARK(BM_DecodeFlashCopy)->Unit(benchmark::kMillisecond);

void BM_RawManagerFirstScreen(benchmark::State& state) {
  App();
  const utWString_C path(TheCopy().path().u16string().c_str());
  for (auto _ : state) {
    // A new window each time, so its construction, the opening by path and its destruction are all
    // in the measured time.
    auto window = std::make_unique<CRawDataMgrDlg>();
    window->OpenPath(path);
    window->show();
    // show() leaves work to the event loop; this handles the pending events, so the first screen
    // counts too.
    QApplication::processEvents();
    benchmark::DoNotOptimize(window->Records().Count());
  }
}
BENCHMARK(BM_RawManagerFirstScreen)->Unit(benchmark::kMillisecond);

// A project with a line type, in a temporary file.
struct BenchProject {
  BenchProject() : file(fs::temp_directory_path() / "trip-edit-bench.db") {
    fs::remove(file);
    project = std::make_unique<vrkProject_C>(nullptr);
    project->Open(file.u16string().c_str());
    type = project->GetStore()->CreateType(kVrkTypeD, u"Route", u"DefaultRouteIcon", nullptr, 11);
  }
  ~BenchProject() {
    // The project is destroyed before the database file it has open is removed.
    project.reset();
    fs::remove(file);
  }
  vrkLine_C* Build() {
    vrkLine_C* line = CreateLine(project.get(), u"Bench", type, nullptr, nullptr);
    vrkWayPoint_C* w = nullptr;
    for (int i = 0; i < kPoints; ++i) {
      vrkLogValues_S log;
      log.timeLow = static_cast<uint32_t>(i) * 10000000u;
      // The points run east along latitude 25, from longitude 121.0 to 121.99999. Each is inserted
      // after the previous one, the first after null.
      w = InsertWayPointWithLogAfter(project.get(), line, duPoint_C(0, 0), duCoordinate_C(121.0 + i * 1e-5, 25.0, 0.0),
                                     nullptr, w, 0, false, vrkMeasures_S(), log);
    }
    return line;
  }
  fs::path file;
  std::unique_ptr<vrkProject_C> project;
  vrkType_C* type = nullptr;
};

void BM_BuildTrack(benchmark::State& state) {
  BenchProject bench;
  for (auto _ : state) {
    vrkLine_C* line = bench.Build();
    state.PauseTiming();
    // Removed with the clock stopped, so every iteration builds into a project without earlier
    // tracks.
    DeleteLine(line, false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildTrack)->Unit(benchmark::kMillisecond);

void BM_UndoTrackRemoval(benchmark::State& state) {
  BenchProject bench;
  TripIdentityMaps::Instance().SetProject(bench.project.get());
  vrkLine_C* line = bench.Build();
  for (auto _ : state) {
    state.PauseTiming();
    // The record must be made while the line still exists, since Undo has to bring the track back
    // after DeleteLine.
    RemoveTrackUndo_C record(line);
    DeleteLine(line, false);
    state.ResumeTiming();
    record.Undo();
    state.PauseTiming();
    utList_C<vrkLine_C*> lines;
    // DeleteLine ended the old object, so its pointer must not be used again. The restored track
    // is looked up by the name Build gave it, ready for the next iteration.
    bench.project->GetLines(lines, u"Bench", true);
    line = lines.GetCount() > 0 ? lines.GetHead() : nullptr;
    state.ResumeTiming();
  }
  // Done while bench still lives, as the project given to this singleton is destroyed when the
  // function returns.
  TripIdentityMaps::Instance().Clear();
}
BENCHMARK(BM_UndoTrackRemoval)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
