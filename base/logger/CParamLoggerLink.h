#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "CSentenceLink.h"
#include "LogPointList.h"
#include "LoggerDeviceInfo.h"
#include "LoggerProgress.h"
#include "utAString.h"

struct ParamLoggerCommand;

// The link to one parameter logger on one COM port: numbered parameters read and written in
// sentences of the talker word "KV519", the log memory read record by record or in batches of 50.
// Every command method returns 0, 2 (no valid answer within its re-sends) or 12 (cancelled while
// it waited); the download's commands (record count, records) also 14 once their replies keep
// coming as garbage, which is no logger of the maker.
class CParamLoggerLink : public CSentenceLink {
 public:
  static constexpr const char* kTalker = "KV519";
  // What a logger of the maker puts at the start of its device name.
  static constexpr const char* kBrandWord = "KESTAV";
  static constexpr uint32_t kMemoryRecords = 42496;
  // The subtype that reads the log in batches.
  static constexpr int32_t kBatchSubtype = 5;
  static constexpr int32_t kBatchSize = 50;
  // The time zone range the loggers take, in minutes east of UTC.
  static constexpr int32_t kMinTimeZoneMinutes = -12 * 60;
  static constexpr int32_t kMaxTimeZoneMinutes = 14 * 60;

  CParamLoggerLink(int32_t subtype, int32_t comPort, int32_t baudRate);
  ~CParamLoggerLink() override;

  // Opens the port, waits for the logger and checks that it is one of the maker's: 0, 1 (no port),
  // 14 (handshake failed) or 12 (cancelled); the port is closed again on failure.
  int32_t Open(LoggerProgress& progress);
  // Switches the logger's own output back on when it was streaming, then closes the port.
  void Close();
  bool Handshake();

  // Time zone in minutes east of UTC; half-hour and quarter-hour zones are kept.
  int32_t GetTimeZone(int32_t& minutes);
  int32_t PutTimeZone(int32_t minutes);
  int32_t GetUnitFlag(int32_t& flag);
  int32_t PutUnitFlag(uint8_t flag);
  int32_t GetWeight(double& kilograms);
  int32_t PutWeight(double kilograms);
  int32_t GetUnitFlag2(int32_t& flag, int32_t& other);
  int32_t PutUnitFlag2(uint8_t flag);
  int32_t GetLogMode(int32_t& seconds);
  int32_t PutLogMode(int32_t seconds);
  int32_t GetRecordCount(uint32_t& count);
  int32_t ReadRecord(LogPointList& list, int32_t index);
  int32_t ClearMemory();
  int32_t PutOutput(bool on);
  // Records first..last; the list gets all of them or, on failure, none.
  int32_t ReadRecords(int32_t first, int32_t last, LogPointList& list);
  int32_t GetDeviceName(utAString_C& name);

  // Records used and memory used percent, then the log mode.
  int32_t ReadStatus(LoggerProgress& progress, LoggerDeviceInfo& info);
  // Writes the wanted log mode when it is set and differs from the logger's.
  int32_t SetLogMode(LoggerProgress& progress, const LoggerDeviceInfo& wanted);
  // Every used record into the list, in batches with the batch subtype; 3 when the line went away
  // during it.
  int32_t DownloadRecords(LoggerProgress& progress, LoggerDeviceInfo& info, LogPointList& list);

  bool WasStreaming() const { return m_unsolicited.load() != 0; }

 protected:
  void OnSentence(std::vector<utAString_C>& fields) override;

 private:
  // Sends the command and waits for its answer, re-sending as the command says. On success the
  // reply fields are in m_reply.
  int32_t Run(const ParamLoggerCommand& command, const char* body, LogPointList* records = nullptr,
              int32_t first = 0, int32_t expected = 0);
  // Runs a command without values ("KV519,<operation>,<parameter>") and copies its reply fields.
  int32_t ReadReply(const ParamLoggerCommand& command, int operation, std::vector<utAString_C>& reply);
  int32_t ReadInt(const ParamLoggerCommand& command, int32_t& value);
  int32_t WriteValue(const ParamLoggerCommand& command, const char* value);
  void ArmRecords(LogPointList* records, int32_t first, int32_t expected);
  bool AcceptRecord(const std::vector<utAString_C>& fields);

  int32_t m_subtype;
  std::atomic<int32_t> m_state{0};
  std::atomic<int64_t> m_unsolicited{0};
  // Guards what the reader fills for the waiting command.
  std::mutex m_lock;
  std::vector<utAString_C> m_reply;
  LogPointList* m_records = nullptr;
  int32_t m_nextIndex = 0;
  int32_t m_expected = 0;
};
