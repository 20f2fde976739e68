#include "wayfarn/V9kBinFile.h"

#include <vector>

#include "FlashLogDecoder.h"
#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "MtkTrackBuilder.h"
#include "wayfarn/V9kLogRecord.h"
#include "wayfarn/V9kTrackBuilder.h"

namespace {

int64_t FileLength(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  return length < 0 || std::fseek(file, 0, SEEK_SET) != 0 ? -1 : static_cast<int64_t>(length);
}

// Whether the file (at its start) begins with a flash sector header: a copy of an MTK logger's
// memory, not a session file.
bool IsFlashCopy(std::FILE* file, int64_t length) {
  if (length < static_cast<int64_t>(FlashLogDecoder::kHeaderSize)) return false;
  std::vector<uint8_t> head(FlashLogDecoder::kHeaderSize);
  const bool read = std::fread(head.data(), head.size(), 1, file) == 1;
  return std::fseek(file, 0, SEEK_SET) == 0 && read &&
         FlashLogDecoder::HasSectorHeader(head.data(), head.size());
}

// A flash copy read as its download over the serial link is: its records go through the flash
// decoder (the bytes of a copy read as 64-byte session records give positions all over the
// globe), and the tracks are made by the MTK download's builder, which also starts a new track
// where the logger moved 1 km or more in a pause of over 20 minutes.
int32_t ReadFlashCopy(vrkProject_C& project, const vrkType_C* lineType, utList_C<vrkLine_C*>& lines,
                      std::FILE* file, int64_t length, LogPointList& points, V9kReadNotes_S& notes) {
  std::vector<uint8_t> copy(static_cast<size_t>(length));
  if (std::fread(copy.data(), copy.size(), 1, file) != 1) return 0;
  FlashLogDecoder decoder(copy.data(), copy.size());
  decoder.DecodeMemoryFile(points);
  notes.tailBytes = static_cast<int64_t>(decoder.CutRecordBytes());
  if (points.GetCount() == 0) return 0;
  LoggerProgress progress;
  MtkTrackBuilder builder(project, lineType, lines, u"", 0);
  return builder.BuildTracks(points, progress) == LoggerResult::kOk ? points.GetCount() : -1;
}

// Whether the logger can have written the later point after the earlier one within one track.
bool Follows(const LogPoint& earlier, const LogPoint& later) {
  return later.time >= earlier.time && later.time - earlier.time <= kV9kTrackGapSeconds;
}

}  // namespace

int32_t ReadV9kBinFile(vrkProject_C& project, const vrkType_C* lineType, utList_C<vrkLine_C*>& lines,
                       std::FILE* file, LogPointList& points, V9kReadNotes_S* notes) {
  V9kReadNotes_S found;
  const int64_t length = file ? FileLength(file) : -1;
  if (length < V9kLogRecord::kSize) {
    found.tailBytes = length > 0 ? length : 0;
    if (notes) *notes = found;
    return 0;
  }
  if (IsFlashCopy(file, length)) {
    const int32_t read = ReadFlashCopy(project, lineType, lines, file, length, points, found);
    if (notes) *notes = found;
    return read;
  }
  found.tailBytes = length % V9kLogRecord::kSize;
  const int64_t records = length / V9kLogRecord::kSize;

  // A record dated outside the time a logger can have logged in (what a file that is no session
  // file decodes to) starts no track, as one without a position.
  int64_t windowStart = 0, windowEnd = 0;
  LogPointList::FilterWindow(windowStart, windowEnd);
  std::vector<LogPoint> read;
  uint8_t bytes[V9kLogRecord::kSize];
  for (int64_t n = 0; n < records && std::fread(bytes, sizeof bytes, 1, file) == 1; ++n) {
    LogPoint point = V9kLogRecord::Decode(bytes).ToLogPoint();
    if (!V9kLogRecord::HasPosition(point) || !point.IsAcceptable(windowStart, windowEnd)) {
      ++found.droppedRecords;
      continue;
    }
    read.push_back(point);
  }
  // A point that neither follows its neighbour in the file nor is followed by the next would be a
  // track of one point of its own: bytes that are no session file decode to such points, years apart.
  int32_t count = 0;
  for (size_t i = 0; i < read.size(); ++i) {
    if (!(i > 0 && Follows(read[i - 1], read[i])) &&
        !(i + 1 < read.size() && Follows(read[i], read[i + 1]))) {
      ++found.loneRecords;
      continue;
    }
    if (points.AddMarked(read[i], false, false, false)) ++count;
  }
  if (notes) *notes = found;
  if (BuildTracksFromPoints(project, lineType, points, lines, kV9kTrackGapSeconds) != 0) return -1;
  return count;
}
