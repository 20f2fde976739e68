#include "dokka/DokkaPortWatch.h"

#include <algorithm>
#include <vector>

#include "FindComPortsByDeviceName.h"

DokkaPortWatch::DokkaPortWatch(Probe probe) : m_probe(std::move(probe)) {}

DokkaPortWatch::Event DokkaPortWatch::WatchPorts() {
  std::vector<uint32_t> ports;
  FindComPortsByDeviceName(kAdapterName, ports);
  if (m_nLoggerPort < 0) {
    bool found = false;
    for (uint32_t port : ports) {
      if (IsProbed(port)) continue;
      if (m_probe(port)) {
        found = true;
        m_nLoggerPort = port;
      } else {
        m_portProbed.insert(port);
      }
    }
    return found ? Event::kLoggerFound : Event::kNone;
  }
  if (std::find(ports.begin(), ports.end(), static_cast<uint32_t>(m_nLoggerPort)) != ports.end()) return Event::kNone;
  m_nLoggerPort = -1;
  m_portProbed.clear();
  return Event::kLoggerGone;
}
