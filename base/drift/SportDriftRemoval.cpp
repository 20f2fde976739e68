/*
 * Removes drift from recorded tracks: jumps, spikes, wandering during a stop and slow clusters,
 * and separately the idle stretches around fast riding. The work is done on a copy of the points
 * with a table of rows beside it, where row i describes point i. A pass marks rows, DeleteMarked
 * then drops the marked points, and the table is rebuilt before the next pass, since indexes are
 * valid only until a deletion. Hooks carry stops and removals to the real line, so the same passes
 * can also run as a mere count.
 */
#include "SportDriftRemoval.h"

#include <cstdlib>

#include "duGeometry.h"
#include "vrkLineLayout.h"
#include "vrkWayPointOps.h"

namespace {

// kFound flags a row of interest and kDrift a row to delete. The jump pass and the idle removal
// delete both; the other passes delete kDrift alone, so there a found row survives.
constexpr int32_t kKeep = 0;
constexpr int32_t kFound = 1;
constexpr int32_t kDrift = 2;
constexpr int kRounds = 2;

double Km(const SportTrackPoint_S& a, const SportTrackPoint_S& b) { return TrackPointDistanceKm(a, b); }

// Signed: negative when the clock runs backwards between the two rows.
int64_t Ticks(const SportPointTable& rows, size_t from, size_t to) {
  return rows[to].elapsed - rows[from].elapsed;
}

// The row `to` is left out, and a range whose end lies before its start marks nothing;
// RemoveIdlePoints can pass such a range.
void MarkRange(SportPointTable& rows, size_t from, size_t to, int32_t mark) {
  for (size_t r = from; r < to; ++r) rows[r].mark = mark;
}

// The end of the stay that starts at pos: the first row more than 0.3 km from pos after which no
// row within 60 s comes back nearer; rows.size() when the track ends first. fastRun is the number
// of rows faster than 4 km/h that lead up to it.
size_t FindStayEnd(std::span<const SportTrackPoint_S> points, const SportPointTable& rows, size_t pos,
                   size_t& fastRun) {
  constexpr double kRadiusKm = 0.3;
  constexpr int64_t kReturnTicks = 60 * kTicksPerSecond;
  fastRun = 0;
  size_t e = pos;
  for (; e < rows.size(); ++e) {
    // Row e itself is counted, so the caller gets the end of the stay without the fast way out by
    // subtracting fastRun from e.
    fastRun = rows[e].speed > 4.0 ? fastRun + 1 : 0;
    if (Km(points[e], points[pos]) <= kRadiusKm) continue;
    bool back = false;
    // Looks ahead for at most 60 s: a short excursion beyond the radius is still part of the stay.
    for (size_t t = e + 1; t < rows.size() && Ticks(rows, e, t) <= kReturnTicks && !back; ++t) {
      back = Km(points[t], points[pos]) < kRadiusKm;
    }
    if (!back) break;
  }
  return e;
}

// Walks from the row next to `from` towards the stop point while the rows come nearer; those
// rows stay. Returns the nearest row seen.
size_t KeepApproach(std::span<const SportTrackPoint_S> points, SportPointTable& rows, size_t from,
                    size_t stop, bool forward) {
  constexpr double kNearKm = 0.1;
  constexpr int kMaxRows = 60;
  size_t nearest = from;
  // If the starting row is already within 0.1 km, the loop ends at its first row and keeps
  // nothing.
  double best = Km(points[from], points[stop]);
  int visited = 0;
  // Forwards the row `from` itself is skipped, backwards it is included. The caller's stop is at
  // least 1, so counting down cannot wrap.
  for (size_t m = forward ? from + 1 : from; forward ? m <= stop : m > stop; forward ? ++m : --m) {
    const double x = Km(points[m], points[stop]);
    if (x < best) {
      best = x;
      nearest = m;
    }
    // The row that ends the walk is not kept, so at most 59 rows are.
    if (best < kNearKm || ++visited >= kMaxRows) break;
    rows[m].mark = kKeep;
  }
  return nearest;
}

// Minutes are not padded: 125 gives "Stop for 2hr5mins", 59 gives "Stop for 59mins".
utWString_C StopText(int64_t minutes) {
  utWString_C text;
  if (minutes >= 60) {
    Format(text, u"Stop for %dhr%dmins", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
  } else {
    Format(text, u"Stop for %dmins", static_cast<int>(minutes));
  }
  return text;
}

// Counts the rows with the pass's mark and deletes those that are not protected stop points.
int32_t DeleteMarked(std::vector<SportTrackPoint_S>& points, std::vector<uint8_t>& stopPoints,
                     const SportPointTable& rows, bool anyMark, const SportRemoveHook& removed) {
  int32_t count = 0;
  size_t out = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const bool marked = anyMark ? rows[i].mark != kKeep : rows[i].mark == kDrift;
    // Protected points count too, so the result can exceed the number of points deleted.
    if (marked) ++count;
    if (marked && !stopPoints[i]) {
      if (removed) removed(points[i]);
      continue;
    }
    // Survivors move forward in their order, and the protection flags move with them so that both
    // stay aligned for the next pass.
    points[out] = points[i];
    stopPoints[out] = stopPoints[i];
    ++out;
  }
  points.resize(out);
  stopPoints.resize(out);
  return count;
}

}  // namespace

