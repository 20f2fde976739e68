// The thread build's filter of ThreadSanitizer's reports: a race one of whose accesses lies wholly
// in code not built with the sanitizer (Qt, the standard library, the system's), with no frame of
// ours on its stack, is left out; a race whose every access comes from our code is reported. Qt's
// own threads (its thread pool, the image conversions it spreads over it) hand data to each other
// and back through locks the sanitizer cannot see (futexes in uninstrumented code); built without
// frame pointers, their stacks end at Qt's first frame. A race of ours in a QString or a path
// shared without a lock carries our frames below the library's copy on both sides
// (threadtests/ThreadCheckerTest.cpp). Linked into every test program of the thread build, which
// exports the hook (cmake/LocalSymbols.map).
#include <link.h>

#include <cstdint>
#include <cstring>

// The sanitizer runtime's report interface (tsan_debugging.cpp); the compiler's headers do not
// declare it.
extern "C" int __tsan_get_report_data(void* report, const char** description, int* count, int* stackCount,
                                      int* mopCount, int* locationCount, int* mutexCount, int* threadCount,
                                      int* uniqueTidCount, void** sleepTrace, unsigned long traceSize);
extern "C" int __tsan_get_report_mop(void* report, unsigned long index, int* tid, void** address, int* size,
                                     int* write, int* atomic, void** trace, unsigned long traceSize);

namespace __tsan {
struct ReportDesc;
// Replaces the runtime's weak default, which keeps the suppression file's verdict.
bool OnReport(const ReportDesc* report, bool suppressed);
}  // namespace __tsan

namespace {

// The executable segments of the program itself, where all our code is linked; read at start,
// since the hook runs under the runtime's locks and must not ask the loader.
struct CodeRange {
  uintptr_t start = 0;
  uintptr_t end = 0;
};
constexpr int kMaxRanges = 8;
CodeRange g_ours[kMaxRanges];
int g_ourCount = 0;

int KeepProgramCode(dl_phdr_info* info, size_t, void*) {
  for (int i = 0; i < info->dlpi_phnum && g_ourCount < kMaxRanges; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0) {
      const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
      g_ours[g_ourCount++] = {start, start + segment.p_memsz};
    }
  }
  return 1;  // the first object listed is the program
}
const int g_programRead = dl_iterate_phdr(KeepProgramCode, nullptr);

bool IsOurs(const void* pc) {
  const auto address = reinterpret_cast<uintptr_t>(pc);
  for (int i = 0; i < g_ourCount; ++i)
    if (address >= g_ours[i].start && address < g_ours[i].end) return true;
  return false;
}

bool StartsWith(const char* text, const char* start) {
  return std::strncmp(text, start, std::strlen(start)) == 0;
}

}  // namespace

bool __tsan::OnReport(const ReportDesc* desc, bool suppressed) {
  (void)g_programRead;
  if (suppressed || g_ourCount == 0) return suppressed;
  void* report = const_cast<ReportDesc*>(desc);
  const char* description = nullptr;
  int count = 0, stacks = 0, accesses = 0, locations = 0, mutexes = 0, threads = 0, tids = 0;
  void* sleep = nullptr;
  if (!__tsan_get_report_data(report, &description, &count, &stacks, &accesses, &locations, &mutexes,
                              &threads, &tids, &sleep, 1) ||
      description == nullptr)
    return false;
  // Only races are judged by their accesses; every other kind of report stands.
  if ((!StartsWith(description, "data-race") && !StartsWith(description, "heap-use-after-free")) ||
      accesses == 0)
    return false;
  constexpr unsigned long kDepth = 64;
  for (int i = 0; i < accesses; ++i) {
    int tid = 0, size = 0, write = 0, atomic = 0;
    void* address = nullptr;
    void* trace[kDepth] = {};
    if (!__tsan_get_report_mop(report, static_cast<unsigned long>(i), &tid, &address, &size, &write, &atomic,
                               trace, kDepth))
      return false;
    bool ours = false;
    for (const void* pc : trace) ours = ours || (pc != nullptr && IsOurs(pc));
    if (!ours) return true;
  }
  return false;
}
