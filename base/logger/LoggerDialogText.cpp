#include "LoggerDialogText.h"

#include <iterator>

namespace {

// In the order of LoggerDialogText.
constexpr const char16_t* kEnglish[] = {
    u"OK",
    u"Cancel",
    u"Connecting to GPS module...",
    u"Configure GPS module",
    u"Clear log ... ",
    u"Are you sure you want to clear all data?",
    u"%d %s Memory Used",
    u"kg",
    u"lbs",
    u"Log every",
    u"seconds",
    u"General",
    u"Reset device will also CLEAR all your log data in the device. Do you really want to do this?",
    u"Device name is invalid string(only English or Digit is valid for the name field) or more then %d "
    u"characters. Please input the device name again.",
    u"Can not config device when memory is full. Please clear device logged memory first.",
    u"Smart Log",
    u"Cycling",
    u"Running",
    u"Hiking",
    u"Motor Cycling",
    u"Rowing",
    u"Skiing",
    u"MultiSport",
    u"Car Racing",
    u"Other",
};
static_assert(std::size(kEnglish) == static_cast<size_t>(LoggerDialogText::kOtherSport) + 1);

}  // namespace

const char16_t* LoggerDialogEnglish(LoggerDialogText text) {
  const auto index = static_cast<size_t>(text);
  return index < std::size(kEnglish) ? kEnglish[index] : u"";
}
