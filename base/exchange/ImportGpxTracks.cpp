#include "ImportGpxTracks.h"

#include <algorithm>

#include "ImportXmlTrackFile.h"
#include "LoggerResult.h"
#include "LoggerTrackImport.h"

namespace {

// Builds the tracks of the blocks as they come and reports the share read.
class TrackBlockSink final : public GpxPointSink {
 public:
  TrackBlockSink(LoggerTrackImport& import, LoggerProgress& progress)
      : m_import(import),
        m_progress(progress),
        m_start(progress.GetCurrent()),
        m_last(std::max(m_start, progress.GetTarget() - 1)) {}

  int32_t TakePoints(const LogPointList& points, double shareRead) override {
    const int32_t result = m_import.Add(points);
    if (result != LoggerResult::kOk) return result;
    const int32_t percent = std::min(m_last, m_start + static_cast<int32_t>(shareRead * (m_last - m_start)));
    return m_progress.Report(percent, LoggerStage::kCreatingLine, m_import.GetLineCounter())
               ? LoggerResult::kOk
               : LoggerResult::kCancelled;
  }
  void NameTrack(const char16_t* name) override { m_import.RenameTrackLine(name); }

 private:
  LoggerTrackImport& m_import;
  LoggerProgress& m_progress;
  const int32_t m_start;
  const int32_t m_last;
};

}  // namespace

int32_t ImportGpxTracks(vrkProject_C& project, const vrkType_C* lineType, const char16_t* path,
                        int32_t offsetHours, LoggerProgress& progress, utList_C<vrkLine_C*>& lines) {
  LoggerTrackImport import(project, lineType);
  TrackBlockSink sink(import, progress);
  const int32_t read = ReadXmlTrackFile(path, sink, kGpxImportBlockPoints, offsetHours);
  if (read != TrackImportResult::kOk) {
    import.Abandon();
    return read;
  }
  return import.Finish(LoggerResult::kOk, lines);
}
