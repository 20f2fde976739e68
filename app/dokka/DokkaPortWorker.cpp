#include "dokka/DokkaPortWorker.h"

DokkaPortWorker::DokkaPortWorker(Probe probe, Report report)
    : m_watch([this, probe = std::move(probe)](uint32_t port) { return probe(port, &m_stopping); }),
      m_report(std::move(report)),
      m_thread([this] { Run(); }) {}

DokkaPortWorker::~DokkaPortWorker() {
  m_stopping.store(true, std::memory_order_release);
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
  }
  m_wake.notify_one();
  m_thread.join();
}

void DokkaPortWorker::RequestPass() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_passWanted = true;
  }
  m_wake.notify_one();
}

void DokkaPortWorker::Run() {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(m_lock);
      m_wake.wait(hold, [this] { return m_passWanted || m_stop; });
      if (m_stop) return;
      m_passWanted = false;
    }
    m_report(m_watch.WatchPorts());
  }
}
