#include "LogPoint.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "utStrPool.h"

static_assert(std::is_trivially_copyable_v<LogPoint>, "points are copied as blocks");

namespace {

struct SharedTexts {
  std::mutex lock;
  utStrPool_C pool{4096};
};

SharedTexts& Texts() {
  // Never destroyed: points hold its pointers until the program ends.
  static SharedTexts* texts = new SharedTexts;
  return *texts;
}

const char16_t* Intern(const char16_t* text) {
  SharedTexts& texts = Texts();
  std::lock_guard<std::mutex> hold(texts.lock);
  return texts.pool.Intern(text);
}

}  // namespace

LogPoint::LogPoint() {
  Texts();
  std::memset(static_cast<void*>(this), 0, sizeof *this);
}

const char16_t* LogPoint::SetName(const char16_t* text) {
  if (text) name = Intern(text);
  return name;
}

void LogPoint::SetTrackName(const char16_t* text) {
  if (text) trackName = Intern(text);
}

void LogPoint::SetDescription(const char16_t* text) {
  if (text) description = Intern(text);
}

void LogPoint::SetExtensionType(const char16_t* text) {
  if (text) extensionType = Intern(text);
}

bool LogPoint::IsAcceptable(int64_t windowStart, int64_t windowEnd) const {
  if (validity == 0) return false;
  // Written so that a value that is not a number fails.
  if (!(latitude >= -90.0 && latitude <= 90.0) || !(longitude >= -180.0 && longitude <= 180.0)) return false;
  if (time <= windowStart || time == kErasedTime) return false;
  return windowEnd <= 0 || time < windowEnd;
}
