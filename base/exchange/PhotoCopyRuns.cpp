/*
 * Makes batches of photo copies in the background, a new batch cutting short the older ones, while
 * m_runs keeps each worker until it has ended and is reaped.
 */
#include "PhotoCopyRuns.h"

#include <algorithm>

PhotoCopyRuns::PhotoCopyRuns(Copy_F copy) : m_copy(std::move(copy)) {}

// Each run's destructor waits for it, the stop asked of all first so that they end together.
PhotoCopyRuns::~PhotoCopyRuns() { AskStop(); }

void PhotoCopyRuns::AskStop() {
  for (const auto& run : m_runs) run->Stop();
}

void PhotoCopyRuns::Start(Copies copies, uint32_t size) {
  Reap();
  AskStop();
  auto run = std::make_unique<WorkerThread>();
  // The worker holds its own list and its own copy of m_copy, so a later SetCopy leaves this run
  // unchanged.
  run->Start([copies = std::move(copies), size, copy = m_copy](const std::atomic<bool>& stop) {
    for (const auto& [source, target] : copies) {
      if (stop) break;
      copy(source, target, size, stop);
    }
  });
  m_runs.push_back(std::move(run));
}

void PhotoCopyRuns::Stop() {
  AskStop();
  Reap();
}

int32_t PhotoCopyRuns::Running() const {
  return static_cast<int32_t>(
      std::count_if(m_runs.begin(), m_runs.end(), [](const auto& run) { return !run->Ended(); }));
}

void PhotoCopyRuns::Reap() {
  // Erasing destroys the worker, whose destructor waits, so only ended runs may go.
  std::erase_if(m_runs, [](const auto& run) { return run->Ended(); });
}
