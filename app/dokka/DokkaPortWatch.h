#pragma once

#include <cstdint>
#include <functional>
#include <set>

// Watches the USB-serial adapter ports for a logger being plugged in or pulled out. A logger is
// recognised when its port's device description names the adapter and the device on it answers
// the logger handshake. Each port is probed once: a port without a logger stays marked until the
// recognised logger's port leaves the list, and a recognised logger is not probed again while its
// port is listed, so a logger that stays plugged in is reported once.
class DokkaPortWatch {
 public:
  // The adapter's device description contains this text.
  static constexpr const char16_t* kAdapterName = u"Prolific USB-to-Serial";

  enum class Event { kNone, kLoggerFound, kLoggerGone };

  // True when a logger answered on the COM port.
  using Probe = std::function<bool(uint32_t port)>;

  explicit DokkaPortWatch(Probe probe);

  // One pass: lists the adapter ports and probes the ones not yet probed while no logger is
  // recognised, or checks that the recognised logger's port is still listed. When several ports
  // answer in one pass, the last of them becomes the logger's port.
  Event WatchPorts();

  // COM number of the recognised logger; -1 while none is recognised.
  int64_t GetLoggerPort() const { return m_nLoggerPort; }
  bool IsProbed(uint32_t port) const { return m_portProbed.count(port) != 0; }

 private:
  Probe m_probe;
  int64_t m_nLoggerPort = -1;
  // Ports probed without a logger answering.
  std::set<uint32_t> m_portProbed;
};
