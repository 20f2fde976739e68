#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PseudoTerminal.h"

// A PTSI/PMTK logger on the far end of a pseudo-terminal, answering on its own thread: the model
// probe, the settings commands, the logging pause, 32 KB memory reads answered by 2048-byte data
// replies, the port speed change, the erase and (for the block model) raw 64 KB block reads.
// Switches make it misbehave: a lost or corrupt data reply, the cable pulled after some data
// replies, an erase that takes long or never ends.
class FakeMtkLogger {
 public:
  static constexpr uint32_t kFlashSize = 0x400000;
  static constexpr uint32_t kDataReply = 2048;
  static constexpr uint32_t kPtsiDataReply = 128;
  static constexpr uint32_t kBlockSize = 0x10000;

  struct Options {
    // The reply to the model probe.
    std::string model = "NX-700E";
    std::string firmware = "M-core_1.94";
    std::string deviceName = "Bike";
    std::string flashId = "C22016";
    // The flash: these bytes from address 0 on, erased (0xFF) beyond them.
    std::vector<uint8_t> memory;
    // Bytes of log memory in use and records logged, as the logger reports them.
    uint32_t writeAddress = 0;
    uint32_t recordCount = 100;
    // Time setting in tenths of a second.
    uint32_t logTime = 50;
    // Bytes in both directions are paced at the line's rate; off sends at once.
    bool paced = false;
    // Logging was left paused (by a download that was cut off).
    bool loggingPaused = false;
  };

  explicit FakeMtkLogger(Options options);
  ~FakeMtkLogger();
  FakeMtkLogger(const FakeMtkLogger&) = delete;
  FakeMtkLogger& operator=(const FakeMtkLogger&) = delete;

  const std::string& devicePath() const { return m_terminal.devicePath(); }
  // The flash contents from address 0 for `length` bytes.
  std::vector<uint8_t> flash(uint32_t length) const;

  // Faults.
  void LoseDataReplyOnce(uint32_t address);
  void CorruptDataReplyOnce(uint32_t address);
  void UnplugAfterDataReplies(uint32_t count);
  // The erase is acknowledged after this long; a negative time never.
  void StallErase(std::chrono::milliseconds delay);
  // Data replies stop at this address: every read from there on gets its acknowledgement only.
  void StopDataAt(uint32_t address);
  // Block reads are answered without the four bytes after the block.
  void SendShortBlocks();
  // Answers a request with exactly this body with the given sentence bodies instead.
  void Override(const std::string& request, std::vector<std::string> replies);

  struct State {
    bool loggingOn = true;
    uint32_t baudRate = 115200;
    int erases = 0;
    int speedChanges = 0;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;
    // Time the bytes exchanged take on the line at the rates they went at.
    double wireSeconds = 0;
    std::vector<std::string> requests;  // bodies of the well-formed sentences received
  };
  State state() const;

 private:
  void Run();
  void Handle(const std::string& body);
  void HandleCommand(const std::vector<std::string>& f);
  // Data replies of `chunk` bytes with the talker, then the PMTK acknowledgement.
  void ServeMemory(const std::string& talker, uint32_t address, uint32_t size, uint32_t chunk);
  void ServeBlock(uint32_t block);
  void Erase(bool ptsi);
  void Reply(const std::string& body, bool spoilChecksum = false);
  void SendBytes(const std::string& bytes);
  void PaceIncoming(size_t count);
  uint8_t FlashAt(uint32_t address) const;

  Options m_options;
  platform::PseudoTerminal m_terminal;
  mutable std::mutex m_lock;
  State m_state;
  std::vector<uint8_t> m_flash;
  std::set<uint32_t> m_lost;
  std::set<uint32_t> m_corrupt;
  int64_t m_unplugAfter = -1;
  uint64_t m_dataSent = 0;
  std::chrono::milliseconds m_eraseDelay{0};
  uint32_t m_dataEnd = UINT32_MAX;
  bool m_shortBlocks = false;
  std::map<std::string, std::vector<std::string>> m_overrides;
  bool m_unplugged = false;
  bool m_stop = false;
  bool m_spoken = false;
  std::chrono::steady_clock::time_point m_wireClock;
  std::thread m_thread;
};
