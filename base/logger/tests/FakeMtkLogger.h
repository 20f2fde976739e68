#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FakeSerialDevice.h"

// A PTSI/PMTK logger on the far end of a pseudo-terminal, answering on its own thread: the model
// probe, the settings commands, the logging pause, 32 KB memory reads answered by 2048-byte data
// replies, the port speed change, the erase and (for the block model) raw 64 KB block reads.
// Switches make it misbehave: a lost or corrupt data reply, the cable pulled after some data
// replies, an erase that takes long or never ends.
class FakeMtkLogger : public FakeSerialDevice {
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
  ~FakeMtkLogger() override;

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

  // The line's rate and counts, and what the logger was told.
  struct State : Line {
    bool loggingOn = true;
    int erases = 0;
    int speedChanges = 0;
  };
  State state() const;

 private:
  void HandleSentence(const std::string& body) override;
  bool HandleUnchecked(const std::string& sentence) override;
  bool SendsPosition() const override { return !m_spoken; }
  void HandleCommand(const std::vector<std::string>& f);
  // Data replies of `chunk` bytes with the talker, then the PMTK acknowledgement.
  void ServeMemory(const std::string& talker, uint32_t address, uint32_t size, uint32_t chunk);
  void ServeBlock(uint32_t block);
  void Erase(bool ptsi);
  uint8_t FlashAt(uint32_t address) const;

  Options m_options;
  State m_state;
  std::vector<uint8_t> m_flash;
  std::set<uint32_t> m_lost;
  std::set<uint32_t> m_corrupt;
  std::chrono::milliseconds m_eraseDelay{0};
  uint32_t m_dataEnd = UINT32_MAX;
  bool m_shortBlocks = false;
  std::map<std::string, std::vector<std::string>> m_overrides;
  // Position output stops at the first command.
  bool m_spoken = false;
};
