#pragma once

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunProgram.h"

// The peak resident set of this process is counted again from its present size, after the heap
// gave back to the system what earlier runs freed.
inline void ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident set of this process since the last reset, in MB.
inline double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  for (double kilobytes = 0; status >> key;) {
    if (key == "VmHWM:" && status >> kilobytes) return kilobytes / 1024.0;
  }
  return 0.0;
}

// A child forked from this process counts this process's pages in its own peak until it starts
// its program, so the peer runs under `time`, which reports the peak from the peer's rusage alone.
// Its exit code; the peak in MB (the largest of the runs so far).
inline int RunMeasured(const std::vector<std::string>& argv, const std::filesystem::path& report,
                       double& peakMegabytes) {
  std::vector<std::string> measured = {"/usr/bin/time", "-f", "%M", "-o", report.string()};
  measured.insert(measured.end(), argv.begin(), argv.end());
  const int code = platform::runProgram(measured, std::string());
  double kilobytes = 0.0;
  std::ifstream(report) >> kilobytes;
  peakMegabytes = std::max(peakMegabytes, kilobytes / 1024.0);
  return code;
}
