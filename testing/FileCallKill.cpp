/*
 * Runs a body in a forked child whose file-changing calls the preloaded library counts, and
 * rebuilds from two pipes and the exit status what happened there. The library is reached only
 * through a run-time symbol lookup, so this code links without it and can tell whether the process
 * carries it. Because the loader reads LD_PRELOAD at program start, a process lacking the library
 * has to be started again before RunArmed can do more than return a default Run.
 */
#include "FileCallKill.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testsupport::file_call_kill {

namespace {

using ArmFunction = void (*)(const char* folder, long killAt, int reportFd, int fill);

ArmFunction ArmOfLibrary() { return reinterpret_cast<ArmFunction>(dlsym(RTLD_DEFAULT, "filecallkill_arm")); }

int AddSanitizerRuntime(dl_phdr_info* info, size_t, void* data) {
  const char* path = info->dlpi_name;
  const char* name = path ? std::strrchr(path, '/') : nullptr;
  if (!name) return 0;
  for (const char* runtime : {"/libasan.so", "/libubsan.so", "/libtsan.so"}) {
    // Compares only the beginning of the file name, so a versioned "/libasan.so.8" matches
    // "/libasan.so".
    if (std::strncmp(name, runtime, std::strlen(runtime)) != 0) continue;
    auto& preload = *static_cast<std::string*>(data);
    preload += std::string(path) + ":";
  }
  return 0;
}

// Reads all the descriptor gives until its writers are gone.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

}  // namespace

bool Loaded() { return ArmOfLibrary() != nullptr; }

std::string Preload() {
  std::string preload;
  dl_iterate_phdr(AddSanitizerRuntime, &preload);
  return preload + FILE_CALL_KILLER_LIBRARY;
}

void ExecPreloaded(char** argv) {
  // Ends the restart: the new program comes through here again and now finds the library.
  if (Loaded()) return;
  ::setenv("LD_PRELOAD", Preload().c_str(), 1);
  ::execv("/proc/self/exe", argv);
  std::fprintf(stderr, "%s: cannot start again with %s: %s\n", argv[0], FILE_CALL_KILLER_LIBRARY,
               std::strerror(errno));
}

Run RunArmed(const std::filesystem::path& folder, long killAt,
             const std::function<std::string(const std::function<void()>& arm)>& body, Fault fault) {
  Run run;
  const ArmFunction arm = ArmOfLibrary();
  int calls[2];
  int note[2];
  // Close on exec: a program the child starts must not keep the pipes open.
  if (!arm || ::pipe2(calls, O_CLOEXEC) != 0) return run;
  if (::pipe2(note, O_CLOEXEC) != 0) {
    ::close(calls[0]);
    ::close(calls[1]);
    return run;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(calls[0]);
    ::close(note[0]);
    // The library matches paths by their text, so "." and ".." parts are resolved first.
    const std::string folderText = folder.lexically_normal().string();
    const std::string text =
        body([&] { arm(folderText.c_str(), killAt, calls[1], static_cast<int>(fault)); });
    // An empty folder disarms the library, so sending the note below is neither counted nor made
    // to fail.
    arm("", 0, -1, 0);
    const bool sent = ::write(note[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(calls[1]);
  ::close(note[1]);
  if (child > 0) {
    const std::string lines = ReadAll(calls[0]);
    run.note = ReadAll(note[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (size_t at = 0; at < lines.size();) {
      const size_t end = lines.find('\n', at);
      // A last line without its newline is incomplete and is dropped.
      if (end == std::string::npos) break;
      // The line's number is the call's place, which the list's order already gives.
      const size_t text = lines.find(' ', at);
      // For example "3 unlink a.db" is stored as "unlink a.db".
      run.calls.push_back(lines.substr(text + 1, end - text - 1));
      at = end + 1;
    }
  }
  ::close(calls[0]);
  ::close(note[0]);
  return run;
}

}  // namespace testsupport::file_call_kill
