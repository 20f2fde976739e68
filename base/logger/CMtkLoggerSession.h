#pragma once

#include <cstdint>
#include <memory>

#include "CMtkCommandLink.h"
#include "CMtkLoggerLink.h"
#include "LogPointList.h"
#include "LoggerDeviceInfo.h"
#include "LoggerProgress.h"
#include "utAString.h"
#include "utList.h"
#include "vrkObj.h"

class vrkProject_C;

// One operation on a PTSI/PMTK logger of a family: finds its port (the configured one, or a scan of
// the ports of the known USB-serial drivers), identifies the model, talks to it in the way its
// model table row says, and closes the port again. Every operation returns a logger result code.
class CMtkLoggerSession {
 public:
  static constexpr int32_t kBaudRate = 115200;
  static constexpr const char16_t* kDriverNames[] = {
      u"CP210x USB to UART Bridge", u"GPS USB Serial Interface Driver", u"STM Virtual COM Port",
      u"LOCOSYS Technology GPS Receiver"};

  CMtkLoggerSession(LoggerProgressCallback callback, void* userData, int32_t familyCode, bool autoScan,
                    int32_t comPort);

  // The configured port, or after a scan the port where the logger answered.
  int32_t GetComPort() const { return m_comPort; }

  // An identified link, or null with the result 1 or 14. Stage 105.
  std::unique_ptr<CMtkLoggerLink> OpenLink(int32_t& result);

  int32_t ReadSettings(LoggerDeviceInfo& info);
  // Erases the log memory: only ever on the user's command.
  int32_t ClearLog();
  // Reads the log memory and decodes it into the points; the name text gets the device name when
  // the logger keeps one. 13 when no point came of it.
  int32_t DownloadPoints(LogPointList& points, utAString_C& name);
  // Downloads the log and makes its tracks in the project, appended to the lines. Split seconds 0
  // selects the default split rule.
  int32_t DownloadLog(vrkProject_C& project, const vrkType_C* lineType, utList_C<vrkLine_C*>& lines,
                      int32_t splitSeconds);

 private:
  enum class Way { kNone, kPmtk, kPtsi, kBlock };

  Way ChooseWay(int32_t modelId, bool download) const;
  // The command link of the way, with the identification link's port; resumes logging that a
  // cut-off download left paused. Null when the port could not be taken over.
  std::unique_ptr<CMtkCommandLink> TakeOver(CMtkLoggerLink& link, Way way);
  int32_t Download(LogPointList& points, utAString_C& name);
  int32_t End(int32_t result, int stage);

  int32_t m_familyCode;
  bool m_autoScan;
  LoggerProgress m_progress;
  int32_t m_comPort;
  int32_t m_baudRate = kBaudRate;
};
