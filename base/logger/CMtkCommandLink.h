#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "CSentenceLink.h"
#include "LogCriteriaList.h"
#include "LoggerDeviceInfo.h"
#include "LoggerProgress.h"
#include "utAString.h"
#include "utByteBuf.h"

struct MtkCommand;

// The command link to an identified PTSI/PMTK logger: takes over the identification link's port
// and runs one command at a time, in the PMTK dialect (logger-memory commands with the talker
// PMTK) or the PTSI dialect (the same commands with the talker PTSI). Every command returns 0, or
// 2 when no complete answer came within its re-sends or the answer had the wrong field count; its
// outputs are written only on success.
class CMtkCommandLink : public CSentenceLink {
 public:
  enum class Dialect { kPmtk, kPtsi };

  static constexpr uint32_t kChunkSize = 0x8000;
  static constexpr uint32_t kSmallFlash = 0x400000;
  static constexpr uint32_t kLargeFlash = 0x800000;
  static constexpr int32_t kFastBaudRate = 460800;

  CMtkCommandLink(int32_t familyCode, int32_t comPort, int32_t baudRate);
  ~CMtkCommandLink() override;

  // 1 when the port is null or not open or the model id is negative.
  int32_t AttachPort(std::unique_ptr<CSerialPort> port, int32_t modelId, Dialect dialect);
  void Close() { ClosePort(); }
  // Sets the port's speed and the pacing of writes above the base speed; 1 when the port refused.
  int32_t ChangePortSpeed(int32_t baudRate);

  int32_t GetFamilyCode() const { return m_familyCode; }
  int32_t GetModelId() const { return m_modelId; }
  int32_t GetBaudRate() const { return m_baudRate; }
  Dialect GetDialect() const { return m_dialect; }
  uint32_t GetFlashSize() const { return m_flashSize; }

  // Fields 2 to 4 as flags and the four (number, integer) pairs.
  int32_t ReadN610Settings(uint8_t (&flags)[3], LoggerValuePair (&pairs)[4]);
  int32_t ReadN610Vibration(uint8_t& first, uint8_t& second);
  int32_t ReadSwitchMode(int32_t& mode);
  // Time, distance and speed settings in tenths.
  int32_t ReadN700Settings(int32_t& time, int32_t& distance, int32_t& speed);
  // Trimmed; a name "0" reads as empty.
  int32_t ReadDeviceName(utAString_C& name);
  int32_t ReadBuzzer(uint8_t& on);
  int32_t ReadVibration(uint8_t& on);
  int32_t ReadPtsi005(uint8_t& on);
  int32_t ReadSpeedLogging(int32_t& flag, int32_t& low, int32_t& high);
  int32_t ReadDateSchedules(utAString_C& text);
  int32_t ReadWeekSchedules(utAString_C& text);
  int32_t ReadSpeedAlarm(int32_t& speed, int32_t& duration);
  // Pauses (false) or resumes (true) the logging; waits a second after the answer.
  int32_t SetLogging(bool on);
  int32_t ReadCriteria(LogCriteriaList& criteria);
  int32_t ReadFiveHzLog(int32_t& value);
  int32_t ReadFirmware(utAString_C& text);
  int32_t ReadLogFormat(uint32_t& format);
  int32_t ReadLogTime(uint32_t& tenths);
  int32_t ReadLogDistance(uint32_t& tenths);
  int32_t ReadLogSpeed(uint32_t& tenths);
  int32_t ReadRecordingMethod(int32_t& method);
  // Bytes of log memory in use.
  int32_t ReadWriteAddress(uint32_t& address);
  int32_t ReadRecordCount(uint32_t& count);
  // Reads the flash identifier and sets the flash size from it (the small size when it failed).
  int32_t ReadFlashSize();
  // Erases the log memory: waits up to 80 s for the logger, raising the percent by one and
  // reporting stage 108 at every check. 0, 2 (no answer) or 12 (cancelled).
  int32_t EraseMemory(LoggerProgress& progress);
  // Asks the logger to change its port speed; no answer is awaited.
  void RequestDeviceSpeed(int32_t baudRate);
  // One 32 KB read from the address, appended to the memory file: 0, or 2 when it did not complete.
  int32_t ReadMemoryChunk(uint32_t address, utByteBuf_C& memory);

  // Re-requests of memory reads since the link was attached.
  uint32_t GetReRequests() const { return m_reRequests; }

 protected:
  void OnSentence(std::vector<utAString_C>& fields) override;

 private:
  struct ReadWindow {
    uint32_t first = 0;
    uint32_t last = 0;
    uint32_t next = 0;
  };

  // The command exchange: sends, waits with re-sends, checks the answer's field count. The reply
  // fields are copied out on success.
  int32_t Run(const MtkCommand& command, const char* body, std::vector<utAString_C>& reply);
  int32_t RunCommand(int index, std::vector<utAString_C>& reply, const char* body = nullptr);
  int32_t ReadValueField(int index, utAString_C& value);
  int32_t ReadFlag(int index, uint8_t& on);
  // The last answer field, hexadecimal or decimal.
  int32_t ReadNumber(int index, bool hex, uint32_t& value);
  const MtkCommand& CommandAt(int index) const;
  void AcceptData(const std::vector<utAString_C>& fields, uint32_t size, int32_t completeState);
  bool IsReadAck(const std::vector<utAString_C>& fields) const;
  void RequestRead(uint32_t from, uint32_t size);

  int32_t m_familyCode;
  int32_t m_baudRate;
  int32_t m_modelId = -1;
  Dialect m_dialect = Dialect::kPmtk;
  uint32_t m_flashSize = kSmallFlash;
  uint32_t m_reRequests = 0;
  std::atomic<int32_t> m_state{0};
  std::mutex m_lock;
  std::vector<utAString_C> m_reply;
  ReadWindow m_window;
  std::vector<uint8_t> m_readData;
  uint8_t m_decoded[2048] = {};
};