void MarkJumps(std::span<const SportTrackPoint_S>, SportPointTable& rows) {
  for (size_t i = 1; i < rows.size(); ++i) {
    const double d = rows[i].distance - rows[i - 1].distance;
    if (d <= 0.3) continue;
    // Whole seconds, and the absolute value because times may run backwards; a gap under one
    // second becomes 0 and thus a jump.
    const int64_t seconds = std::llabs(Ticks(rows, i - 1, i)) / kTicksPerSecond;
    const double hours = static_cast<double>(seconds) / 3600.0;
    // With a row speed of 15 km/h, 0.5 km in 10 s is 180 km/h, above 150, so a jump. 0.7 km in 20
    // s is 126 km/h: below 150, but above the 120 that applies beyond 0.6 km.
    const double v = rows[i].speed > 0.0 ? rows[i].speed : 2.0;
    // Two points logged in the same second but apart are always a jump.
    const bool jump = hours <= 0.0 || (d / hours > 10.0 * v) || (d > 0.6 && d / hours > 8.0 * v);
    if (jump) rows[i].mark = kFound;
  }
  size_t p = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].mark != kFound) continue;
    // A piece between two jumps, or between the start and the first jump, that lasts under 120 s
    // is drift as a whole. The piece after the last jump is not judged.
    if (Ticks(rows, p, i) < 120 * kTicksPerSecond) MarkRange(rows, p, i, kDrift);
    p = i;
  }
}

void MarkSpikes(std::span<const SportTrackPoint_S> points, SportPointTable& rows) {
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].distance - rows[i - 1].distance > 0.3) rows[i].mark = kFound;
  }
  size_t p = 1;
  for (size_t j = 1; j + 1 < rows.size(); ++j) {
    if (rows[j].mark == kKeep) continue;
    // Compares the point before the piece with the point after it. If row 20 jumps away and row 24
    // lands within 0.15 km of row 19 in under 600 s, rows 20 to 23 go and row 24 stays.
    if (Km(points[p - 1], points[j]) < 0.15 && Ticks(rows, p - 1, j) < 600 * kTicksPerSecond && p < j) {
      MarkRange(rows, p, j, kDrift);
    }
    p = j;
  }
}

