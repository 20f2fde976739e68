#include "dokka/IsLoggerOnPort.h"

#include <limits>
#include <mutex>
#include <utility>

#include "CParamLoggerLink.h"
#include "dokka/DokkaLog.h"
#include "LoggerResult.h"
#include "SerialAccessRefusal.h"
#include "utUtf8Text.h"

namespace {

constexpr int32_t kLinkSubtype = 5;
constexpr int32_t kBaudRate = 115200;

std::mutex g_noticeLock;
std::optional<std::u16string> g_notice;

}  // namespace

std::optional<std::u16string> TakeRefusedPortNotice() {
  const std::lock_guard hold(g_noticeLock);
  return std::exchange(g_notice, std::nullopt);
}

bool IsLoggerOnPort(uint32_t port, const std::atomic<bool>* cancel) {
  if (port > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return false;
  CParamLoggerLink link(kLinkSubtype, static_cast<int32_t>(port), kBaudRate);
  link.SetCancelFlag(cancel);
  LoggerProgress progress;
  if (link.Open(progress) == LoggerResult::kOk) return true;
  if (const std::optional<SerialAccessRefusal> refusal = TakeSerialAccessRefusal()) {
    const std::u16string text = SerialAccessMessage(*refusal);
    DokkaLog(utToUtf8(text));
    const std::lock_guard hold(g_noticeLock);
    g_notice = text;
  }
  return false;
}
