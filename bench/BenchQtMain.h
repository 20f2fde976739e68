#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

// The main of a benchmark that needs a QApplication: the offscreen platform, then the benchmarks
// named on the command line.
inline int RunQtBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
