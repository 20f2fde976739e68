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

void AppendNarrow(utWString_C& out, const char* text) {
  for (const char* c = text; c && *c; ++c) out.Append(static_cast<char16_t>(static_cast<unsigned char>(*c)));
}

}  // namespace

const char16_t* LoggerStageText(int stage) {
  if (stage < LoggerStage::kFirmwareUpdate || stage > LoggerStage::kUploadDestinations) return nullptr;
  return kStageTexts[stage - LoggerStage::kFirmwareUpdate];
}

utWString_C FormatLoggerText(const char16_t* format, std::initializer_list<LoggerTextArg> args) {
  utWString_C out;
  if (!format) return out;
  const LoggerTextArg* next = args.begin();
  for (const char16_t* c = format; *c; ++c) {
    if (*c != u'%' || !c[1]) {
      out.Append(*c);
      continue;
    }
    const char16_t kind = c[1];
    if (kind == u'%') {
      out.Append(u'%');
      ++c;
      continue;
    }
    const bool wantsNumber = kind == u'd';
    const bool wantsText = kind == u's' || kind == u'S';
    if (next == args.end() || !(wantsNumber || wantsText) || next->isText != wantsText) {
      out.Append(*c);
      continue;
    }
    if (wantsNumber) {
      utWString_C number;
      Format(number, u"%d", next->number);
      out.Append(number);
    } else if (next->wide) {
      out.Append(next->wide);
    } else {
      AppendNarrow(out, next->narrow);
    }
    ++next;
    ++c;
  }
  return out;
}

utWString_C FormatLoggerStage(const char16_t* text, int stage, va_list args) {
  if (stage == LoggerStage::kRecords) {
    const int32_t done = va_arg(args, int);
    const int32_t total = va_arg(args, int);
    return FormatLoggerText(text, {done, total});
  }
  if (stage >= LoggerStage::kEntry && stage <= LoggerStage::kScanPort) {
    return FormatLoggerText(text, {static_cast<int32_t>(va_arg(args, int))});
  }
  return FormatLoggerText(text, {});
}
