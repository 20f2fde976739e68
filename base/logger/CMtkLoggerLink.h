#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "CSentenceLink.h"
#include "LoggerProgress.h"
#include "utAString.h"

// The identification link to a PTSI/PMTK logger: opens the port, asks the logger for its model
// text and finds the model in the table of the family. A link that opened hands its port on to the
// command or block link of the operation.
class CMtkLoggerLink : public CSentenceLink {
 public:
  static constexpr const char* kProbe = "PTSI000,TSI";

  CMtkLoggerLink(int32_t familyCode, int32_t comPort, int32_t baudRate);
  ~CMtkLoggerLink() override;

  // 0 open and identified, 1 port not opened, 14 no model of the family answered (the port is
  // closed again). Stage 105 with the port before and after.
  int32_t Open(LoggerProgress& progress);
  void Close() { ClosePort(); }

  // The model text the logger reports: 0, or 2 without a valid answer.
  int32_t ProbeModel(utAString_C& text);
  bool MatchModel(int32_t& modelId);

  int32_t GetFamilyCode() const { return m_familyCode; }
  int32_t GetBaudRate() const { return m_baudRate; }
  int32_t GetModelId() const { return m_modelId; }

 protected:
  void OnSentence(std::vector<utAString_C>& fields) override;

 private:
  int32_t m_familyCode;
  int32_t m_baudRate;
  int32_t m_modelId = -1;
  std::atomic<int32_t> m_state{0};
  std::atomic<bool> m_heard{false};
  std::mutex m_lock;
  std::vector<utAString_C> m_reply;
};
