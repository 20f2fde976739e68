#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WorkerThread.h"

// Scaled photo copies made on worker threads, one run per call; a run owns what it copies. A new
// run asks the runs before it to stop and does not wait for them, nor does Stop, which asks every
// run to stop: the runs that ended are forgotten by the next Start or Stop, the others waited for
// by the destructor. A run stops between two copies, and inside a copy that watches the flag it is given.
class PhotoCopyRuns {
 public:
  // Copies source to target scaled to size; stop is set once the run should end.
  using Copy_F = std::function<bool(const std::u16string& source, const std::u16string& target, uint32_t size,
                                    const std::atomic<bool>& stop)>;
  using Copies = std::vector<std::pair<std::u16string, std::u16string>>;

  explicit PhotoCopyRuns(Copy_F copy);
  // Asks every run to stop and waits for it.
  ~PhotoCopyRuns();
  PhotoCopyRuns(const PhotoCopyRuns&) = delete;
  PhotoCopyRuns& operator=(const PhotoCopyRuns&) = delete;

  // For the runs started after.
  void SetCopy(Copy_F copy) { m_copy = std::move(copy); }
  void Start(Copies copies, uint32_t size);
  void Stop();
  // Runs that have not ended yet.
  int32_t Running() const;

 private:
  // Forgets the runs that have ended.
  void Reap();
  void AskStop();

  Copy_F m_copy;
  std::vector<std::unique_ptr<WorkerThread>> m_runs;
};
