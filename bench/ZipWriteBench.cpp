// Writing 2,000 files of 64 KB into a stored (uncompressed) zip archive: the framework's writer
// against the zip command at the same setting (zip -0), on the same files in one run.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "RunProgram.h"
#include "ZipFile.h"

namespace {

constexpr int kFiles = 2000;
constexpr size_t kFileSize = 64 * 1024;

// The source files, made once in a temporary folder and removed at exit.
class SourceFiles {
 public:
  // Leftovers of a run that ended without its destructor are cleared first. The names kept are
  // relative to the root, so one string such as "files/f0.bin" serves as both disk path and
  // archive entry name.
  SourceFiles() : m_root(BenchFolder().path() / "zip-write-bench") {
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "files");
    // The fixed seed gives the same bytes on every run, and random bytes leave compression nothing
    // to gain.
    std::mt19937 random(7);
    std::string data(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
      for (char& c : data) c = static_cast<char>(random());
      const std::string name = "files/f" + std::to_string(i) + ".bin";
      std::ofstream(m_root / name, std::ios::binary).write(data.data(), data.size());
      m_names.push_back(name);
    }
  }
  ~SourceFiles() { std::filesystem::remove_all(m_root); }

  const std::filesystem::path& root() const { return m_root; }
  const std::vector<std::string>& names() const { return m_names; }

 private:
  std::filesystem::path m_root;
  std::vector<std::string> m_names;
};

// Built on the first call, which both benchmarks make ahead of their timed loops, so writing the
// sources is not measured.
const SourceFiles& Sources() {
  static SourceFiles files;
  return files;
}

void SetCounters(benchmark::State& state) {
  // Counts file contents only: 2000 * 65536 = 131,072,000 bytes per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * kFileSize);
  state.counters["files"] = kFiles;
}

void BM_ZipFileStored(benchmark::State& state) {
  const SourceFiles& files = Sources();
  // Kept beside "files", not in it, so that the recursive zip command does not pack this archive
  // too.
  const std::string archive = (files.root() / "ours.zip").string();
  for (auto _ : state) {
    ZipFile_S* zip = nullptr;
    if (ZipCreateFileA(&zip, archive.c_str(), nullptr) != kZipOk) state.SkipWithError("create failed");
    ZipAddFolderA(zip, "files");
    for (const std::string& name : files.names()) {
      if (ZipAddFileA(zip, name.c_str(), (files.root() / name).c_str()) != kZipOk) {
        state.SkipWithError("add failed");
      }
    }
    // Closing stays inside the timed loop, so finishing the archive counts.
    if (ZipClose(zip) != kZipOk) state.SkipWithError("close failed");
  }
  SetCounters(state);
}
BENCHMARK(BM_ZipFileStored)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZipCommandStored(benchmark::State& state) {
  const SourceFiles& files = Sources();
  const std::string folder = files.root().string();
  for (auto _ : state) {
    // zip updates an archive that already exists, so without this later iterations would measure
    // an update.
    std::filesystem::remove(files.root() / "theirs.zip");
    // Run from the root so that the entries get the same relative names as in the other benchmark.
    if (platform::runProgram({"zip", "-0", "-q", "-r", "theirs.zip", "files"}, folder) != 0) {
      state.SkipWithError("zip command failed");
    }
  }
  SetCounters(state);
}
// Wall time is needed here: the work happens in a child process, whose processor time the
// benchmark's own CPU clock leaves out.
BENCHMARK(BM_ZipCommandStored)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
