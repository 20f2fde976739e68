// Parsing a 100 MB GPX-like document into the owXmlParser node tree, against bare expat parsing of
// the same file. Counters: vs_expat (tree time / expat time; goal at most 1.5), peak_x_file (growth
// of the peak resident set over the file size; goal at most 3), peak_MB, expat_ms (bare expat time
// per run), tree_faults (page faults per tree build: the fresh pages the tree's memory takes,
// which bare expat, keeping no tree, does not pay for), vs_expat_user (the same ratio in user CPU
// time: the work of the code alone) and tree_sys_ms (kernel time per tree build, mostly spent
// giving the tree fresh memory; in a virtual machine it grows when the host has to back that
// memory anew).

#include <benchmark/benchmark.h>
#include <expat.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "owXmlParser.h"

namespace {

constexpr int64_t kTargetBytes = 100ll << 20;
constexpr int kPointsPerTrack = 10000;

// A track log laid out as GPSBabel writes it: track points with elevation, time and speed.
class GpxFile {
 public:
  GpxFile() : m_path(BenchFolder().path() / "xml-tree-bench.gpx") {
    std::ofstream out(m_path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.0\" creator=\"GPSBabel - https://www.gpsbabel.org\" "
           "xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
           "  <time>2012-04-12T12:53:58Z</time>\n";
    double lat = 48.189526470, lon = 11.858895309, ele = 512.8;
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<double>((seed >> 8) & 0xFFFF) / 65536.0 - 0.5;
    };
    int64_t written = 0;
    char line[512];
    for (int64_t point = 0; written < kTargetBytes; ++point) {
      if (point % kPointsPerTrack == 0) {
        if (point > 0) out << "    </trkseg>\n  </trk>\n";
        out << "  <trk>\n    <name>ACTIVE LOG " << point / kPointsPerTrack << "</name>\n    <trkseg>\n";
      }
      lat += next() * 0.0002;
      lon += next() * 0.0002;
      ele += next() * 0.6;
      const int64_t t = 1334235238 + point;
      const int64_t day = t / 86400, sec = t % 86400;
      const int n =
          std::snprintf(line, sizeof line,
                        "      <trkpt lat=\"%.9f\" lon=\"%.9f\">\n"
                        "        <ele>%.3f</ele>\n"
                        "        <time>2012-%02d-%02dT%02d:%02d:%02dZ</time>\n"
                        "        <speed>%.6f</speed>\n"
                        "      </trkpt>\n",
                        lat, lon, ele, static_cast<int>(4 + (day - 15442) / 28 % 8),
                        static_cast<int>(1 + (day - 15442) % 28), static_cast<int>(sec / 3600),
                        static_cast<int>(sec / 60 % 60), static_cast<int>(sec % 60), 5.0 + next() * 4);
      out.write(line, n);
      written += n;
    }
    out << "    </trkseg>\n  </trk>\n</gpx>\n";
    out.close();
    m_size = static_cast<int64_t>(std::filesystem::file_size(m_path));
  }
  ~GpxFile() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }

  const std::filesystem::path& Path() const { return m_path; }
  int64_t Size() const { return m_size; }

 private:
  std::filesystem::path m_path;
  int64_t m_size = 0;
};

const GpxFile& File() {
  static const GpxFile file;
  return file;
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

// expat alone with empty handlers, fed in the same blocks as the tree builder.
bool ParseWithBareExpat(const std::filesystem::path& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetElementHandler(parser, NoStart, NoEnd);
  XML_SetCharacterDataHandler(parser, NoText);
  std::vector<char> block(1 << 20);
  bool ok = true;
  size_t n;
  while (ok && (n = std::fread(block.data(), 1, block.size(), in)) > 0) {
    ok = XML_Parse(parser, block.data(), static_cast<int>(n), XML_FALSE) == XML_STATUS_OK;
  }
  ok = ok && XML_Parse(parser, nullptr, 0, XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  std::fclose(in);
  return ok;
}

rusage Usage() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage;
}

int64_t PeakResidentBytes() { return static_cast<int64_t>(Usage().ru_maxrss) * 1024; }

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + 1e-6 * static_cast<double>(time.tv_usec);
}

// What the process spent between two readings.
struct Spent {
  double user = 0, sys = 0;
  int64_t faults = 0;

  void Add(const rusage& before, const rusage& after) {
    user += Seconds(after.ru_utime) - Seconds(before.ru_utime);
    sys += Seconds(after.ru_stime) - Seconds(before.ru_stime);
    faults += after.ru_minflt - before.ru_minflt;
  }
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_owXmlParserTree(benchmark::State& state) {
  const GpxFile& file = File();
  const std::u16string path = file.Path().u16string();
  const int64_t peakBefore = PeakResidentBytes();
  double expatSeconds = 0, treeSeconds = 0;
  Spent expat, tree;
  for (auto _ : state) {
    rusage before = Usage();
    auto start = std::chrono::steady_clock::now();
    if (!ParseWithBareExpat(file.Path())) state.SkipWithError("expat refused the file");
    expatSeconds += Seconds(start);
    expat.Add(before, Usage());

    before = Usage();
    start = std::chrono::steady_clock::now();
    {
      owXmlParser parser;
      int code = -1;
      if (!parser.ParseFile(path.c_str(), &code)) state.SkipWithError("the tree builder refused the file");
      benchmark::DoNotOptimize(parser.GetRoot());
    }
    const double seconds = Seconds(start);
    tree.Add(before, Usage());
    treeSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  const double peak = static_cast<double>(PeakResidentBytes() - peakBefore);
  const auto runs = static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * file.Size());
  state.counters["vs_expat"] = treeSeconds / expatSeconds;
  state.counters["expat_ms"] = 1000 * expatSeconds / runs;
  state.counters["peak_x_file"] = peak / static_cast<double>(file.Size());
  state.counters["peak_MB"] = peak / (1 << 20);
  state.counters["tree_faults"] = static_cast<double>(tree.faults) / runs;
  state.counters["vs_expat_user"] = tree.user / expat.user;
  state.counters["tree_sys_ms"] = 1000 * tree.sys / runs;
  state.counters["file_MB"] = static_cast<double>(file.Size()) / (1 << 20);
}

BENCHMARK(BM_owXmlParserTree)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
