#include "LoggerStageText.h"

#include "LoggerProgress.h"

namespace {

// Stages 101..114 in order; 110 has no text of its own.
constexpr const char16_t* kStageTexts[] = {
    u"Please contact with your distributor for update firmware.",
    u"Retrieve Log data #%d entry ...",
    u"Retrieve log data from %dth sector ...",
    u"Creating %dth line ... ",
    u"Scan %dth comport ... ",
    u"Read log ... ",
    u"Read status ... ",
    u"Clear log ... ",
    u"Configure log ...",
    nullptr,
    u"Initialize data logger ...",
    u"Retrieve log data (%d bytes read / total: %d bytes) ...",
    u"Always Hot Start...",
    u"Upload destination file to device ...",
};

}  // namespace

const char16_t* LoggerStageText(int stage) {
  if (stage < LoggerStage::kFirmwareUpdate || stage > LoggerStage::kUploadDestinations) return nullptr;
  return kStageTexts[stage - LoggerStage::kFirmwareUpdate];
}

utWString_C FormatLoggerStage(const char16_t* text, int stage, va_list args) {
  if (stage == LoggerStage::kRecords) {
    const int32_t done = va_arg(args, int);
    const int32_t total = va_arg(args, int);
    return FormatLangString(text, {done, total});
  }
  if (stage >= LoggerStage::kEntry && stage <= LoggerStage::kScanPort) {
    return FormatLangString(text, {static_cast<int32_t>(va_arg(args, int))});
  }
  return FormatLangString(text, {});
}
