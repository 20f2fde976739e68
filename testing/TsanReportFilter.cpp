// The thread build's filter of ThreadSanitizer's reports. A race (a data race or a use of freed
// memory) is left out only when the library raced with itself: each of its accesses whose stack was
// restored, and the allocation of the block it lies in, was made inside library code (the innermost
// frame of the stack, past the sanitizer's interceptors, is not ours), and at least one access came
// from a thread that ran only library code then (no frame of its whole stack is ours). Those are
// Qt's own threads (its pool, the file-information thread), which take blocks from our threads'
// calls into Qt and hand them back through locks the sanitizer cannot see (futexes in uninstrumented
// code). Left out too is a race with the allocation itself of a block that such a thread made (an
// event a Qt or WebEngine thread posts): a thread that runs no code of ours can hand the block to
// ours only through the library's own hand-over. A frame is ours when it lies in the program or in
// a shared object built in this tree (SUITE_BUILD_DIR), also one loaded later, such as the crypto
// module; the sanitizer's runtime, Qt, the standard library and the system's libraries are not
// ours. So a race between two of our threads is reported also when both accesses lie inside a
// library (two threads writing one stream or one QByteArray), as is one inside a module of ours,
// our access whose other access lost its stack, and our write that a library thread's read meets;
// every other kind of report stands (threadtests/ThreadCheckerTest.cpp). Linked into every test
// program of the thread build, which exports the hook (cmake/LocalSymbols.map).
#include <sanitizer/common_interface_defs.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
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

// The folder of this tree's build with a closing slash, as the loader names the files in it; read at
// start.
struct BuildFolder {
  char path[PATH_MAX + 1] = {};
  size_t length = 0;

  BuildFolder() {
    if (realpath(SUITE_BUILD_DIR, path) == nullptr) return;
    length = std::strlen(path);
    path[length++] = '/';
  }
};
const BuildFolder g_build;

// The deepest stack the runtime keeps.
constexpr unsigned long kDepth = 256;

enum class Code { kOurs, kRuntime, kLibrary };

// From the runtime's own list of the loaded files, which follows dlopen.
Code CodeAt(void* pc) {
  char module[PATH_MAX] = {};
  void* offset = nullptr;
  if (!__sanitizer_get_module_and_offset_for_pc(pc, module, sizeof module, &offset)) return Code::kLibrary;
  if (std::strncmp(module, g_build.path, g_build.length) == 0) return Code::kOurs;
  return std::strstr(module, "libtsan") != nullptr ? Code::kRuntime : Code::kLibrary;
}

// Where a stack was made: inside library code (its innermost frame past the runtime's
// interceptors), and whether by a thread that ran only library code (no frame is ours).
struct Stack {
  bool madeByLibrary = false;
  bool libraryOnly = false;

  explicit Stack(void* const (&trace)[kDepth]) {
    bool ours = false;
    bool innermost = true;
    for (void* pc : trace) {
      if (pc == nullptr) break;
      const Code code = CodeAt(pc);
      if (innermost && code != Code::kRuntime) {
        innermost = false;
        madeByLibrary = code == Code::kLibrary;
      }
      ours = ours || code == Code::kOurs;
    }
    libraryOnly = madeByLibrary && !ours;
  }
};

bool StartsWith(const char* text, const char* start) {
  return std::strncmp(text, start, std::strlen(start)) == 0;
}

}  // namespace

bool __tsan::OnReport(const ReportDesc* desc, bool suppressed) {
  if (suppressed || g_build.length == 0) return suppressed;
  void* report = const_cast<ReportDesc*>(desc);
  const char* description = nullptr;
  int count = 0, stacks = 0, accesses = 0, locations = 0, mutexes = 0, threads = 0, tids = 0;
  void* sleep = nullptr;
  if (!__tsan_get_report_data(report, &description, &count, &stacks, &accesses, &locations, &mutexes,
                              &threads, &tids, &sleep, 1) ||
      description == nullptr)
    return false;
  // Only races are judged by their stacks; every other kind of report stands.
  if ((!StartsWith(description, "data-race") && !StartsWith(description, "heap-use-after-free")) ||
      accesses == 0)
    return false;
  // The accesses' stacks (those that were restored), each the allocation of the block or not.
  struct Access {
    int tid = 0;
    void* trace[kDepth] = {};
  };
  Access access[2];
  const int judged = accesses < 2 ? accesses : 2;
  for (int i = 0; i < judged; ++i) {
    int size = 0, write = 0, atomic = 0;
    void* address = nullptr;
    if (!__tsan_get_report_mop(report, static_cast<unsigned long>(i), &access[i].tid, &address, &size, &write,
                               &atomic, access[i].trace, kDepth))
      return false;
  }
  bool allocationOnLibraryThread = false;
  bool allocationByLibrary = true;
  for (int i = 0; i < locations; ++i) {
    const char* type = nullptr;
    void *address = nullptr, *start = nullptr;
    unsigned long size = 0;
    int tid = 0, fd = 0, suppressable = 0;
    void* trace[kDepth] = {};
    if (!__tsan_get_report_loc(report, static_cast<unsigned long>(i), &type, &address, &start, &size, &tid,
                               &fd, &suppressable, trace, kDepth))
      return false;
    // A block whose allocation the runtime could not restore tells nothing.
    if (trace[0] == nullptr) continue;
    const Stack allocation(trace);
    allocationByLibrary = allocationByLibrary && allocation.madeByLibrary;
    for (int j = 0; j < judged; ++j)
      allocationOnLibraryThread =
          allocationOnLibraryThread || (allocation.libraryOnly && access[j].tid == tid &&
                                        std::memcmp(access[j].trace, trace, sizeof trace) == 0);
  }
  if (allocationOnLibraryThread) return true;
  bool libraryThread = false;
  for (int i = 0; i < judged; ++i) {
    // A stack not restored (an older access whose history is gone) tells nothing.
    if (access[i].trace[0] == nullptr) continue;
    const Stack stack(access[i].trace);
    if (!stack.madeByLibrary) return false;
    libraryThread = libraryThread || stack.libraryOnly;
  }
  return allocationByLibrary && libraryThread;
}
