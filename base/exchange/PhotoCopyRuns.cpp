#include "PhotoCopyRuns.h"

#include <algorithm>

PhotoCopyRuns::PhotoCopyRuns(Copy_F copy) : m_copy(std::move(copy)) {}

PhotoCopyRuns::~PhotoCopyRuns() {
  AskStop();
  JoinAll();
}

void PhotoCopyRuns::AskStop() {
  for (Run& run : m_runs) *run.stop = true;
}

void PhotoCopyRuns::JoinAll() {
  for (Run& run : m_runs) run.thread.join();
  m_runs.clear();
}

void PhotoCopyRuns::Start(Copies copies, uint32_t size) {
  Reap();
  AskStop();
  Run run{{}, std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false)};
  run.thread = std::thread([copies = std::move(copies), size, copy = m_copy, stop = run.stop, ended = run.ended] {
    for (const auto& [source, target] : copies) {
      if (*stop) break;
      copy(source, target, size, *stop);
    }
    *ended = true;
  });
  m_runs.push_back(std::move(run));
}

void PhotoCopyRuns::Stop() {
  AskStop();
  Reap();
}

int32_t PhotoCopyRuns::Running() const {
  return static_cast<int32_t>(std::count_if(m_runs.begin(), m_runs.end(), [](const Run& run) { return !*run.ended; }));
}

void PhotoCopyRuns::Reap() {
  for (auto it = m_runs.begin(); it != m_runs.end();) {
    if (*it->ended) {
      it->thread.join();
      it = m_runs.erase(it);
    } else {
      ++it;
    }
  }
}
