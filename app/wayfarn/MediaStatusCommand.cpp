/*
 * Turns the media player's '#' reports into a kind with arguments, and builds the same reports
 * from times and sizes. One name table serves both directions, so a name parsed is spelled as it
 * is written. Times enter the builders in milliseconds, travel as seconds in text, and
 * MediaOffsetOf turns that text into 100-ns units.
 */
#include "wayfarn/MediaStatusCommand.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

struct Name_S {
  const char16_t* name;
  MediaStatusCommand_S::Kind_E kind;
};
// Searched by name when a report is parsed and by kind when a state report is built, so a new kind
// needs a row here for both.
constexpr Name_S kNames[] = {
    {u"updateCurrPosition", MediaStatusCommand_S::kCurrPosition},
    {u"updateMediaInfo", MediaStatusCommand_S::kMediaInfo},
    {u"ntPlayEvent", MediaStatusCommand_S::kPlay},
    {u"ntStopEvent", MediaStatusCommand_S::kStop},
    {u"ntPauseEvent", MediaStatusCommand_S::kPause},
    {u"ntPositionChangeEvent", MediaStatusCommand_S::kPositionChange},
};

std::vector<std::u16string> Split(const std::u16string& text) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further '#' the part runs to the end of the text; start then passes the size and
    // ends the loop.
    const size_t end = std::min(text.find(u'#', start), text.size());
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Widens unit by unit, which is right only for ASCII, as the numbers and times formatted here are.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Seconds as the C library writes a double without trailing zeros ("12.5", "3").
std::u16string SecondsText(int64_t ms) {
  char buffer[32];
  // %g keeps six significant digits: 83500 ms gives "83.5", 1234567 ms gives "1234.57".
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(ms) / 1000.0);
  return Ascii(buffer);
}

// The '#' after the name is written even without arguments, hence "cmd#ntPlayEvent#"; Split drops
// the empty end again.
std::u16string Report(const char16_t* name, std::initializer_list<std::u16string> args) {
  std::u16string text = u"cmd#";
  text += name;
  text += u'#';
  bool first = true;
  for (const std::u16string& arg : args) {
    if (!first) text += u'#';
    text += arg;
    first = false;
  }
  return text;
}

const char16_t* NameOf(MediaStatusCommand_S::Kind_E kind) {
  for (const Name_S& row : kNames)
    if (row.kind == kind) return row.name;
  return u"";
}

}  // namespace

std::u16string MediaStatusCommand_S::PositionSeconds() const {
  // A seek carries the old position first, so its new one is argument 1. A report with too few
  // arguments gives an empty text.
  const size_t index = kind == kPositionChange ? 1 : 0;
  return index < args.size() ? args[index] : std::u16string();
}

MediaStatusCommand_S ParseMediaStatus(const std::u16string& text) {
  MediaStatusCommand_S command;
  std::vector<std::u16string> parts = Split(text);
  // The two parts checked here also make parts.begin() + 2 below valid. A known prefix with an
  // unknown name leaves the kind at kNone and the arguments empty.
  if (parts.size() < 2 || parts[0] != u"cmd") return command;
  for (const Name_S& row : kNames) {
    if (parts[1] != row.name) continue;
    command.kind = row.kind;
    command.args.assign(parts.begin() + 2, parts.end());
    break;
  }
  return command;
}

bool MediaOffsetOf(const std::u16string& seconds, int64_t& offset) {
  // A unit beyond ASCII is no part of a number (cut to its low byte it could read as a digit).
  std::string narrow;
  for (const char16_t unit : seconds) narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  const double value = std::strtod(narrow.c_str(), nullptr);
  // Infinite, not a number, or more whole seconds than 100-ns units can hold.
  constexpr int64_t kLastSeconds = std::numeric_limits<int64_t>::max() / 10'000'000;
  // Written as negated comparisons because every comparison with a NaN is false, so a NaN is
  // refused too. The upper bound keeps the multiplication below from overflowing.
  if (!(value >= 0) || !(value < static_cast<double>(kLastSeconds))) return false;
  // The fraction is cut before scaling: "12.9" gives 120000000, not 129000000.
  offset = static_cast<int64_t>(value) * 10'000'000;
  return true;
}

bool MediaInfoOf(const MediaStatusCommand_S& command, MediaInfo_S& info) {
  if (command.kind != MediaStatusCommand_S::kMediaInfo) return false;
  const std::vector<std::u16string>& args = command.args;
  // Split drops an empty size part, which moves the duration and the seconds one place to the
  // left; the argument count tells the two layouts apart.
  if (args.size() == 3) {
    info = {args[0], args[1], args[2]};
    return true;
  }
  if (args.size() == 2) {
    info = {std::u16string(), args[0], args[1]};
    return true;
  }
  return false;
}

std::u16string MediaTimeText(int64_t ms) {
  // Whole seconds, rounded down for a positive time: 83500 ms shows "01:23" and 3725000 ms shows
  // "1:02:05".
  const int64_t total = ms / 1000;
  char buffer[32];
  if (total >= 3600)
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
  else
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(total / 60),
                  static_cast<long long>(total % 60));
  return Ascii(buffer);
}

std::u16string MediaInfoReport(int width, int height, int64_t durationMs) {
  // An empty size leaves two '#' in a row, as in "cmd#updateMediaInfo##01:23#83.5", which parses
  // to two arguments.
  const std::u16string size =
      width > 0 && height > 0 ? Ascii(std::to_string(width) + " x " + std::to_string(height)) : std::u16string();
  return Report(u"updateMediaInfo", {size, MediaTimeText(durationMs), SecondsText(durationMs)});
}

std::u16string PositionReport(int64_t positionMs) {
  return Report(u"updateCurrPosition", {SecondsText(positionMs), MediaTimeText(positionMs)});
}

std::u16string SeekReport(int64_t oldMs, int64_t newMs) {
  return Report(u"ntPositionChangeEvent", {SecondsText(oldMs), SecondsText(newMs)});
}

std::u16string StateReport(MediaStatusCommand_S::Kind_E state) { return Report(NameOf(state), {}); }
