#include "CSentenceLink.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int kParityNone = 2;
constexpr int kOneStopBit = 0;
constexpr int kNoFlowControl = 0;
constexpr uint32_t kInputQueue = 8194;
constexpr uint32_t kOutputQueue = 1024;
constexpr auto kIdleWait = std::chrono::milliseconds(50);
constexpr auto kPacedPause = std::chrono::milliseconds(100);

}  // namespace

CSentenceLink::~CSentenceLink() { ClosePort(); }

void CSentenceLink::ConfigurePort(CSerialPort& port) {
  // The reader reads only what is queued, so the read time-out bounds a read that stalls.
  platform::SerialTimeouts timeouts;
  timeouts.readTotalConstant = 500;
  timeouts.writeTotalConstant = 50;
  port.SetTimeouts(timeouts);
  port.SetupComm(kInputQueue, kOutputQueue);
}

bool CSentenceLink::OpenPort() {
  ClosePort();
  if (m_comPort <= 0 || m_baudRate <= 0) return false;
  auto port = std::make_unique<CSerialPort>();
  try {
    port->Open(static_cast<uint32_t>(m_comPort), static_cast<uint32_t>(m_baudRate), kParityNone, 8,
               kOneStopBit, kNoFlowControl);
    if (!port->IsOpen()) return false;
    ConfigurePort(*port);
  } catch (const CSerialException&) {
    return false;
  }
  m_port = std::move(port);
  m_portFailed.store(false);
  m_dropped.store(0);
  StartReader();
  return true;
}

bool CSentenceLink::AttachPort(std::unique_ptr<CSerialPort> port) {
  ClosePort();
  if (!port || !port->IsOpen()) return false;
  m_port = std::move(port);
  m_portFailed.store(false);
  m_dropped.store(0);
  StartReader();
  return true;
}

std::unique_ptr<CSerialPort> CSentenceLink::DetachPort() {
  StopReader();
  m_pacedWrites = false;
  return std::move(m_port);
}

bool CSentenceLink::SetPortSpeed(int32_t baudRate) {
  if (!m_port || baudRate <= 0) return false;
  StopReader();
  bool changed = true;
  try {
    platform::SerialLineState state;
    m_port->GetState(state);
    state.baudRate = static_cast<uint32_t>(baudRate);
    m_port->SetState(state);
    ConfigurePort(*m_port);
  } catch (const CSerialException&) {
    changed = false;
  }
  StartReader();
  return changed;
}

void CSentenceLink::StartReader() {
  m_parser.Reset();
  m_readCount = m_readPosition = 0;
  m_stop.store(false);
  m_reader = std::thread(&CSentenceLink::ReaderLoop, this);
}

void CSentenceLink::StopReader() {
  if (m_reader.joinable()) {
    m_stop.store(true);
    m_reader.join();
    m_stop.store(false);
  }
}

void CSentenceLink::ClosePort() {
  StopReader();
  m_pacedWrites = false;
  m_port.reset();
}

bool CSentenceLink::SendSentence(const char* body) {
  if (!FrameSentence(m_sendBuffer, body)) return false;
  SendRaw(m_sendBuffer);
  return true;
}

void CSentenceLink::Resend() { SendRaw(m_sendBuffer); }

bool CSentenceLink::SendAndWait(const char* body, const std::atomic<int32_t>& state, int32_t answered,
                                std::chrono::milliseconds wait, int32_t resends) {
  if (!SendSentence(body)) return false;
  auto sent = std::chrono::steady_clock::now();
  while (state.load(std::memory_order_acquire) != answered) {
    if (PortFailed() || IsCancelled()) return false;
    if (std::chrono::steady_clock::now() - sent > wait) {
      if (resends-- == 0) return false;
      Resend();
      sent = std::chrono::steady_clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void CSentenceLink::SendRaw(const char* sentence) {
  if (!m_port) return;
  const uint32_t length = static_cast<uint32_t>(std::strlen(sentence));
  try {
    if (!m_pacedWrites || length <= kPacedPiece) {
      m_port->Write(sentence, length);
      return;
    }
    // A cancel ends a paced sentence between its pieces; the command then sees no reply.
    for (uint32_t done = 0; done < length && !IsCancelled(); done += kPacedPiece) {
      m_port->Write(sentence + done, std::min(kPacedPiece, length - done));
      std::this_thread::sleep_for(kPacedPause);
    }
  } catch (const CSerialException&) {
    // The command sees the failure as a missing reply.
    m_portFailed.store(true, std::memory_order_release);
  }
}

int32_t CSentenceLink::ReadSentence() {
  if (m_readPosition == m_readCount) {
    m_readCount = m_readPosition = 0;
    try {
      // Rests at most the idle wait while the line is quiet, and takes bytes as soon as they come;
      // a device that went away reads as its failure.
      uint32_t waiting = m_port->BytesWaiting();
      if (waiting == 0) {
        if (!m_port->WaitReadable(static_cast<uint32_t>(kIdleWait.count()))) return 0;
        waiting = std::max<uint32_t>(m_port->BytesWaiting(), 1);
      }
      m_readCount = m_port->Read(m_readBuffer, std::min(waiting, kReadBufferSize));
    } catch (const CSerialException&) {
      m_portFailed.store(true, std::memory_order_release);
      return 0;
    }
  }
  while (m_readPosition < m_readCount) {
    bool complete = m_parser.Push(m_readBuffer[m_readPosition++]);
    m_dropped.store(m_parser.GetDroppedCount(), std::memory_order_relaxed);
    if (complete) return static_cast<int32_t>(m_parser.Fields().size());
  }
  return 0;
}

void CSentenceLink::ReaderLoop() {
  while (!m_stop.load()) {
    if (ReadSentence() > 0)
      OnSentence(m_parser.Fields());
    else if (PortFailed())
      std::this_thread::sleep_for(kIdleWait);
  }
}
