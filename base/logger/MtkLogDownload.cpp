#include "MtkLogDownload.h"

#include <algorithm>
#include <cstring>

#include "LoggerResult.h"
#include "MtkDeviceSettingsReader.h"
#include "RegistryStore.h"
#include "utText.h"

namespace {

using platform::RegKey;

constexpr uint32_t kSector = 0x10000;
constexpr uint32_t kChunk = CMtkCommandLink::kChunkSize;
constexpr std::u16string_view kKeyPath = u"Software\\Kestav Applications\\MtkLogger";
constexpr std::u16string_view kPausedValue = u"LoggingPaused";

// The number after the first characters of the firmware text, where its release tag ends.
double VersionAfter(const char* firmware, size_t tagLength) {
  return std::strlen(firmware) >= tagLength ? utAtof(firmware + tagLength) : 0.0;
}

// Resumes logging; the mark stays only when the port failed before the logger could be told.
bool ResumeLogging(CMtkCommandLink& link) {
  const bool resumed = link.SetLogging(true) == LoggerResult::kOk;
  if (resumed || !link.PortFailed()) MarkLoggingPaused(false);
  return resumed;
}

// What a download changed on the link and the logger, put back on every way out.
class DownloadGuard {
 public:
  explicit DownloadGuard(CMtkCommandLink& link) : m_link(link) {}
  ~DownloadGuard() { Restore(); }
  DownloadGuard(const DownloadGuard&) = delete;
  DownloadGuard& operator=(const DownloadGuard&) = delete;

  // Marked before it is sent, so that a download cut off in the exchange is resumed later. A
  // logger that answers neither the command nor its re-sends on a working port does not know it.
  void PauseLogging() {
    MarkLoggingPaused(true);
    m_paused = m_link.SetLogging(false) == LoggerResult::kOk || m_link.PortFailed();
    if (!m_paused) MarkLoggingPaused(false);
  }
  int32_t GoFast() {
    m_link.RequestDeviceSpeed(CMtkCommandLink::kFastBaudRate);
    m_fast = true;
    return m_link.ChangePortSpeed(CMtkCommandLink::kFastBaudRate);
  }
  void Restore() {
    if (m_fast) {
      m_fast = false;
      m_link.RequestDeviceSpeed(m_link.GetBaudRate());
      m_link.ChangePortSpeed(m_link.GetBaudRate());
    }
    if (m_paused) {
      m_paused = false;
      ResumeLogging(m_link);
    }
  }

 private:
  CMtkCommandLink& m_link;
  bool m_paused = false;
  bool m_fast = false;
};

int32_t Percent(int32_t base, double share, int32_t span, int32_t target) {
  return std::min(base + static_cast<int32_t>(share * span), target - 1);
}

// Reads [from, end) in chunks, reporting stage 112 with (address - shown, total).
int32_t ReadRange(CMtkCommandLink& link, utByteBuf_C& memory, LoggerProgress& progress, uint32_t from,
                  uint32_t end, uint32_t shown, uint32_t total, int32_t base, int32_t span, uint32_t scale) {
  const int32_t target = progress.GetTarget();
  for (uint32_t address = from; address < end; address += kChunk) {
    const int32_t percent = Percent(base, static_cast<double>(address) / scale, span, target);
    progress.Set(percent, target);
    if (!progress.Report(percent, LoggerStage::kRecords, static_cast<int32_t>(address - shown),
                         static_cast<int32_t>(total))) {
      return LoggerResult::kCancelled;
    }
    int32_t result = link.ReadMemoryChunk(address, memory);
    if (result != LoggerResult::kOk) return result;
  }
  return LoggerResult::kOk;
}

bool Wrapped(const utByteBuf_C& memory) {
  if (memory.GetLength() <= static_cast<int>(kSector)) return false;
  const uint8_t* last = memory.GetData() + memory.GetLength() - kSector;
  return !(last[0] == 0xFF && last[1] == 0xFF);
}

int32_t DownloadPmtk(utByteBuf_C& memory, const LoggerDeviceInfo& info, CMtkCommandLink& link,
                     LoggerProgress& progress, int32_t start, int32_t span) {
  if (info.lateSettings[3] == 0) return LoggerResult::kOk;
  DownloadGuard guard(link);
  guard.PauseLogging();
  const uint32_t flash = link.GetFlashSize();
  const uint32_t end = MtkDownloadEnd(static_cast<uint32_t>(info.recordsUsed), flash);
  if (IsFastFirmware(info.firmware.GetStr())) {
    int32_t result = guard.GoFast();
    if (result != LoggerResult::kOk) return result;
  }
  int32_t result = ReadRange(link, memory, progress, 0, end, 0, end + 1, start, span, end);
  if (result == LoggerResult::kOk && end + 1 < flash && Wrapped(memory)) {
    const int32_t target = progress.GetTarget();
    const int32_t reached = Percent(start, static_cast<double>(end) / flash, span, target);
    progress.Set(reached, target);
    progress.Report(reached, LoggerStage::kReadLog);
    result =
        ReadRange(link, memory, progress, end + 1, flash - 1, 0, flash, reached, target - reached, flash - 1);
  }
  return result;
}

int32_t DownloadPtsi(utByteBuf_C& memory, const LoggerDeviceInfo& info, CMtkCommandLink& link,
                     LoggerProgress& progress, int32_t start, int32_t span) {
  if (info.lateSettings[3] <= 0) return LoggerResult::kOk;
  const uint32_t written = std::min(static_cast<uint32_t>(info.recordsUsed), link.GetFlashSize());
  const uint32_t sectorEnd = (written + 0xFFFE) & ~(kSector - 1);
  const uint32_t end = sectorEnd - 1;
  if (sectorEnd == 0 || end <= kSector) return LoggerResult::kOk;
  return ReadRange(link, memory, progress, kSector, end, kSector, end - 0xFFFF, start, span, end);
}

}  // namespace

