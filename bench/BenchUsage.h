#pragma once

#include <sys/resource.h>

// User and system time used so far by this process (RUSAGE_SELF) or by its waited-for children
// (RUSAGE_CHILDREN), in seconds.
inline double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
