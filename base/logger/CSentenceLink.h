#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "CSerialPort.h"
#include "SentenceFraming.h"
#include "SentenceParser.h"

// The core that the serial logger links share: the port with its serial settings, the reader
// thread that turns the bytes from the port into sentences, and the framing and writing of
// outgoing sentences. A family's link hands each complete sentence to its OnSentence, on the
// reader thread.
class CSentenceLink {
 public:
  static constexpr uint32_t kReadBufferSize = 4352;

  CSentenceLink(int32_t comPort, int32_t baudRate) : m_comPort(comPort), m_baudRate(baudRate) {}
  virtual ~CSentenceLink();
  CSentenceLink(const CSentenceLink&) = delete;
  CSentenceLink& operator=(const CSentenceLink&) = delete;

  int32_t GetComPort() const { return m_comPort; }
  bool HasPort() const { return m_port != nullptr; }
  // True once a read or write of the port failed (the device went away).
  bool PortFailed() const { return m_portFailed.load(std::memory_order_acquire); }
  // Sentences from the device dropped as malformed since the port was opened.
  uint32_t GetDroppedSentences() const { return m_dropped.load(std::memory_order_relaxed); }
  // Stops the reader and hands the open port over; the link is then closed. Null when closed.
  std::unique_ptr<CSerialPort> DetachPort();
  // The flag that cancels the link's waits (null for none; it outlives the link): once it is set, a
  // command still goes out but no longer waits for its answer.
  void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
  const std::atomic<bool>* CancelFlag() const { return m_cancel; }
  bool IsCancelled() const { return m_cancel != nullptr && m_cancel->load(std::memory_order_acquire); }

 protected:
  // Opens the port (8 data bits, no parity, one stop bit, no flow control), sets its time-outs and
  // queues and starts the reader. False, with no port left open, when any of it fails.
  bool OpenPort();
  // Stops the reader and closes the port; nothing when closed. Derived links call it from their
  // destructors, before their sentence handler goes.
  void ClosePort();
  // Takes over a port that another link opened and starts the reader; false (the port dropped) when
  // it is null or not open.
  bool AttachPort(std::unique_ptr<CSerialPort> port);
  // Stops the reader, sets the port's baud rate and its time-outs and queues again, and restarts
  // the reader; false when the port refused.
  bool SetPortSpeed(int32_t baudRate);
  // While set, sentences longer than kPacedPiece bytes go out in pieces with a 100 ms pause after
  // each, for loggers whose receiver cannot take a whole sentence at high speed.
  void SetPacedWrites(bool paced) { m_pacedWrites = paced; }
  // Frames the body into the send buffer and writes it; false when the body does not fit.
  bool SendSentence(const char* body);
  // Writes the last framed sentence again.
  void Resend();
  // Sends the body and polls every 5 ms until the state holds `answered`, re-sending after each
  // wait while re-sends are left; false when the answer did not come, the port failed or the link
  // was cancelled.
  bool SendAndWait(const char* body, const std::atomic<int32_t>& state, int32_t answered,
                   std::chrono::milliseconds wait, int32_t resends);

  // One complete sentence for the family, on the reader thread.
  virtual void OnSentence(std::vector<utAString_C>& fields) = 0;

 private:
  static constexpr uint32_t kPacedPiece = 6;

  static void ConfigurePort(CSerialPort& port);
  void StartReader();
  void StopReader();
  void SendRaw(const char* sentence);
  // Runs the parser over the bytes at hand, reading the port once when they are used up; the
  // number of fields of a sentence completed, else 0.
  int32_t ReadSentence();
  void ReaderLoop();

  int32_t m_comPort;
  int32_t m_baudRate;
  std::unique_ptr<CSerialPort> m_port;
  std::thread m_reader;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_portFailed{false};
  const std::atomic<bool>* m_cancel = nullptr;
  bool m_pacedWrites = false;
  std::atomic<uint32_t> m_dropped{0};
  SentenceParser m_parser;
  char m_readBuffer[kReadBufferSize] = {};
  uint32_t m_readCount = 0;
  uint32_t m_readPosition = 0;
  char m_sendBuffer[kSentenceBufferSize] = {};
};
