#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The reports of the media player, texts of the form "cmd#name#argument...". They are split at
// '#' (a run of '#' counts as one, no empty parts); the first part must be exactly "cmd".
struct MediaStatusCommand_S {
  enum Kind_E { kNone, kCurrPosition, kMediaInfo, kPlay, kStop, kPause, kPositionChange };
  Kind_E kind = kNone;
  // The parts after the name.
  std::vector<std::u16string> args;

  // The seconds that place the position marker: the first argument of a position report, the
  // second (the new position) of a seek.
  std::u16string PositionSeconds() const;
};

MediaStatusCommand_S ParseMediaStatus(const std::u16string& text);

// A position in seconds read as the C library reads a number, cut to whole seconds, in 100-ns
// units; false for a negative, infinite or not-a-number position and for one of more seconds than
// those units can hold. A character beyond ASCII ends the number.
bool MediaOffsetOf(const std::u16string& seconds, int64_t& offset);

// What a media information report holds. A sound file has no size: its report has no size part,
// and the duration still counts.
struct MediaInfo_S {
  std::u16string size;
  std::u16string duration;
  std::u16string seconds;
};
bool MediaInfoOf(const MediaStatusCommand_S& command, MediaInfo_S& info);

// The reports the player makes: "cmd#updateMediaInfo#W x H#mm:ss#seconds" (no size for 0 x 0),
// "cmd#updateCurrPosition#seconds#mm:ss", "cmd#ntPositionChangeEvent#old#new" and the state
// events "cmd#ntPlayEvent#", "cmd#ntPauseEvent#", "cmd#ntStopEvent#".
std::u16string MediaInfoReport(int width, int height, int64_t durationMs);
std::u16string PositionReport(int64_t positionMs);
std::u16string SeekReport(int64_t oldMs, int64_t newMs);
std::u16string StateReport(MediaStatusCommand_S::Kind_E state);
// "mm:ss", or "h:mm:ss" from an hour on.
std::u16string MediaTimeText(int64_t ms);
