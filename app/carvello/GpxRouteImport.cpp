/*
 * Builds a project's route lines from a GPX file, split between a reading thread and the project's
 * thread. TakePoints copies the points into blocks and hands them over, Build feeds each block to
 * the line builder, and Finish closes it. The two sides meet in m_built, where Build leaves its
 * result and TakePoints learns whether to read on.
 */
#include "carvello/GpxRouteImport.h"

#include <algorithm>
#include <cstdarg>
#include <memory>

#include "ImportGpxTracks.h"
#include "LoggerResult.h"
#include "carvello/PlanKeptPoints.h"
#include "vrkProject.h"

GpxRouteImport::GpxRouteImport(const LoggerProgress& progress, vrkProject_C& project, const vrkType_C* routeType,
                               utList_C<vrkLine_C*>& lines, const std::atomic<bool>* cancel)
    : m_progress(progress),
      m_cancel(cancel),
      m_start(progress.GetCurrent()),
      m_last(std::max(m_start, progress.GetTarget() - 1)),
      m_builder(project, routeType, lines),
      m_percent(m_start) {
  // The planner's own files carry no times.
  m_builder.AcceptUntimedPoints();
  m_builder.HoldLines(PlanLineChoice(m_linePoints));
  // The builder's percentages are replaced by the share read (AtShareRead).
  m_builder.Begin(m_buildProgress, 1);
  // The count before the import is the base for LinesMade, which so starts at 0 even if the
  // project holds lines.
  utList_C<vrkLine_C*> existing;
  m_lineCounter = project.GetLines(existing, nullptr, true);
  m_linesBefore = m_lineCounter;
}

int32_t GpxRouteImport::Read(const char16_t* path, const HandOver_F& handOver) {
  m_handOver = &handOver;
  const int32_t result = ReadXmlTrackFile(path, *this, kGpxImportBlockPoints, 0);
  m_handOver = nullptr;
  return result;
}

int32_t GpxRouteImport::TakePoints(const LogPointList& points, double shareRead) {
  if (Cancelled()) return LoggerResult::kCancelled;
  // A build that failed (or was cancelled) ends the read.
  if (const int32_t built = m_built.load(); built != LoggerResult::kOk) return built;
  // Shared ownership keeps the points alive for a block that runs after this method has returned.
  auto block = std::make_shared<LogPointList>(false);
  // Waypoints are no part of a route: they are kept for the caller.
  for (int32_t i = 0; i < points.GetCount(); ++i) {
    const LogPoint& point = *points.GetAt(i);
    if (point.kind == LogPoint::kMarkerOnly) {
      m_wayPoints.push_back(point);
      continue;
    }
    if (point.trackStart != 0) m_trackNames.emplace_back(point.trackName ? point.trackName : u"");
    block->Add(point);
  }
  // With a start of 10 and a target of 61, m_last is 60 and half the file read gives 10 + 25 = 35.
  const int32_t percent = std::min(m_last, m_start + static_cast<int32_t>(shareRead * (m_last - m_start)));
  (*m_handOver)([this, block, percent] { Build(*block, percent); });
  return m_built.load();
}

void GpxRouteImport::NameTrack(const char16_t* name) {
  if (!m_trackNames.empty() && name) m_trackNames.back() = name;
}

void GpxRouteImport::Build(const LogPointList& points, int32_t percent) {
  // Blocks queued behind a failed one do nothing, so the first failure's code stays.
  if (m_built.load() != LoggerResult::kOk) return;
  if (Cancelled()) {
    m_built = LoggerResult::kCancelled;
    return;
  }
  // Set before Add, because AtShareRead reports this percentage for lines made while Add runs.
  m_percent = percent;
  int32_t result = m_builder.Add(points);
  if (result == LoggerResult::kOk && !m_progress.Report(m_percent, LoggerStage::kCreatingLine, LinesMade()))
    result = LoggerResult::kCancelled;
  m_built = result;
}

int32_t GpxRouteImport::Finish(int32_t readResult) {
  // A failed read keeps its own code. End is called in either case, as it also has to clear up
  // after a failure.
  if (readResult == LoggerResult::kOk) readResult = Cancelled() ? LoggerResult::kCancelled : m_built.load();
  return m_builder.End(readResult);
}

bool GpxRouteImport::AtShareRead(int, void* data, int stage, ...) {
  auto* import = static_cast<GpxRouteImport*>(data);
  va_list args;
  // The first variable argument has to be the line count as an int32_t; LinesMade below depends on
  // it.
  va_start(args, stage);
  import->m_lineCounter = va_arg(args, int32_t);
  va_end(args);
  return import->m_progress.Report(import->m_percent, stage, import->LinesMade());
}
