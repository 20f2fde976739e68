/*
 * Cuts a track into laps by distance, by time or by passes at lap markers, and picks the best one.
 * Each By method begins with Restart, which drops the old laps and reloads the points and a table
 * with one row per point; laps then refer to both by row number. Time spent on joins between
 * merged pieces is taken out of the table and kept as a running sum in m_joinTime, from which
 * RowTime and TimeRange restore or remove it. Marker laps are also grouped, numbered and freed of
 * short ones before the best is chosen.
 */
#include "velorit/CSportLapAnalysis.h"

#include <algorithm>

#include "velorit/CSportLapValue.h"
#include "velorit/SportTrackStatistics.h"
#include "duGeometry.h"

namespace {

constexpr double kPassKm = 0.09;
constexpr double kHitKm = 0.04;
// Larger than any distance inside a pass (below kPassKm), so the first point of a pass always
// becomes its first best.
constexpr double kBestStartKm = 10.0;
constexpr int kBisections = 7;

double Km(double lat1, double lon1, double lat2, double lon2) { return GreatCircleDistanceKm(lon1, lat1, lon2, lat2); }

double Km(const SportTrackPoint_S& p, const SportLapMarker_S& m) { return Km(p.lat, p.lon, m.lat, m.lon); }

// Neither the sum nor the difference can wrap, whichever time is later: 100 and 60 give 60 + 20 =
// 80.
uint64_t MidTime(uint64_t a, uint64_t b) { return a < b ? a + (b - a) / 2 : b + (a - b) / 2; }

}  // namespace

CSportLapAnalysis::CSportLapAnalysis(CSportTrack* track, Source_S source)
    : m_track(track), m_source(std::move(source)) {}

// Defined where CSportLapValue is a complete type, which the unique_ptrs in m_laps need to delete
// their laps.
CSportLapAnalysis::~CSportLapAnalysis() = default;

bool CSportLapAnalysis::Restart(int32_t mode) {
  m_refLap = nullptr;
  m_laps.clear();
  m_mode = mode;
  m_points.clear();
  if (m_source.points) m_source.points(m_points);
  m_baseTime = 0;
  for (const SportTrackPoint_S& p : m_points) {
    if (p.hasLog) {
      m_baseTime = p.time;
      break;
    }
  }
  if (m_source.table)
    m_source.table(m_points, m_rows);
  else
    BuildPointTable(m_points, m_rows);
  // A step onto a merged piece was not ridden: its time counts in no lap.
  m_joinTime.assign(m_rows.size(), 0);
  // The steps need the unreduced times, so the subtraction waits for a second loop. Elapsed 0, 10,
  // 70, 80 with a join at row 2 gives join times 0, 0, 60, 60 and then elapsed 0, 10, 10, 20.
  for (size_t r = 1; r < m_rows.size(); ++r) {
    const int64_t step = IsJoinStep(m_points, m_rows, r) ? m_rows[r].elapsed - m_rows[r - 1].elapsed : 0;
    m_joinTime[r] = m_joinTime[r - 1] + step;
  }
  for (size_t r = 1; r < m_rows.size(); ++r) m_rows[r].elapsed -= m_joinTime[r];
  return !m_rows.empty();
}

// m_laps owns the lap. Markers of -1 make TimeRange use the row times. The number is provisional
// for marker laps.
CSportLapValue* CSportLapAnalysis::AddLap(size_t start, size_t end, int32_t startMarker, int32_t endMarker) {
  m_laps.push_back(std::make_unique<CSportLapValue>(this, start, end, startMarker, endMarker));
  CSportLapValue* lap = m_laps.back().get();
  lap->m_number = static_cast<int32_t>(m_laps.size());
  return lap;
}

void CSportLapAnalysis::ChooseBest() {
  // A lap with no time (a lap on one point, or across a stretch without log) is never best.
  const auto counts = [](const CSportLapValue& lap) {
    return !lap.IsIgnored() && lap.GetLapCounter() > 0 && lap.GetDuration() > 0;
  };
  // By time the longest lap is best, otherwise the quickest; an earlier one wins a tie.
  const auto better = [this](CSportLapValue& lap, CSportLapValue& best) {
    return m_mode == kByTime ? lap.GetDistance() > best.GetDistance() : lap.GetDuration() < best.GetDuration();
  };
  CSportLapValue* best = nullptr;
  for (const auto& lap : m_laps) {
    lap->m_best = false;
    if (counts(*lap) && (!best || better(*lap, *best))) best = lap.get();
  }
  if (best) best->m_best = true;
}

CSportLapValue* CSportLapAnalysis::GetBestLap() const {
  for (const auto& lap : m_laps) {
    if (lap->IsBest()) return lap.get();
  }
  return nullptr;
}

