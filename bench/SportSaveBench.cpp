// Velorit's save after an edit of an activity whose track file holds the given number of points
// (one point removed and the summary updated: the track file and the sport database change, and
// the save commits them as one and stores both), against the save after an edit of the sport
// database alone (the activity renamed). Only the save is timed. Goal: the activity edit's save
// within 3x of the other at 100,000 points.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchSportDB.h"
#include "utUtf8Text.h"
#include "velorit/tests/SportTrackFiles.h"
#include "vrkWayPointOps.h"

namespace {

// A sport database with one rider and one activity of that many points in its own track file.
class Ride {
 public:
  explicit Ride(int64_t points) {
    std::vector<SportTrackPoint_S> track(static_cast<size_t>(points));
    for (size_t i = 0; i < track.size(); ++i) {
      const double step = static_cast<double>(i);
      track[i].lon = 8.0 + 0.00004 * step;
      track[i].lat = 47.0 + 0.00003 * step;
      track[i].alt = 400.0;
      track[i].time = 130000000000000000ull + 10000000ull * i;
      track[i].speed = 20.0;
    }
    CSportUser* rider = CSportDB::Instance().NewUser(utWString_C(u"Ann"), true);
    const std::filesystem::path stored = m_folder.Path("ws") / "db.v5" / "TrackFile_1";
    vrkLine_C* index =
        CreateLine(WorkspaceMgr::Instance().GetActiveProject(), u"Ride", GetTrackType(), nullptr, nullptr);
    if (!rider || !index || !sporttest::MakeTrackFile(stored, u"line", track)) return;
    m_track = CSportDB::Instance().AdoptTrack(std::make_unique<CSportTrack>(index, rider));
    m_track->SetTrackFile(utWString_C(u"TrackFile_1"));
    m_track->SetTrackLineName(utWString_C(u"line"));
    m_track->SetOwner(rider->GetID());
    rider->AddTrack(m_track);
    m_track->UpdateStatistics();
    if (CSportDB::Instance().SaveAll() != 0) m_track = nullptr;
  }
  CSportTrack* Track() const { return m_track; }
  // Removes the point after the first, as Remove Drift Points removes one.
  bool RemovePoint() const {
    vrkWayPoint_C* first = vrkLine::GetFirstWayPoint(m_track->GetLine());
    vrkWayPoint_C* second = first ? vrkWayPoint::GetNext(first, kNoDisplayLevel) : nullptr;
    if (!second || !RemoveWayPoint(second)) return false;
    m_track->UpdateStatistics();
    return true;
  }

 private:
  BenchSubFolder m_folder{"sportsave"};
  BenchSportDB m_db{m_folder};
  CSportTrack* m_track = nullptr;
};

void BM_SaveAfterATrackEdit(benchmark::State& state) {
  const Ride ride(state.range(0));
  if (!ride.Track()) {
    state.SkipWithError("the activity was not made");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const bool edited = ride.RemovePoint();
    state.ResumeTiming();
    if (!edited || CSportDB::Instance().SaveAll() != 0) {
      state.SkipWithError("the edit was not saved");
      return;
    }
  }
}
BENCHMARK(BM_SaveAfterATrackEdit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveAfterARename(benchmark::State& state) {
  const Ride ride(state.range(0));
  if (!ride.Track()) {
    state.SkipWithError("the activity was not made");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ride.Track()->Rename(utWString_C(utFromUtf8("Ride " + std::to_string(++n)).c_str()));
    state.ResumeTiming();
    if (CSportDB::Instance().SaveAll() != 0) {
      state.SkipWithError("the rename was not saved");
      return;
    }
  }
}
BENCHMARK(BM_SaveAfterARename)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
