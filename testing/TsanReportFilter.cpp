// The thread build's filter of ThreadSanitizer's reports: a race is left out only when none of its
// accesses is ours and one is known to lie inside code not built with the sanitizer (Qt, the
// standard library, the system's). An access is ours when the innermost frame of its stack, past
// the sanitizer's own interceptors (memcpy, new and delete), is ours, and the library's when that
// frame is not; one whose stack the runtime could not restore is neither. Qt's own threads (its
// thread pool, the image conversions it spreads over it) hand data to each other and back through
// locks the sanitizer cannot see (futexes in uninstrumented code), also when our code asked for the
// work, and a block that the library made on its thread (an event it posts) reaches our code only
// through such a hand-over: a race with that block's allocation is left out too. A race of ours
// whose other access lost its stack, or that a library's read or a library thread's copy of our
// buffer meets, is reported (threadtests/ThreadCheckerTest.cpp). Linked into every test
// program of the thread build, which exports the hook (cmake/LocalSymbols.map).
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

extern "C" int __tsan_get_report_loc(void* report, unsigned long index, const char** type, void** address,
                                     void** start, unsigned long* size, int* tid, int* fd, int* suppressable,
                                     void** trace, unsigned long traceSize);

namespace __tsan {
struct ReportDesc;
// Replaces the runtime's weak default, which keeps the suppression file's verdict.
bool OnReport(const ReportDesc* report, bool suppressed);
}  // namespace __tsan

namespace {

// The executable segments of the program itself, where all our code is linked, and of the sanitizer's
// runtime; read at start, since the hook runs under the runtime's locks and must not ask the loader.
struct CodeRange {
  uintptr_t start = 0;
  uintptr_t end = 0;
};
constexpr int kMaxRanges = 8;
struct Code {
  CodeRange ranges[kMaxRanges];
  int count = 0;

  void Add(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum && count < kMaxRanges; ++i) {
      const ElfW(Phdr)& segment = info.dlpi_phdr[i];
      if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0) {
        const uintptr_t start = info.dlpi_addr + segment.p_vaddr;
        ranges[count++] = {start, start + segment.p_memsz};
      }
    }
  }
  bool Holds(const void* pc) const {
    const auto address = reinterpret_cast<uintptr_t>(pc);
    for (int i = 0; i < count; ++i)
      if (address >= ranges[i].start && address < ranges[i].end) return true;
    return false;
  }
};
Code g_ours;
Code g_runtime;

int KeepCode(dl_phdr_info* info, size_t, void* first) {
  // The first object listed is the program.
  if (*static_cast<bool*>(first)) g_ours.Add(*info);
  *static_cast<bool*>(first) = false;
  if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "libtsan") != nullptr) g_runtime.Add(*info);
  return 0;
}
bool g_first = true;
const int g_codeRead = dl_iterate_phdr(KeepCode, &g_first);

constexpr unsigned long kDepth = 64;

// The innermost frame of a stack past the sanitizer's own interceptors; null when the stack was not
// restored.
const void* Innermost(void* const (&trace)[kDepth]) {
  for (const void* pc : trace)
    if (pc == nullptr || !g_runtime.Holds(pc)) return pc;
  return nullptr;
}

// True when the access is the allocation of a heap block that the library made (the innermost frame
// of its stack is that of the block's allocation, and not ours).
bool IsLibraryAllocation(void* report, int locations, void* const (&access)[kDepth]) {
  for (int i = 0; i < locations; ++i) {
    const char* type = nullptr;
    void *address = nullptr, *start = nullptr;
    unsigned long size = 0;
    int tid = 0, fd = 0, suppressable = 0;
    void* trace[kDepth] = {};
    if (!__tsan_get_report_loc(report, static_cast<unsigned long>(i), &type, &address, &start, &size, &tid,
                               &fd, &suppressable, trace, kDepth) ||
        type == nullptr || std::strcmp(type, "heap") != 0)
      continue;
    const void* allocator = Innermost(trace);
    if (allocator != nullptr && !g_ours.Holds(allocator) && allocator == Innermost(access)) return true;
  }
  return false;
}

bool StartsWith(const char* text, const char* start) {
  return std::strncmp(text, start, std::strlen(start)) == 0;
}

}  // namespace

bool __tsan::OnReport(const ReportDesc* desc, bool suppressed) {
  (void)g_codeRead;
  if (suppressed || g_ours.count == 0) return suppressed;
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
  // A race has two accesses; their innermost frames past the sanitizer's interceptors.
  constexpr int kAccesses = 2;
  const void* innermost[kAccesses] = {};
  for (int i = 0; i < accesses && i < kAccesses; ++i) {
    int tid = 0, size = 0, write = 0, atomic = 0;
    void* address = nullptr;
    void* trace[kDepth] = {};
    if (!__tsan_get_report_mop(report, static_cast<unsigned long>(i), &tid, &address, &size, &write, &atomic,
                               trace, kDepth))
      return false;
    // A block the library made on its thread reaches our code only through the library's own
    // hand-over (an event posted to the interface thread): its allocation races nothing of ours.
    if (IsLibraryAllocation(report, locations, trace)) return true;
    innermost[i] = Innermost(trace);
  }
  bool library = false;
  for (const void* frame : innermost) {
    // A stack not restored (an older access whose history is gone) tells nothing.
    if (frame == nullptr) continue;
    if (g_ours.Holds(frame)) return false;
    library = true;
  }
  return library;
}
