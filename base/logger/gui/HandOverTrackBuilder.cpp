/*
 * Splits a download's points into blocks and queues the build as a chain of small steps: one
 * Begin, an Add for each block, one End. The order of the HandOver calls is the order the build
 * needs.
 */
#include "HandOverTrackBuilder.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "CPDlgThread.h"
#include "LoggerResult.h"
#include "ParamLogTrackBuilder.h"

int32_t HandOverTrackBuilder::BuildTracks(const LogPointList& points, LoggerProgress& progress) {
  const int32_t count = points.GetCount();
  if (count <= 0) return LoggerResult::kNoData;
  std::vector<std::shared_ptr<LogPointList>> blocks;
  for (int32_t first = 0; first < count; first += kBlockPoints) {
    auto block = std::make_shared<LogPointList>(false);
    // The last block takes what is left: 1200 points give blocks of 500, 500 and 200.
    for (int32_t i = first; i < std::min(count, first + kBlockPoints); ++i) {
      if (!block->Add(*points.GetAt(i))) return LoggerResult::kProjectWriteFailed;
    }
    blocks.push_back(std::move(block));
  }
  // The rest of the bar is the build's; the session reports no end of its own over it.
  m_progress = progress;
  progress.Complete();
  m_runner.HandOver([this, count] { m_tracks.Begin(m_progress, count); });
  for (std::shared_ptr<LogPointList>& block : blocks) {
    m_runner.HandOver([this, block = std::move(block)] {
      if (!m_runner.IsCancelled()) m_tracks.Add(*block);
    });
  }
  // End is queued even after a cancel, which skips the Adds, so the build is closed and m_result
  // is set.
  m_runner.HandOver([this] {
    m_result = m_tracks.End(m_runner.IsCancelled() ? LoggerResult::kCancelled : LoggerResult::kOk);
  });
  return LoggerResult::kOk;
}
