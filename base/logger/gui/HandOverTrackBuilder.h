#pragma once

#include <cstdint>

#include "LogTrackBuilder.h"
#include "LoggerResult.h"

class CPDlgThread;
class ParamLogTrackBuilder;

// Makes a download's tracks on the GUI thread while the download's runner still runs, so that the
// worker never touches the project the windows read. BuildTracks, called on the worker, copies the
// points into blocks of the builder's own and hands them to the runner; the GUI thread adds them
// to the project between its events (progress and Cancel still answer). BuildTracks answers at
// once: 0 once the build is handed over, 13 when there is no point. The build's own result is
// Result() once Run returned; the project builder and this object must outlive the run.
class HandOverTrackBuilder : public LogTrackBuilder_V {
 public:
  static constexpr int32_t kBlockPoints = 500;

  HandOverTrackBuilder(CPDlgThread& runner, ParamLogTrackBuilder& tracks) : m_runner(runner), m_tracks(tracks) {}

  int32_t BuildTracks(const LogPointList& points, LoggerProgress& progress) override;

  // GUI thread, after the run: the result of the build; 13 when no build was handed over.
  int32_t Result() const { return m_result; }

 private:
  CPDlgThread& m_runner;
  ParamLogTrackBuilder& m_tracks;
  // The build's share of the progress bar, on the GUI thread once handed over.
  LoggerProgress m_progress;
  int32_t m_result = LoggerResult::kNoData;
};
