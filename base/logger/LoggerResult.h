#pragma once

#include <cstdint>
#include <string>

// Result codes of every logger session operation.
namespace LoggerResult {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kNoConnection = 1;
inline constexpr int32_t kNoValidAnswer = 2;
inline constexpr int32_t kReadFailed = 3;
inline constexpr int32_t kProjectWriteFailed = 10;
inline constexpr int32_t kTempFileFailed = 11;
inline constexpr int32_t kCancelled = 12;
inline constexpr int32_t kNoData = 13;
inline constexpr int32_t kHandshakeFailed = 14;
inline constexpr int32_t kAssistDownloadFailed = 15;
inline constexpr int32_t kAssistUploadFailed = 16;
inline constexpr int32_t kDestinationWriteFailed = 17;
inline constexpr int32_t kModelNotSupported = 18;
}  // namespace LoggerResult

// The message shown for a result code; null for success, for a cancel, for an unsupported model
// and for a code without message.
const char16_t* LoggerResultMessage(int32_t code);

// The error text of a failed operation: for a failed connection after a port was refused for lack of
// rights, that refusal's text (taken, see SerialAccessRefusal.h); else LoggerResultString's text;
// empty when the code has none.
std::u16string LoggerErrorText(int32_t code);