std::vector<size_t> MarkStops(std::span<const SportTrackPoint_S> points, SportPointTable& rows,
                              const SportStopHook& makeStop) {
  std::vector<size_t> stops;
  const size_t count = rows.size();
  for (size_t i = 0; i + 10 < count; ++i) {
    // A stay can begin where this row is below 2 km/h and the next four are not above it.
    bool slow = rows[i].speed < 2.0;
    for (size_t r = i; r <= i + 4 && slow; ++r) slow = rows[r].speed <= 2.0;
    if (slow) rows[i].mark = kFound;
  }
  size_t pos = 0;
  while (pos < count) {
    if (rows[pos].mark == kKeep) {
      ++pos;
      continue;
    }
    size_t fastRun = 0;
    const size_t e = FindStayEnd(points, rows, pos, fastRun);
    // Past this test the stay has at least three rows, so there is an inner row and the division
    // by `inner` below cannot be by zero.
    if (e <= pos + 2 + fastRun) {
      ++pos;
      continue;
    }
    const size_t end = e - fastRun;
    const size_t last = end - 1;
    size_t fast = 0, slow = 0;
    for (size_t r = pos; r < last; ++r) (rows[r].speed > 1.6 ? fast : slow)++;
    double lon = 0.0, lat = 0.0;
    for (size_t r = pos + 1; r < last; ++r) {
      lon += points[r].lon;
      lat += points[r].lat;
    }
    const double inner = static_cast<double>(last - pos - 1);
    SportTrackPoint_S centre;
    centre.lon = lon / inner;
    centre.lat = lat / inner;
    // Finds the inner row closest to the centre, which becomes the stop point, and gathers the
    // counts for the decision below.
    size_t near = 0, far = 0, high = 0;
    size_t stop = pos + 1;
    double best = Km(points[stop], centre);
    // A stay that holds a placemark already (an earlier round's or run's stop) gets no second one
    // beside it.
    bool marked = false;
    for (size_t r = pos + 1; r < last; ++r) {
      marked = marked || points[r].hasVP;
      const double x = Km(points[r], centre);
      (x < 0.1 ? near : far)++;
      if (x < best) {
        best = x;
        stop = r;
      }
      if (points[r].level > 15) ++high;
    }
    const double path = rows[end - 1].distance - rows[pos].distance;
    // At least 16 rows and 0.3 km of path are required, plus one sign of wandering; 45 near and 4
    // far rows qualify, since 45 > 40.
    const bool isStop =
        end - pos >= 16 && path >= 0.3 && (high > 8 || path > 1.8 || slow > fast || near > 10 * far);
    if (!isStop) {
      pos = last + 1;
      continue;
    }
    // The first and last rows of the stay are left out and so survive; the stop point and the ways
    // to and from it are then taken back.
    MarkRange(rows, pos + 1, last, kDrift);
    rows[stop].mark = kKeep;
    const size_t first = KeepApproach(points, rows, pos + 1, stop, true);
    const size_t lastNear = KeepApproach(points, rows, end - 2, stop, false);
    const int64_t duration = Ticks(rows, first, lastNear);
    // The hook comes last, so it is asked only for an unmarked stay of more than 20 minutes. Only
    // a stop it accepts is returned and later protected.
    if (duration > 1200 * kTicksPerSecond && !marked && makeStop &&
        makeStop(points[stop], StopText(duration / kTicksPerMinute))) {
      stops.push_back(stop);
    }
    pos = last + 1;
  }
  return stops;
}

void MarkSlowClusters(std::span<const SportTrackPoint_S>, SportPointTable& rows) {
  const size_t count = rows.size();
  size_t i = 0;
  while (i < count) {
    if (rows[i].speed < 2.0) {
      size_t j = i;
      while (j < count && rows[j].speed <= 2.0) ++j;
      if (j - i >= 5) {
        // The run's last row stays: with rows 10 to 16 slow, 10 to 15 are marked.
        MarkRange(rows, i, j - 1, kDrift);
        i = j + 1;
        continue;
      }
    }
    ++i;
  }
}

int32_t RemoveDriftPoints(std::vector<SportTrackPoint_S>& points, const SportStopHook& makeStop,
                          const SportRemoveHook& removed) {
  SportPointTable rows;
  return RemoveDriftPoints(points, makeStop, removed, rows);
}

