#pragma once

#include <thread>

#include "StoreRun.h"

namespace testsupport {

// A run (StoreRun.h) that does its work on a thread of its own, as the programs' progress runner
// does, and notes how often it ran and on which thread it ran last. It must outlive the run it
// hands out.
class WorkerRun {
 public:
  StoreRun_F Run() {
    return [this](const Store_F& store) {
      ++runs;
      std::thread worker([this, &store] {
        ranOn = std::this_thread::get_id();
        store({});
      });
      worker.join();
    };
  }
  // Ran at least once, and the last time not on the calling thread.
  bool RanOnWorker() const { return runs > 0 && ranOn != std::this_thread::get_id(); }

  int runs = 0;
  std::thread::id ranOn;
};

}  // namespace testsupport
