#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "dokka/DokkaPortWatch.h"

// Runs the port watch's passes on a thread of its own, which owns the watch and every port its
// probes open, so that a probe of a silent port never holds up the caller. A pass is asked for from
// the caller's thread and never waited for: the pass's event goes to the report function, called on
// the worker thread, which hands it on (to the interface thread's HandOverQueue). Destruction raises
// the stop flag the probes watch, so that the pass under way ends at once, and joins the thread.
class DokkaPortWorker {
 public:
  // True when a logger answered on the COM port; gives up as soon as the stop flag is raised.
  using Probe = std::function<bool(uint32_t port, const std::atomic<bool>* stop)>;
  using Report = std::function<void(DokkaPortWatch::Event event)>;

  DokkaPortWorker(Probe probe, Report report);
  ~DokkaPortWorker();
  DokkaPortWorker(const DokkaPortWorker&) = delete;
  DokkaPortWorker& operator=(const DokkaPortWorker&) = delete;

  // Asks for one pass; one asked for while another waits adds nothing.
  void RequestPass();

 private:
  void Run();

  std::atomic<bool> m_stopping{false};
  DokkaPortWatch m_watch;
  Report m_report;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_passWanted = false;
  bool m_stop = false;
  // Last, so that it starts once everything it uses is there.
  std::thread m_thread;
};