int32_t CSportLapAnalysis::ByDistance(double lapKm) {
  if (!Restart(kByDistance)) return 0;
  double boundary = lapKm;
  size_t start = 0;
  for (size_t r = 0; r < m_rows.size(); ++r) {
    if (r + 1 == m_rows.size() || m_rows[r].distance > boundary) {
      AddLap(start, r, -1, -1);
      // The boundary grows from itself, not from the row's distance, so overshoot does not add up:
      // 1 km laps ending at 1.1 still aim for 2, not 2.1.
      boundary += lapKm;
      start = r;
    }
  }
  ChooseBest();
  return static_cast<int32_t>(m_laps.size());
}

int32_t CSportLapAnalysis::ByTime(int32_t minutes) {
  if (!Restart(kByTime)) return 0;
  const int64_t m = std::max<int32_t>(minutes, 1);
  int64_t boundary = m;
  size_t start = 0;
  for (size_t r = 0; r < m_rows.size(); ++r) {
    const int64_t t = m_rows[r].elapsed / kTicksPerMinute;
    if (r + 1 != m_rows.size() && t <= boundary) continue;
    boundary += m;
    // The row is past the following boundary too, as after a long gap. A lap on one point fills
    // the period and start stays, so the boundary catches up by one period per row.
    if (t > boundary) {
      AddLap(start, start, -1, -1);
    } else {
      AddLap(start, r, -1, -1);
      start = r;
    }
  }
  ChooseBest();
  return static_cast<int32_t>(m_laps.size());
}

const std::vector<SportLapMarker_S>& CSportLapAnalysis::CollectLapPoints() {
  m_lapPoints.clear();
  if (m_points.empty() || !m_source.lapPoints) return m_lapPoints;
  double minLat = m_points[0].lat, maxLat = minLat, minLon = m_points[0].lon, maxLon = minLon;
  for (const SportTrackPoint_S& p : m_points) {
    minLat = std::min(minLat, p.lat);
    maxLat = std::max(maxLat, p.lat);
    minLon = std::min(minLon, p.lon);
    maxLon = std::max(maxLon, p.lon);
  }
  for (const SportLapMarker_S& m : m_source.lapPoints()) {
    if (m.lat >= minLat && m.lat <= maxLat && m.lon >= minLon && m.lon <= maxLon) m_lapPoints.push_back(m);
  }
  return m_lapPoints;
}

// Reports the closest row of each unbroken run of points within kPassKm, if it is nearer than
// kHitKm. Distances 0.12, 0.08, 0.03, 0.05, 0.10 report the third row once; a run that only
// reaches 0.06 reports nothing.
void CSportLapAnalysis::FindPasses(const SportLapMarker_S& marker, size_t from, size_t to,
                                   const std::function<void(size_t row, double km)>& pass) const {
  bool open = false;
  double best = kBestStartKm;
  size_t bestRow = from;
  const auto close = [&] {
    if (open && best < kHitKm) pass(bestRow, best);
    open = false;
  };
  for (size_t r = from; r < to; ++r) {
    const double d = Km(m_points[r], marker);
    if (d >= kPassKm) {
      close();
      continue;
    }
    if (!open) {
      open = true;
      best = kBestStartKm;
    }
    if (d < best) {
      best = d;
      bestRow = r;
    }
  }
  close();
}

int32_t CSportLapAnalysis::ByLapPoints() {
  if (!Restart(kByLapPoints)) return 0;
  CollectLapPoints();
  std::vector<int32_t> marks(m_rows.size(), -1);
  for (size_t i = 0; i < m_lapPoints.size(); ++i) {
    if (m_lapPoints[i].type == SportLapMarker_S::kSplit) continue;
    FindPasses(m_lapPoints[i], 0, m_rows.size(), [&](size_t row, double) { marks[row] = static_cast<int32_t>(i); });
  }
  bool running = false;
  size_t start = 0;
  int32_t startMarker = -1;
  for (size_t r = 0; r < marks.size(); ++r) {
    if (marks[r] < 0) continue;
    const int32_t type = m_lapPoints[static_cast<size_t>(marks[r])].type;
    // Finishing is tested before starting, so one pass of a start/finish marker ends a lap and
    // begins the next on the same row. A lap still open after the last row is not added.
    if (running && (type == SportLapMarker_S::kStartFinish || type == SportLapMarker_S::kFinish)) {
      AddLap(start, r, startMarker, marks[r])->ComputeSplits();
      running = false;
    }
    if (!running && (type == SportLapMarker_S::kStartFinish || type == SportLapMarker_S::kStart)) {
      running = true;
      start = r;
      startMarker = marks[r];
    }
  }
  // Short laps must be gone before the ignored flags are loaded, and the flags loaded before they
  // are counted and the best is chosen.
  NumberByLapPoints();
  if (m_source.loadIgnored) m_source.loadIgnored(*this);
  RenumberIgnored();
  return static_cast<int32_t>(m_laps.size());
}

