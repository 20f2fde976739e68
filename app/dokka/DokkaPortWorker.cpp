#include "DokkaPortWorker.h"

DokkaPortWorker::DokkaPortWorker(DokkaPortWatch::Probe probe, Report report)
    : m_watch(std::move(probe)), m_report(std::move(report)), m_thread([this] { Run(); }) {}

DokkaPortWorker::~DokkaPortWorker() {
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