bool IsFastFirmware(const char* firmware) {
  if (firmware == nullptr || *firmware == '\0') return false;
  if (std::strstr(firmware, "B-core_")) return VersionAfter(firmware, 7) >= 1.1;
  if (std::strstr(firmware, "M-core_")) return VersionAfter(firmware, 7) >= 2.0;
  if (std::strstr(firmware, "Mcore_")) return VersionAfter(firmware, 6) >= 2.0;
  return false;
}

uint32_t MtkDownloadEnd(uint32_t writeAddress, uint32_t flashSize) {
  // The write address comes from the logger: one past the flash is as far as it can reach.
  const uint64_t written = std::min(writeAddress, flashSize);
  const uint64_t sectorEnd = (written + 0xFFFE) & ~uint64_t{kSector - 1};
  return static_cast<uint32_t>(sectorEnd + 0xFFFF < flashSize ? sectorEnd + 0xFFFF : sectorEnd - 1);
}

int32_t DownloadMemory(utByteBuf_C& memory, utAString_C& name, LoggerDeviceInfo& info, CMtkCommandLink& link,
                       LoggerProgress& progress) {
  const int32_t start = progress.GetCurrent();
  const int32_t target = progress.GetTarget();
  progress.Report(start, LoggerStage::kReadLog);
  if (!link.HasPort()) return LoggerResult::kOk;
  LoggerProgress silent;
  int32_t result = ReadDeviceSettings(link, info, silent);
  if (result != LoggerResult::kOk) return result;
  if (info.options[31 - 26] == 1 && !info.deviceName.IsEmpty()) name = info.deviceName;
  result = link.GetDialect() == CMtkCommandLink::Dialect::kPmtk
               ? DownloadPmtk(memory, info, link, progress, start, target - start)
               : DownloadPtsi(memory, info, link, progress, start, target - start);
  progress.Set(target, target);
  progress.Report(target, LoggerStage::kReadLog);
  return result;
}

bool IsLoggingPauseMarked() {
  RegKey key;
  if (RegKey::currentUser().openSubKey(kKeyPath, platform::kKeyRead, key) != platform::kRegSuccess)
    return false;
  platform::RegValue value;
  return key.queryValue(kPausedValue, value) == platform::kRegSuccess && value.type == platform::kRegSz &&
         platform::regTextOf(value.data) == u"1";
}

void MarkLoggingPaused(bool paused) {
  RegKey key;
  if (RegKey::currentUser().createSubKey(kKeyPath, platform::kKeyWrite, false, key) != platform::kRegSuccess)
    return;
  if (paused) {
    key.setValue(kPausedValue, platform::kRegSz, platform::regTextData(u"1"));
  } else {
    key.deleteValue(kPausedValue);
  }
}

bool ResumeLeftPausedLogging(CMtkCommandLink& link) {
  if (!IsLoggingPauseMarked()) return true;
  return link.GetDialect() == CMtkCommandLink::Dialect::kPmtk && ResumeLogging(link);
}
