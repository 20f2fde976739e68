#include "LoggerResult.h"

#include "LoggerTextNumbers.h"
#include "SerialAccessRefusal.h"

const char16_t* LoggerResultMessage(int32_t code) {
  switch (code) {
    case LoggerResult::kNoConnection:
      return u"Failed to connect GPS module!";
    case LoggerResult::kNoValidAnswer:
      return u"Failed to write data into GPS module!";
    case LoggerResult::kReadFailed:
      return u"Failed to read data from GPS module!";
    case LoggerResult::kProjectWriteFailed:
      return u"Failed to write data into current project!";
    case LoggerResult::kTempFileFailed:
      return u"Failed to open temp file!";
    case LoggerResult::kNoData:
      return u"No data in device.";
    case LoggerResult::kHandshakeFailed:
      return u"Switch is not turned on or incompatible GPS device!";
    case LoggerResult::kAssistDownloadFailed:
      return u"Can not download data from hot start server!";
    case LoggerResult::kAssistUploadFailed:
      return u"Can not upload hot start data to GPS device!";
    case LoggerResult::kDestinationWriteFailed:
      return u"Failed to write destination list into device!";
    default:
      return nullptr;
  }
}

std::u16string LoggerErrorText(int32_t code) {
  if (code == LoggerResult::kNoConnection) {
    if (const std::optional<SerialAccessRefusal> refusal = TakeSerialAccessRefusal()) {
      return SerialAccessMessage(*refusal);
    }
  }
  const utWString_C message = LoggerResultString(code);
  return std::u16string(message.GetStr(), message.GetLength());
}
