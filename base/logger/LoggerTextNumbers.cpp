#include "LoggerTextNumbers.h"

#include <algorithm>
#include <atomic>

#include "LoggerResult.h"
#include "LoggerStageText.h"
#include "utLangString.h"

namespace {

std::atomic<const LoggerTextNumbers_S*> g_numbers{nullptr};

// The table's text under the key's number; else the built-in text, or empty without one.
utWString_C Lookup(std::span<const LoggerTextNumber_S> numbers, int32_t key, const char16_t* builtIn) {
  if (!builtIn) return utWString_C();
  for (const LoggerTextNumber_S& number : numbers) {
    if (number.key != key) continue;
    utWString_C text = LoadLangString(number.id);
    if (!text.IsEmpty()) return text;
    break;
  }
  return utWString_C(builtIn);
}

}  // namespace

void SetLoggerTextNumbers(const LoggerTextNumbers_S* numbers) { g_numbers = numbers; }

utWString_C LoggerStageString(int stage) {
  const LoggerTextNumbers_S* numbers = g_numbers;
  return Lookup(numbers ? numbers->stages : std::span<const LoggerTextNumber_S>(), stage,
                LoggerStageText(stage));
}

utWString_C LoggerResultString(int32_t code) {
  const LoggerTextNumbers_S* numbers = g_numbers;
  return Lookup(numbers ? numbers->results : std::span<const LoggerTextNumber_S>(), code,
                LoggerResultMessage(code));
}

utWString_C LoggerDialogString(LoggerDialogText text) {
  const LoggerTextNumbers_S* numbers = g_numbers;
  return Lookup(numbers ? numbers->dialogTexts : std::span<const LoggerTextNumber_S>(),
                static_cast<int32_t>(text), LoggerDialogEnglish(text));
}

const char16_t* LoggerResultCaption() {
  const LoggerTextNumbers_S* numbers = g_numbers;
  return numbers && numbers->resultCaption ? numbers->resultCaption : u"Error";
}

bool IsLoggerWarningResult(int32_t code) {
  const LoggerTextNumbers_S* numbers = g_numbers;
  if (!numbers) return false;
  return std::find(numbers->warningResults.begin(), numbers->warningResults.end(), code) !=
         numbers->warningResults.end();
}
