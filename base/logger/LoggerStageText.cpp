#include "LoggerStageText.h"

#include "LoggerProgress.h"

#include <string>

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

// "%dth" of the English texts with the suffix the number takes: 1st, 2nd, 3rd, 11th, 22nd.
std::u16string WithOrdinal(const char16_t* text, int32_t number) {
  std::u16string filled(text);
  const size_t at = filled.find(u"%dth");
  if (at == std::u16string::npos) return filled;
  const int32_t last = number % 10;
  const bool teen = number % 100 >= 11 && number % 100 <= 13;
  const char16_t* suffix = teen || last < 1 || last > 3 ? u"th"
                           : last == 1                  ? u"st"
                           : last == 2                  ? u"nd"
                                                        : u"rd";
  filled.replace(at + 2, 2, suffix);
  return filled;
}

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
    const auto number = static_cast<int32_t>(va_arg(args, int));
    return FormatLangString(text ? WithOrdinal(text, number).c_str() : text, {number});
  }
  return FormatLangString(text, {});
}
