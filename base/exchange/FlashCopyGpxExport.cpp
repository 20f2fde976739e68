#include "FlashCopyGpxExport.h"

#include <string>

#include "FlashLogDecoder.h"
#include "FlashRecordSink.h"
#include "LoggerResult.h"
#include "LoggerTrackBuilding.h"
#include "MappedFile.h"
#include "MtkTrackSplit.h"
#include "utUtf8Text.h"
#include "vrkGPXWriter.h"

namespace {

// Writes the track points of the records as they come.
class GpxTrackSink final : public FlashRecordSink {
 public:
  explicit GpxTrackSink(vrkGPXWriter_C& writer) : m_writer(writer), m_split(0) {}

  bool TakeRecord(const LogRecord& record) override {
    const LogPoint point = FlashLogDecoder::PointOf(record);
    utFileTime_C time;
    time.SetFromUnix(point.time, point.milliseconds);
    const MtkTrackSplit::Step step = m_split.Next(point, time);
    // A flash record is never a placemark alone; one that came would have no place in a trk.
    if (step == MtkTrackSplit::Step::kSkip || step == MtkTrackSplit::Step::kPlacemark) return true;
    if (step == MtkTrackSplit::Step::kNewTrack) {
      if (m_points > 0) m_writer.EndTrack();
      m_writer.BeginTrack(LocalTrackName(utWString_C(), time).GetStr());
    }
    const bool flagged = point.kind == LogPoint::kFlaggedPoint;
    const utWString_C name = flagged ? PositionName(point) : utWString_C();
    m_writer.AddTrackPoint(point.latitude, point.longitude, point.height, time,
                           flagged ? name.GetStr() : nullptr, nullptr, 0);
    ++m_points;
    return true;
  }
  int64_t Points() const { return m_points; }

 private:
  vrkGPXWriter_C& m_writer;
  MtkTrackSplit m_split;
  int64_t m_points = 0;
};

}  // namespace

int32_t ExportFlashCopyGpx(const char16_t* copyPath, const char16_t* gpxPath, FileReplaceResult* saved) {
  if (saved) *saved = {};
  if (!copyPath || !gpxPath) return LoggerResult::kReadFailed;
  platform::MappedFile copy;
  if (!copy.open(utToUtf8(copyPath))) return LoggerResult::kReadFailed;
  vrkGPXWriter_C writer;
  if (!writer.StreamTo(gpxPath)) {
    if (saved) *saved = writer.SaveResult();
    return LoggerResult::kDestinationWriteFailed;
  }
  GpxTrackSink sink(writer);
  FlashLogDecoder(copy.data(), copy.size()).DecodeRecords(sink);
  // Without a point the writer goes unsaved, and the file it began goes with it.
  if (sink.Points() == 0) return LoggerResult::kNoData;
  writer.EndTrack();
  const bool written = writer.SaveAs(gpxPath);
  if (saved) *saved = writer.SaveResult();
  return written ? LoggerResult::kOk : LoggerResult::kDestinationWriteFailed;
}