int32_t RemoveDriftPoints(std::vector<SportTrackPoint_S>& points, const SportStopHook& makeStop,
                          const SportRemoveHook& removed, SportPointTable& rows) {
  int32_t total = 0;
  BuildPointTable(points, rows);
  std::vector<uint8_t> stopPoints;
  for (int round = 0; round < kRounds; ++round) {
    // Protection lasts for one round; it keeps a stop made in pass 3 from being deleted as part of
    // a slow cluster in pass 4.
    stopPoints.assign(points.size(), 0);
    int32_t found = 0;
    for (int pass = 1; pass <= 4; ++pass) {
      // Each pass sees the deletions of the one before; without any the table stands.
      if (rows.size() != points.size()) {
        BuildPointTable(points, rows);
      } else {
        for (SportPointRow_S& row : rows) row.mark = kKeep;
      }
      switch (pass) {
        case 1:
          MarkJumps(points, rows);
          break;
        case 2:
          MarkSpikes(points, rows);
          break;
        case 3:
          for (size_t s : MarkStops(points, rows, makeStop)) {
            stopPoints[s] = 1;
            // Carries over to the next round, where MarkStops then adds no second placemark.
            points[s].hasVP = true;
          }
          break;
        default:
          MarkSlowClusters(points, rows);
          break;
      }
      found += DeleteMarked(points, stopPoints, rows, pass == 1, removed);
    }
    total += found;
    // A round that marks nothing would repeat itself, so the second one is skipped.
    if (found == 0) break;
  }
  return total;
}

int32_t RemoveIdlePoints(std::vector<SportTrackPoint_S>& points, const SportRemoveHook& removed) {
  SportPointTable rows;
  return RemoveIdlePoints(points, removed, rows);
}

int32_t RemoveIdlePoints(std::vector<SportTrackPoint_S>& points, const SportRemoveHook& removed,
                         SportPointTable& rows) {
  BuildPointTable(points, rows);
  const size_t count = rows.size();
  bool slow = true;
  size_t a = 0, n = 0;
  for (size_t i = 0; i < count; ++i) {
    if (slow) {
      // n follows the last standing row, so the start from standstill is kept. Standing in rows 0
      // to 9 and above 35 km/h at row 15 gives n = 9, then 8, and rows 0 to 7 are marked.
      if (rows[i].speed <= 0.1) n = i;
      if (rows[i].speed > 35.0) {
        if (n > 0 && rows[n - 1].speed < 0.1) --n;
        MarkRange(rows, a, n, kFound);
        slow = false;
      }
    } else if (rows[i].speed < 3.0 && i + 1 < count) {
      a = n = i + 1;
      slow = true;
    }
  }
  // Ending slow marks the whole tail after the last fast stretch.
  if (slow) MarkRange(rows, a, count, kFound);
  size_t marked = 0;
  for (const SportPointRow_S& row : rows) marked += row.mark != kKeep;
  // A track that is never fast has no race to cut out; it keeps its points.
  if (marked == count) return 0;
  std::vector<uint8_t> none(count, 0);
  return DeleteMarked(points, none, rows, true, removed);
}

int32_t RemoveDriftPoints(vrkLine_C* line, utList_C<vrkPOI_C*>& stops, const SportStopPOIMaker& makePOI) {
  std::vector<SportTrackPoint_S> points = ReadTrackPoints(line);
  if (points.empty()) return 0;
  const auto makeStop = [&](const SportTrackPoint_S& point, const utWString_C& text) {
    // Without a maker, or when it returns null, no stop is recorded and the row gets no
    // protection.
    vrkPOI_C* poi = makePOI ? makePOI(line, point.waypoint, text, point.time) : nullptr;
    if (poi) stops.AddTail(poi);
    return poi != nullptr;
  };
  const auto remove = [](const SportTrackPoint_S& point) { RemoveWayPoint(point.waypoint); };
  SportScratchTable rows;
  const int32_t found = RemoveDriftPoints(points, makeStop, remove, rows.Rows());
  // Comes after the passes because their remove hook has taken way points out of the line.
  vrkLine::ComputeDisplayLevels(line, 0);
  return found;
}

int32_t CountDriftPoints(const vrkLine_C* line) {
  std::vector<SportTrackPoint_S> points = ReadTrackPoints(line);
  if (points.empty()) return 0;
  SportScratchTable rows;
  // The passes run on the copy of the points; no hook reaches the line.
  return RemoveDriftPoints(points, {}, {}, rows.Rows());
}

int32_t RemoveIdlePoints(vrkLine_C* line) {
  std::vector<SportTrackPoint_S> points = ReadTrackPoints(line);
  if (points.empty()) return 0;
  SportScratchTable rows;
  const int32_t deleted = RemoveIdlePoints(
      points, [](const SportTrackPoint_S& point) { RemoveWayPoint(point.waypoint); }, rows.Rows());
  vrkLine::ComputeDisplayLevels(line, 0);
  return deleted;
}