void CSportLapAnalysis::NumberByLapPoints() {
  const size_t count = m_laps.size();
  if (count < 3) return;
  std::vector<int64_t> durations;
  std::vector<double> distances;
  for (const auto& lap : m_laps) {
    durations.push_back(lap->GetDuration());
    distances.push_back(lap->GetDistance());
  }
  std::sort(durations.begin(), durations.end());
  std::sort(distances.begin(), distances.end());
  const int64_t medianDuration = durations[count / 2];
  const double medianDistance = distances[count / 2];
  int32_t next = 1, group = 0;
  bool newGroup = true;
  uint64_t previousStart = 0;
  std::vector<std::unique_ptr<CSportLapValue>> kept;
  for (size_t i = 0; i < count; ++i) {
    std::unique_ptr<CSportLapValue>& lap = m_laps[i];
    uint64_t start = 0, end = 0;
    lap->GetTimeRange(start, end);
    // A start more than ten median durations after the previous start opens a new group, with
    // numbers from 1 again: over 50 minutes for 5-minute laps.
    if (i > 0 && static_cast<int64_t>(start - previousStart) > 10 * medianDuration) {
      next = 1;
      newGroup = true;
    }
    // Set before the length check, so a dropped lap still counts when the next gap is measured.
    previousStart = start;
    if (newGroup) {
      ++group;
      newGroup = false;
    }
    lap->m_group = group;
    // Laps well short of the usual length are dropped.
    if (lap->GetDistance() < 0.75 * medianDistance) continue;
    lap->m_number = next++;
    kept.push_back(std::move(lap));
  }
  m_laps = std::move(kept);
}

// Gives each lap that counts the number of ignored laps before it in its group, then chooses the
// best anew, since an ignored lap cannot be best.
void CSportLapAnalysis::RenumberIgnored() {
  int32_t group = 1, ignored = 0;
  for (const auto& lap : m_laps) {
    if (lap->m_group != group) {
      group = lap->m_group;
      ignored = 0;
    }
    if (lap->m_ignored) {
      ++ignored;
    } else {
      lap->m_ignoredBefore = ignored;
    }
  }
  ChooseBest();
}

uint64_t CSportLapAnalysis::PassingTime(size_t row, const SportLapMarker_S& marker) const {
  if (row >= m_points.size()) return 0;
  const SportTrackPoint_S& w = m_points[row];
  const SportTrackPoint_S* v = row > 0 ? &m_points[row - 1] : nullptr;
  const SportTrackPoint_S* n = row + 1 < m_points.size() ? &m_points[row + 1] : nullptr;
  if (!v) v = n ? n : &w;
  if (!n) n = v;
  // Probes a tenth of the way towards each neighbour show on which side of the point the track
  // comes nearer to the marker; that segment is then searched.
  const double toV = Km((9 * w.lat + v->lat) / 10, (9 * w.lon + v->lon) / 10, marker.lat, marker.lon);
  const double toN = Km((9 * w.lat + n->lat) / 10, (9 * w.lon + n->lon) / 10, marker.lat, marker.lon);
  const SportTrackPoint_S& x = toV <= toN ? *v : *n;
  const size_t xRow = static_cast<size_t>(&x - m_points.data());
  struct End {
    double lat, lon;
    uint64_t time;
  } a{w.lat, w.lon, RowTime(row)}, b{x.lat, x.lon, RowTime(xRow)};
  uint64_t result = a.time;
  // Each step halves the segment and keeps the end nearer to the marker, whose time is the result.
  // Seven steps leave 1/128 of it: 1 second of 128.
  for (int step = 0; step < kBisections; ++step) {
    const End mid{(a.lat + b.lat) / 2, (a.lon + b.lon) / 2, MidTime(a.time, b.time)};
    if (Km(a.lat, a.lon, marker.lat, marker.lon) > Km(b.lat, b.lon, marker.lat, marker.lon)) {
      a = mid;
      result = b.time;
    } else {
      b = mid;
      result = a.time;
    }
  }
  return result;
}

// Adds back the join time that Restart took out, so this is the time on the clock, not the ridden
// time.
uint64_t CSportLapAnalysis::RowTime(size_t row) const {
  if (row >= m_rows.size()) return 0;
  return m_baseTime + static_cast<uint64_t>(m_rows[row].elapsed + m_joinTime[row]);
}

void CSportLapAnalysis::TimeRange(size_t fromRow, int32_t fromMarker, size_t toRow, int32_t toMarker,
                                  uint64_t& start, uint64_t& end) const {
  if (fromMarker >= 0 && toMarker >= 0) {
    start = PassingTime(fromRow, m_lapPoints[static_cast<size_t>(fromMarker)]);
    end = PassingTime(toRow, m_lapPoints[static_cast<size_t>(toMarker)]);
  } else {
    start = RowTime(fromRow);
    end = RowTime(toRow);
  }
  // Joins inside the lap are taken off the end, so end minus start is ridden time. The min keeps
  // the unsigned value from wrapping below 0.
  if (fromRow < toRow && toRow < m_joinTime.size()) {
    const auto joined = static_cast<uint64_t>(m_joinTime[toRow] - m_joinTime[fromRow]);
    end -= std::min(end, joined);
  }
}
