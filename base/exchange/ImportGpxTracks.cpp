#include "ImportGpxTracks.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "GpxBlockQueue.h"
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

// Reads the file on a thread of its own while the blocks read before go into the project here;
// the sink's answer, else the result of the read.
int32_t ReadAlongside(const char16_t* path, int32_t offsetHours, GpxPointSink& sink) {
  GpxBlockQueue queue;
  std::thread reader;
  try {
    reader =
        std::thread([&] { queue.Close(ReadXmlTrackFile(path, queue, kGpxImportBlockPoints, offsetHours)); });
  } catch (const std::system_error&) {
    // No thread to read on: the file is read between the blocks.
    return ReadXmlTrackFile(path, sink, kGpxImportBlockPoints, offsetHours);
  }
  int32_t answer = 0;
  GpxBlockQueue::Item item;
  while (answer == 0 && queue.Next(item)) {
    if (item.points) {
      answer = sink.TakePoints(*item.points, item.shareRead);
      queue.Recycle(std::move(item.points));
    } else {
      sink.NameTrack(item.trackName.c_str());
    }
  }
  if (answer != 0) queue.Stop();
  reader.join();
  return answer != 0 ? answer : queue.GetResult();
}

}  // namespace

int32_t ImportGpxTracks(vrkProject_C& project, const vrkType_C* lineType, const char16_t* path,
                        int32_t offsetHours, LoggerProgress& progress, utList_C<vrkLine_C*>& lines) {
  LoggerTrackImport import(project, lineType);
  TrackBlockSink sink(import, progress);
  const int32_t read = ReadAlongside(path, offsetHours, sink);
  if (read != TrackImportResult::kOk) {
    import.Abandon();
    return read;
  }
  return import.Finish(LoggerResult::kOk, lines);
}
