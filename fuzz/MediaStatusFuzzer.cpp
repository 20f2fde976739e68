// The media player's reports on a media file (its size, length and position) on any text.
#include "FuzzInput.h"
#include "wayfarn/MediaStatusCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MediaStatusCommand_S command = ParseMediaStatus(fuzz::Units(data, size));
  MediaInfo_S info;
  MediaInfoOf(command, info);
  int64_t offset = 0;
  MediaOffsetOf(command.PositionSeconds(), offset);
  return 0;
}
